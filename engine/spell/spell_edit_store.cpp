/*
 * Edits a format 2 spelling dictionary as one image held in memory, which reaches the file whole
 * and never piece by piece. Opening checks the image and parses its tables; a block's records are
 * then decoded, rebuilt and placed again in the data area. Two orders run side by side: block
 * numbers follow the index keys, while the next links follow the positions in the file and end at
 * the block count. Image writes keep the old bytes until a commit succeeds or a discard copies
 * them back. A split writes the file itself, along with the changes still waiting.
 */
#include "engine/spell/spell_edit_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_jobs.h"
#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

// The static lives inside the function, so it exists at the first call whatever the start-up
// order. An empty function tests false, and writeWholeImage() then takes the real writer.
std::function<int(const std::string&, std::string_view)>& imageWriter() {
    static std::function<int(const std::string&, std::string_view)> writer;
    return writer;
}
// Zero turns the simulated failure off, and commits are counted only while it is on. With 2, the
// first commit writes the file, and the second and later ones report a full disk without touching
// it.
unsigned g_failWritesFrom = 0;
unsigned g_writesDone = 0;

// Writes a whole image to a temporary beside the file, flushes it and renames it over the file (a link at the
// name is followed, the file keeps its permission bits): a reader, a writer killed half-way or a second writer
// meets the old file or the whole new one, never a mixture.
int writeImage(const std::string& path, std::string_view image) {
    const ferro::platform::FileResult written = ferro::platform::writeFileAtomic(path, image);
    // A failed write that brings no error code becomes EIO, because 0 would be read as success.
    return written ? 0 : (written.errorCode != 0 ? written.errorCode : EIO);
}

// The writer of splits (a test may make it fail).
int writeWholeImage(const std::string& path, std::string_view image) {
    if (imageWriter()) return imageWriter()(path, image);
    return writeImage(path, image);
}

// Shared names of the files open for update in this process. holdAlone() looks here before it
// tries the named lock, and releaseHold() takes the name out again.
std::set<std::string>& pathsHeldForUpdate() {
    static std::set<std::string> paths;
    return paths;
}

// A used-up quota counts as a full disk. Errors without a case of their own, such as EACCES,
// become the general read/write code.
int codeOfErrno(int error) {
    switch (error) {
        case 0:
            return kCodeOk;
        case ENOSPC:
        case EDQUOT:
            return kCodeDiskFull;
        case EROFS:
            return kCodeWriteProtected;
        case ENOENT:
            return kCodeNotFound;
        default:
            return kCodeReadWrite;
    }
}

const unsigned char* ubytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// An index key compared with a key as strings of at most 8 bytes.
int compareIndexKey(std::string_view indexKey, std::string_view key) {
    // Missing bytes count as 0, so "ab" sorts before "abc". Keys that agree in all the compared
    // bytes are equal here even if they differ later, so such keys cannot be told apart by the
    // index.
    for (std::size_t i = 0; i < kKeyIndexWidth; ++i) {
        const unsigned a = i < indexKey.size() ? static_cast<unsigned char>(indexKey[i]) : 0;
        const unsigned b = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
    return 0;
}

std::string prefix8(std::string_view key) { return std::string(key.substr(0, kKeyIndexWidth)); }

// The field positions must match those parse() reads: offset at 0, trie size at 4, heap size at 6,
// free bytes at 8, next at 12 and counter at 14.
std::string encodeDirectoryEntry(const DirectoryEntry& e) {
    std::string out(kDirectoryWidth, '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(out.data());
    writeU32(p, e.offset);
    writeU16(p + 4, e.trieBytes);
    writeU16(p + 6, e.heapBytes);
    writeU32(p + 8, e.freeBytes);
    writeU16(p + 12, e.next);
    writeU16(p + 14, e.counter);
    return out;
}

}  // namespace

namespace testing {
// Passing an empty function brings the real writer back. This reaches split() only; commits are
// made to fail through failCommitsFrom().
void setImageWriter(std::function<int(const std::string&, std::string_view)> writer) {
    imageWriter() = std::move(writer);
}
void failCommitsFrom(unsigned write) {
    g_failWritesFrom = write;
    g_writesDone = 0;
}
}  // namespace testing

// Cuts the entries area of a record into single entries, each kept as raw bytes with its own
// terminator. An entry is a spelling that is not empty, a marker, and a tail whose form depends on
// the marker. On false, out may already hold the entries cut before the bad one.
bool splitEntries(std::string_view area, std::string_view key, std::vector<RawEntry>& out) {
    out.clear();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(area[i]); };
    std::size_t pos = 0;
    while (pos < area.size()) {
        const std::size_t start = pos;
        while (pos < area.size() && at(pos) != kMarkFE && at(pos) != kMarkFC && at(pos) != kRecordEnd) ++pos;
        if (pos >= area.size() || pos == start) return false;
        const unsigned char marker = at(pos++);
        // An item is a length byte and that many bytes. A length byte equal to the end mark closes
        // the list, so no item can have that length. An item running past the area ends the loop
        // and fails.
        auto skipItems = [&]() -> bool {
            while (pos < area.size()) {
                const std::size_t length = at(pos);
                if (length == kRecordEnd) {
                    ++pos;
                    return true;
                }
                pos += 1 + length;
            }
            return false;
        };
        auto toEnd = [&]() -> bool {
            const std::size_t end = area.find(static_cast<char>(kRecordEnd), pos);
            if (end == std::string_view::npos) return false;
            pos = end + 1;
            return true;
        };
        bool ok = true;
        if (marker == kRecordEnd) {
            // No entry can begin with a marker, since an empty spelling is refused. A marker
            // straight after the end mark therefore still belongs to this entry and opens its item
            // list.
            if (pos < area.size() && at(pos) == kMarkFC) {
                ++pos;
                ok = skipItems();
            }
        } else if (marker == kMarkFE) {
            // The byte after the marker is stepped over before the search, so a value equal to the
            // end mark is not taken for the end.
            ok = pos < area.size() && (++pos, toEnd());
        } else if (pos < area.size() && at(pos) == 0x41) {
            ++pos;
            if (pos >= area.size()) return false;
            ++pos;  // the error class; the corrections hold no 0xFD
            ok = toEnd();
        } else if (pos < area.size() && at(pos) == 0x42) {
            ++pos;
            ok = skipItems();
        } else {
            ok = pos < area.size() && toEnd();
        }
        if (!ok || pos > area.size()) return false;
        RawEntry entry;
        entry.raw = std::string(area.substr(start, pos - start));
        std::vector<SpellEntry> decoded;
        // Each piece is decoded on its own and must give exactly one entry. This catches a cut
        // that disagrees with the decoder before anything is rebuilt from the pieces.
        if (decodeEntries(entry.raw, key, decoded) != kCodeOk || decoded.size() != 1) return false;
        entry.spelling = decoded[0].spelling;
        entry.kind = decoded[0].kind;
        out.push_back(std::move(entry));
    }
    return true;
}

// The reverse of splitEntries(): the raw pieces carry their terminators, so nothing is put between
// them.
std::string joinEntries(const std::vector<RawEntry>& entries) {
    std::string out;
    for (const RawEntry& e : entries) out += e.raw;
    return out;
}

// Lets SpellDictionary check the file first, then takes over its image and parses it for editing.
// Whatever was open before is closed at the start, without saving its changes, and every failure
// leaves this object closed.
int EditableDictionary::open(const std::string& path, Mode mode) {
    close();
    SpellDictionary checked;
    int code = checked.open(path, mode == Mode::update ? SpellDictionary::Mode::update : SpellDictionary::Mode::read,
                            SpellDictionary::Holding::copied);
    if (code != kCodeOk) return code;
    if (checked.format() != 2) return kCodeBadKind;
    image_ = checked.image();
    path_ = path;
    mode_ = mode;
    format_ = 2;
    code = parse();
    if (code != kCodeOk) {
        close();
        return code;
    }
    if (mode == Mode::update) {
        if (!holdAlone(path)) {
            close();
            return kCodeSharing;
        }
        // Changes replace the file whole; it must be one this process may write.
        ferro::platform::File probe;
        // On POSIX systems a rename needs rights on the folder and not on the file, so without
        // this test a read-only file would be replaced without complaint.
        const int error = probe.open(path, ferro::platform::File::Mode::readWrite);
        if (error != 0) {
            close();
            return codeOfErrno(error);
        }
    }
    open_ = true;
    sizeBeforeChanges_ = image_.size();
    return kCodeOk;
}

// An image opened this way is in read mode and takes no hold, so a commit of changes made to it
// drops them and returns kCodeNotUpdatable.
int EditableDictionary::openImage(std::string image) {
    close();
    SpellDictionary checked;
    int code = checked.openImage(std::move(image), SpellDictionary::Mode::read);
    if (code != kCodeOk) return code;
    if (checked.format() != 2) return kCodeBadKind;
    image_ = checked.image();
    mode_ = Mode::read;
    format_ = 2;
    code = parse();
    if (code != kCodeOk) {
        close();
        return code;
    }
    open_ = true;
    sizeBeforeChanges_ = image_.size();
    return kCodeOk;
}

bool EditableDictionary::holdAlone(const std::string& path) {
    // Held by the file, not by the name it was reached by: a link to it or to its folder is the same dictionary.
    const std::string shared = ferro::platform::sharedNameOf(path);
    // A second open for update in the same process is refused here, and one in another process by
    // the named lock. The lock is tried with a wait of zero, so a busy dictionary is reported at
    // once.
    if (pathsHeldForUpdate().count(shared) != 0) return false;
    auto lock = std::make_unique<ferro::platform::NamedLock>("ferrolint-spelling-dictionary:" + shared);
    if (!lock->isOpen() || !lock->lockFor(0)) return false;
    lock_ = std::move(lock);
    heldPath_ = shared;
    pathsHeldForUpdate().insert(shared);
    return true;
}

void EditableDictionary::releaseHold() {
    // lock_ doubles as the sign that a hold exists, so a second call, or a call in read mode, does
    // nothing.
    if (!lock_) return;
    lock_->unlock();
    lock_.reset();
    pathsHeldForUpdate().erase(heldPath_);
    heldPath_.clear();
}

// Changes not yet committed are lost here, because nothing is written on closing.
void EditableDictionary::close() {
    releaseHold();
    open_ = false;
    writesMade_ = 0;
    image_.clear();
    indexKeys_.clear();
    directory_.clear();
    undo_.clear();
    dirty_.clear();
    changing_ = false;
}

// Fills the tables from image_ and checks each offset and size before it is used. discard() and a
// failed split() also call it, to bring the tables back in step with a restored image.
int EditableDictionary::parse() {
    forgetDecoded();
    const std::size_t size = image_.size();
    if (size < kLayoutOffset + kLayoutSize) return kCodeReadWrite;
    const unsigned char* l = ubytes(image_) + layoutOffset_;
    codeTableOffset_ = readU32(l + 12);
    keyIndexOffset_ = readU32(l + 16);
    directoryOffset_ = readU32(l + 20);
    dataStart_ = readU32(l + 28);
    keyIndexSize_ = readU32(l + 48);
    directorySize_ = readU32(l + 52);
    maxEntries_ = readU16(l + 84);
    flags_ = readU16(l + 94);
    head_ = readU16(l + 112);
    count_ = readU16(l + 114);
    // The offset is compared first and the length with what remains, so a huge stored value cannot
    // overflow a sum and pass.
    auto inside = [&](std::size_t offset, std::size_t length) { return offset <= size && length <= size - offset; };
    if (!inside(codeTableOffset_, 512) || keyIndexSize_ < kKeyIndexSize || !inside(keyIndexOffset_, keyIndexSize_) ||
        directorySize_ < kBlockDirectorySize || !inside(directoryOffset_, directorySize_))
        return kCodeReadWrite;
    // The count stays below the maximum because the directory holds one entry more than there are
    // blocks: the end marker, whose offset is the end of the data area.
    if (maxEntries_ == 0 || maxEntries_ > kDirectoryEntries || count_ == 0 || count_ >= maxEntries_ ||
        head_ >= count_ || dataStart_ > size)
        return kCodeReadWrite;
    // The reverse of the code table, with -1 for a code that no byte has. readBlock() treats a
    // trie step over such a code as damage.
    byteOfCode_.fill(-1);
    for (std::size_t b = 0; b < 256; ++b) {
        codes_[b] = readU16(ubytes(image_) + codeTableOffset_ + 2 * b);
        if (codes_[b] >= 1 && codes_[b] <= 256) byteOfCode_[codes_[b]] = static_cast<int>(b);
    }
    // Unscrambled in a copy, so the key index inside image_ keeps its stored form.
    std::string index(image_, keyIndexOffset_, kKeyIndexSize);
    unscrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
    indexKeys_.assign(count_, std::string());
    for (std::size_t i = 0; i < count_; ++i) {
        const char* k = index.data() + kKeyIndexWidth * i;
        // A key that fills the whole width has no zero after it, hence the bounded length.
        indexKeys_[i].assign(k, strnlen(k, kKeyIndexWidth));
    }
    directory_.assign(count_ + 1, DirectoryEntry());
    for (std::size_t i = 0; i <= count_; ++i) {
        const unsigned char* e = ubytes(image_) + directoryOffset_ + kDirectoryWidth * i;
        DirectoryEntry& d = directory_[i];
        d.offset = readU32(e);
        d.trieBytes = readU16(e + 4);
        d.heapBytes = readU16(e + 6);
        d.freeBytes = readU32(e + 8);
        d.next = readU16(e + 12);
        d.counter = readU16(e + 14);
        // A trie has at least 8 bytes: slot 0 with the slot count and heap length, and slot 1, the
        // root. The end marker is left out of these checks because it has no trie or heap.
        if (i < count_ &&
            (d.trieBytes < 8 || d.trieBytes > kTrieAreaCapacity || d.heapBytes > kHeapCapacity ||
             !inside(d.offset, std::size_t(d.trieBytes) + d.heapBytes) || d.offset < dataStart_ || d.next > count_))
            return kCodeReadWrite;
    }
    // The physical chain visits every block once.
    std::vector<bool> seen(count_, false);
    std::size_t b = head_;
    // A block met twice would make the chain a loop, and later walks along it would never end.
    for (std::size_t steps = 0; b != count_; ++steps) {
        if (b > count_ || steps >= count_ || seen[b]) return kCodeReadWrite;
        seen[b] = true;
        b = directory_[b].next;
    }
    return kCodeOk;
}

// Takes the last block whose index key is not above the key, relying on ascending index keys. With
// blocks "a", "m" and "t", "house" goes to block 0 and "m" to block 1. The result is -1 for a key
// below the first index key.
int EditableDictionary::findBlock(std::string_view key) const {
    int found = -1;
    for (std::size_t i = 0; i < count_; ++i) {
        if (compareIndexKey(indexKeys_[i], key) > 0) break;
        found = static_cast<int>(i);
    }
    return found;
}

// Decodes a block on first use and keeps the result. The pointer leads into the cache, so do not
// hold it across storeBlock(), split() or anything else that replaces or forgets decoded blocks.
const std::vector<BlockRecord>* EditableDictionary::blockRecords(std::size_t block) const {
    if (block >= count_) return nullptr;
    if (decoded_.size() != count_) {
        decoded_.assign(count_, {});
        decodedValid_.assign(count_, false);
    }
    if (!decodedValid_[block]) {
        if (readBlock(block, decoded_[block]) != kCodeOk) return nullptr;
        decodedValid_[block] = true;
    }
    return &decoded_[block];
}

// Walks the double-array trie depth first and gathers each record with its full key. From slot s,
// code c leads to slot base(s) + c, which is a child only if its check value is s. With base(1) =
// 5, code 3 leads to slot 8. A negative base is the record's heap offset with its sign turned. Any
// damage empties the result.
int EditableDictionary::readBlock(std::size_t block, std::vector<BlockRecord>& records) const {
    records.clear();
    if (block >= count_) return kCodeReadWrite;
    const DirectoryEntry& d = directory_[block];
    const unsigned char* trie = ubytes(image_) + d.offset;
    const unsigned char* heap = trie + d.trieBytes;
    const std::size_t n = readU16(trie);
    const int16_t heapLength = static_cast<int16_t>(readU16(trie + 2));
    // The directory may store fewer bytes than the block's own header states, but never more.
    if (d.trieBytes > 4 * n + 4 || heapLength < 0 || d.heapBytes > static_cast<std::size_t>(heapLength))
        return kCodeReadWrite;
    // Slot 0 is the header, so 40 trie bytes give slots 1 to 9.
    const std::size_t slots = std::min<std::size_t>(n, d.trieBytes / 4 - 1);
    if (slots < 1) return kCodeReadWrite;
    auto base = [&](std::size_t s) { return static_cast<int16_t>(readU16(trie + 4 * s)); };
    auto check = [&](std::size_t s) { return readU16(trie + 4 * s + 2); };
    std::size_t visited = 0;
    bool damaged = false;
    std::function<void(std::size_t, std::string&)> walk = [&](std::size_t s, std::string& path) {
        // A damaged trie can link slots in a circle. The limits on path length and visited slots
        // stop the recursion there.
        if (damaged || path.size() > kMaxTailBytes + 2 || ++visited > slots + 1) {
            damaged = true;
            return;
        }
        const long bs = base(s);
        for (unsigned code = 1; code <= 256 && !damaged; ++code) {
            const long t = bs + static_cast<long>(code);
            // Slot 0 is the header and slot 1 the root, so neither can be a child.
            if (t < 2 || static_cast<std::size_t>(t) > slots) continue;
            if (check(static_cast<std::size_t>(t)) != s || base(static_cast<std::size_t>(t)) == 0) continue;
            const int byte = byteOfCode_[code];
            if (byte < 0) {
                damaged = true;
                return;
            }
            path.push_back(static_cast<char>(byte));
            const int16_t bt = base(static_cast<std::size_t>(t));
            if (bt < 0) {
                const std::size_t p = static_cast<std::size_t>(-static_cast<long>(bt));
                // If the path ends in the key end byte, it spells the whole key. Otherwise the
                // trie stopped as soon as the key was unique, and the record holds the rest.
                const bool keyEnded = static_cast<unsigned char>(byte) == kKeyEnd;
                if (p + 3 > d.heapBytes) {
                    damaged = true;
                    return;
                }
                const std::size_t r = readU16(heap + p);
                // r counts the bytes after the length field, flags and end mark included. With p =
                // 1 and r = 6 the flags are at 3, the end mark at 8, and the record ends before 9.
                if (r < 2 || r > kMaxRecordRest || p + 2 + r > d.heapBytes || heap[p + 1 + r] != kRecordEnd) {
                    damaged = true;
                    return;
                }
                BlockRecord record;
                const unsigned char flags = heap[p + 2];
                const std::size_t extra = flags & 0x0F;
                std::size_t pos = p + 3;
                const std::size_t end = p + 2 + r;
                if (extra > 8 || pos + extra >= end) {
                    damaged = true;
                    return;
                }
                // Only the user bits are kept. The low four bits are just the size of extra, and
                // the tail bit tells how this trie cut the key, which can change when the block is
                // rebuilt.
                record.flags = static_cast<unsigned char>(flags & 0x30);
                record.extra.assign(reinterpret_cast<const char*>(heap + pos), extra);
                pos += extra;
                record.key = keyEnded ? path.substr(0, path.size() - 1) : path;
                if (!keyEnded) {
                    std::size_t tailEnd = pos;
                    while (tailEnd < end && heap[tailEnd] != kKeyEnd) ++tailEnd;
                    // The tail runs up to the key end byte: path "ho" with tail "use" gives
                    // "house". A tail without its flag or its end byte is damage.
                    if ((flags & kFlagTail) == 0 || tailEnd >= end || tailEnd - pos > kMaxTailBytes) {
                        damaged = true;
                        return;
                    }
                    record.key.append(reinterpret_cast<const char*>(heap + pos), tailEnd - pos);
                    pos = tailEnd + 1;
                }
                if (pos >= end) {
                    damaged = true;
                    return;
                }
                // The final end mark is left out, as BlockRecord expects.
                record.entries.assign(reinterpret_cast<const char*>(heap + pos), end - 1 - pos);
                records.push_back(std::move(record));
            } else if (static_cast<unsigned char>(byte) != kKeyEnd) {
                walk(static_cast<std::size_t>(t), path);
            }
            path.pop_back();
        }
    };
    // A trie of 8 bytes with a heap of at most 1 byte is an empty block, which gives no records
    // and is no error.
    if (d.trieBytes > 8 || d.heapBytes > 1) {
        std::string path;
        walk(1, path);
    }
    if (damaged) {
        records.clear();
        return kCodeReadWrite;
    }
    // The walk follows the codes, whose order need not be that of the bytes, while buildBlock()
    // needs the records sorted by key.
    std::sort(records.begin(), records.end(), [](const BlockRecord& a, const BlockRecord& b) { return a.key < b.key; });
    return kCodeOk;
}

// Saves the bytes it overwrites, then writes, growing the image if needed. Writing 10 bytes at 95
// into an image of 100 saves 5 and grows it to 105. The bytes must not be a view into image_,
// because growing may move it.
void EditableDictionary::put(std::size_t offset, std::string_view bytes) {
    if (!changing_) {
        changing_ = true;
        sizeBeforeChanges_ = image_.size();
    }
    if (offset < image_.size())
        undo_.emplace_back(offset, image_.substr(offset, std::min(bytes.size(), image_.size() - offset)));
    if (offset + bytes.size() > image_.size()) image_.resize(offset + bytes.size(), '\0');
    std::memcpy(image_.data() + offset, bytes.data(), bytes.size());
    dirty_.emplace_back(offset, bytes.size());
}

// Carries directory_, head_ and count_ into the image, the end marker included. The key index is
// written only on request, since storing a block leaves the index keys alone.
void EditableDictionary::flushDirectory(bool withKeyIndex) {
    std::string dir(directorySize_ > kBlockDirectorySize ? kBlockDirectorySize : directorySize_, '\0');
    for (std::size_t i = 0; i <= count_ && (i + 1) * kDirectoryWidth <= dir.size(); ++i) {
        const std::string e = encodeDirectoryEntry(directory_[i]);
        std::memcpy(dir.data() + kDirectoryWidth * i, e.data(), e.size());
    }
    put(directoryOffset_, dir);
    std::string layout(image_, layoutOffset_, kLayoutSize);
    writeU16(reinterpret_cast<unsigned char*>(layout.data()) + 112, static_cast<uint16_t>(head_));
    writeU16(reinterpret_cast<unsigned char*>(layout.data()) + 114, static_cast<uint16_t>(count_));
    put(layoutOffset_, layout);
    if (withKeyIndex) {
        std::string index(kKeyIndexSize, '\0');
        for (std::size_t i = 0; i < count_; ++i)
            std::memcpy(index.data() + kKeyIndexWidth * i, indexKeys_[i].data(),
                        std::min(indexKeys_[i].size(), kKeyIndexWidth));
        scrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
        put(keyIndexOffset_, index);
    }
}

// Returns count_ when no block comes before, which means the block is the head.
std::size_t EditableDictionary::predecessorOf(std::size_t block) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (directory_[i].next == block) return i;
    return count_;
}

// The last block in the file is the one whose next is count_.
std::size_t EditableDictionary::lastBlock() const { return predecessorOf(count_); }

// Finds room for a rebuilt block, trying in turn its own extent, the free bytes before it, the gap
// before the head block, growth at the end of the data, and a move to that end. It changes
// directory_ and head_ only in memory, so flushDirectory() must follow.
void EditableDictionary::placeBlock(std::size_t block, const std::string& bytes, std::size_t trieBytes) {
    DirectoryEntry& d = directory_[block];
    const std::size_t used = bytes.size();
    // Taken before the sizes are overwritten below, because it is the room the old block had.
    const std::size_t extent = std::size_t(d.trieBytes) + d.heapBytes + d.freeBytes;
    d.trieBytes = static_cast<uint16_t>(trieBytes);
    d.heapBytes = static_cast<uint16_t>(used - trieBytes);
    std::size_t freeBytes;
    const std::size_t before = predecessorOf(block);
    const std::size_t spaceBefore = before < count_ ? directory_[before].freeBytes : d.offset - dataStart_;
    const std::size_t gapBeforeHead = directory_[head_].offset - dataStart_;
    if (used <= extent) {
        freeBytes = extent - used;
    } else if (used <= extent + spaceBefore) {
        // Grows into the free bytes before it: the head block moves to the data start and keeps the rest as
        // its free tail; another block shares the rest with the block before it (the smaller half its own).
        const std::size_t regionStart = d.offset - spaceBefore;
        // With an extent of 1000, 500 bytes before it and 1200 used, 300 remain: 150 stay with the
        // block before, and this one starts 150 after the region start.
        const std::size_t remaining = extent + spaceBefore - used;
        if (before < count_) {
            freeBytes = remaining / 2;
            directory_[before].freeBytes = static_cast<uint32_t>(remaining - freeBytes);
            d.offset = static_cast<uint32_t>(regionStart + (remaining - freeBytes));
        } else {
            freeBytes = remaining;
            d.offset = static_cast<uint32_t>(regionStart);
        }
    } else if (before < count_ && used <= gapBeforeHead) {
        // Moves into the gap before the head block and becomes the head block; its old place goes to the
        // block before it.
        const std::size_t oldSpace = directory_[d.next].offset - d.offset;
        directory_[before].freeBytes += static_cast<uint32_t>(oldSpace);
        directory_[before].next = d.next;
        const std::size_t leftover = gapBeforeHead - used;
        freeBytes = leftover / 2;
        d.offset = static_cast<uint32_t>(dataStart_ + (leftover - freeBytes));
        d.next = static_cast<uint16_t>(head_);
        head_ = block;
    } else if (d.next == count_) {  // the last block grows in place
        // A ninth is left free for later growth: 4500 used bytes get 500 more, and the end marker
        // moves to 5000 past the block's offset.
        freeBytes = used / 9;
        directory_[count_].offset = static_cast<uint32_t>(d.offset + used + freeBytes);
    } else {
        // Moves to the end of the data area; its old place goes to the block before it (or, for the head
        // block, to the gap before the new head block).
        const std::size_t oldSpace = directory_[d.next].offset - d.offset;
        if (before < count_) {
            directory_[before].freeBytes += static_cast<uint32_t>(oldSpace);
            directory_[before].next = d.next;
        } else {
            head_ = d.next;
        }
        // Looked up after the block is unlinked and before its own next becomes count_, or the
        // search could return the block itself.
        const std::size_t last = lastBlock();
        directory_[last].next = static_cast<uint16_t>(block);
        d.next = static_cast<uint16_t>(count_);
        d.offset = directory_[count_].offset;
        freeBytes = used / 9;
        directory_[count_].offset = static_cast<uint32_t>(d.offset + used + freeBytes);
    }
    d.freeBytes = static_cast<uint32_t>(freeBytes);
    std::string whole = bytes;
    // The free bytes are written as zeros with the block, which clears old contents and makes the
    // image long enough when the block lies last.
    whole.append(freeBytes, '\0');
    put(d.offset, whole);
}

// The records must be sorted by key. The block is built before anything is changed, so
// kCodeBlockFull leaves the image and the directory as they were.
int EditableDictionary::storeBlock(std::size_t block, std::vector<BlockRecord> records) {
    std::string trie, heap;
    if (!buildBlock(records, codes_, trie, heap)) return kCodeBlockFull;
    placeBlock(block, trie + heap, trie.size());
    flushDirectory(false);
    if (decoded_.size() == count_) {
        decoded_[block] = std::move(records);
        decodedValid_[block] = true;
    }
    return kCodeOk;
}

void EditableDictionary::resetChanges() {
    undo_.clear();
    dirty_.clear();
    changing_ = false;
    sizeBeforeChanges_ = image_.size();
}

void EditableDictionary::discard() {
    if (!changing_) return;
    // Undone from newest to oldest: when a range was written twice, the later entry holds bytes of
    // the first change, and only the oldest entry has the original ones.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        std::memcpy(image_.data() + it->first, it->second.data(), it->second.size());
    image_.resize(sizeBeforeChanges_);
    resetChanges();
    // Placing a block changes directory_ and head_ outside the undo list, so they are read again
    // from the restored image.
    parse();
}

// Without changes nothing is written. After a failure the waiting changes are gone and must be
// made again before another try.
int EditableDictionary::commit() {
    if (!changing_) return kCodeOk;
    if (mode_ != Mode::update || !open_) {
        discard();
        return kCodeNotUpdatable;
    }
    const int error = g_failWritesFrom != 0 && ++g_writesDone >= g_failWritesFrom ? ENOSPC : writeImage(path_, image_);
    if (error == 0) {
        resetChanges();
        ++writesMade_;
        return kCodeOk;
    }
    // The file was not touched: the memory image goes back to it.
    discard();
    return codeOfErrno(error);
}

// Moves the upper part of a block's records into a new block numbered directly after it, and
// writes the file at once. kCodeBlockFull means that no split is possible.
int EditableDictionary::split(std::size_t block) {
    if (block >= count_) return kCodeReadWrite;
    // One more block and the end marker must both fit: with a maximum of 100 entries, 98 blocks
    // can still become 99, but 99 cannot grow.
    if (count_ + 1 >= maxEntries_) return kCodeBlockFull;
    std::vector<BlockRecord> records;
    if (readBlock(block, records) != kCodeOk) return kCodeReadWrite;
    const std::size_t n = records.size();
    if (n < 2) return kCodeBlockFull;
    // Starts in the middle and passes records whose prefix equals the block's own index key, since
    // two blocks with one index key could not be told apart. With 100 records it starts at 50, may
    // stop as late as 80, and gives up beyond that.
    std::size_t i = n / 2;
    while (i < n && i <= n - n / 5 && compareIndexKey(indexKeys_[block], prefix8(records[i].key)) == 0) ++i;
    if (i >= n || i > n - n / 5) return kCodeBlockFull;
    const std::string splitKey = prefix8(records[i].key);
    std::vector<BlockRecord> left, right;
    // Divides by the same comparison as findBlock(), so each key is later looked for where it was
    // put. Records before the middle that share the split prefix go right with the others.
    for (BlockRecord& r : records) (compareIndexKey(splitKey, r.key) > 0 ? left : right).push_back(std::move(r));
    if (left.empty() || right.empty()) return kCodeBlockFull;

    // Everything happens on a copy of the dictionary in memory; the file changes only by the rename of the
    // complete new image, which holds the changes not yet committed too. A split that fails leaves the image and
    // those changes as they were.
    const std::string savedImage = image_;
    const auto savedUndo = undo_;
    const auto savedDirty = dirty_;
    const bool savedChanging = changing_;
    const std::size_t savedSize = sizeBeforeChanges_;
    // The image goes back first, because parse() rebuilds the directory, index keys, head and
    // count from it.
    auto restore = [&](int code) {
        image_ = savedImage;
        undo_ = savedUndo;
        dirty_ = savedDirty;
        changing_ = savedChanging;
        sizeBeforeChanges_ = savedSize;
        parse();
        return code;
    };
    forgetDecoded();
    indexKeys_.insert(indexKeys_.begin() + static_cast<long>(block) + 1, splitKey);
    // Numbers above the split block move up by one, the end mark included. Splitting block 2 of 5
    // turns next 3 into 4 and the end 5 into 6, which is the new count_.
    for (DirectoryEntry& d : directory_)
        if (d.next > block) ++d.next;
    if (head_ > block) ++head_;
    DirectoryEntry added;
    added.offset = directory_[count_].offset;
    directory_.insert(directory_.begin() + static_cast<long>(block) + 1, added);
    ++count_;
    // The new block lies last in the data area.
    const std::size_t last = lastBlock();
    directory_[last].next = static_cast<uint16_t>(block + 1);
    directory_[block + 1].next = static_cast<uint16_t>(count_);
    if (storeBlock(block, std::move(left)) != kCodeOk || storeBlock(block + 1, std::move(right)) != kCodeOk)
        return restore(kCodeBlockFull);
    flushDirectory(true);
    const int error = writeWholeImage(path_, image_);
    if (error != 0) return restore(codeOfErrno(error));
    resetChanges();
    ++writesMade_;
    forgetDecoded();
    return kCodeOk;
}

// Copies the records the trie still points to into a fresh heap, without the gaps between them,
// and puts the block at writeAt. Run it in the order of the next links, which it leaves alone, and
// keep writeAt from passing the start of a block not yet moved, which would be overwritten.
int EditableDictionary::compactBlockTo(std::size_t block, std::size_t& writeAt) {
    if (block >= count_) return kCodeReadWrite;
    DirectoryEntry& d = directory_[block];
    std::string trie(image_, d.offset, d.trieBytes);
    const std::string heap(image_, d.offset + d.trieBytes, d.heapBytes);
    unsigned char* t = reinterpret_cast<unsigned char*>(trie.data());
    const std::size_t n = std::min<std::size_t>(readU16(t), trie.size() / 4 - 1);
    const unsigned char* h = ubytes(heap);
    // One filler byte keeps records off offset 0, because a base of 0 means an empty slot.
    std::string compact(1, static_cast<char>(kMarkFE));
    for (std::size_t s = 2; s <= n; ++s) {
        const int16_t base = static_cast<int16_t>(readU16(t + 4 * s));
        if (base >= 0 || readU16(t + 4 * s + 2) == 0) continue;
        const std::size_t p = static_cast<std::size_t>(-static_cast<long>(base));
        if (p + 3 > heap.size()) return kCodeReadWrite;
        const std::size_t r = readU16(h + p);
        if (r < 1 || r > kMaxRecordRest || p + 2 + r > heap.size() || (h[p + 2] & 0x0F) > 8) return kCodeReadWrite;
        const std::size_t at = compact.size();
        compact.append(heap, p, 2 + r);
        if (compact.size() > kHeapCapacity) return kCodeReadWrite;
        // The slot is pointed at the record's new place: a first record with r = 6 gets base -1,
        // and the next one starts at 9.
        writeU16(t + 4 * s, static_cast<uint16_t>(-static_cast<int>(at)));
    }
    writeU16(t + 2, static_cast<uint16_t>(compact.size()));
    const std::size_t used = trie.size() + compact.size();
    std::size_t freeBytes = d.freeBytes + (d.heapBytes - compact.size());
    // Free room is cut to a tenth of the used bytes: 4000 used with 700 free keeps 400. Below 10
    // used bytes, as in an empty block with 9, the free room stays whole.
    if (used / 10 != 0 && freeBytes > used / 10) freeBytes = used / 10;
    d.offset = static_cast<uint32_t>(writeAt);
    d.heapBytes = static_cast<uint16_t>(compact.size());
    d.freeBytes = static_cast<uint32_t>(freeBytes);
    std::string bytes = trie + compact;
    bytes.append(freeBytes, '\0');
    put(writeAt, bytes);
    writeAt += bytes.size();
    flushDirectory(false);
    return kCodeOk;
}

// Moves the end marker to end and drops the image bytes after it. No block may reach past end. An
// end beyond the image does not lengthen it.
void EditableDictionary::cutDataAreaAt(std::size_t end) {
    DirectoryEntry& marker = directory_[count_];
    marker.offset = static_cast<uint32_t>(end);
    marker.trieBytes = marker.heapBytes = 0;
    marker.freeBytes = 0;
    flushDirectory(false);
    if (!changing_) {
        changing_ = true;
        sizeBeforeChanges_ = image_.size();
    }
    if (end < image_.size()) image_.resize(end);
}

}  // namespace zmprf::spell
