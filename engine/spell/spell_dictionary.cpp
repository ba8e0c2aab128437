/*
 * Opens a spelling dictionary image, checks its header and tables, and answers key lookups from
 * it. Opening goes through openBytes, which checks the header, runs load and then marks the object
 * open; bytes_ views either the mapping or image_. A lookup picks a block through the packed index
 * keys, walks that block's trie to a leaf, and has decodeRecord and decodeEntries turn the heap
 * record behind it into entries. Word lists lie outside the blocks and are read and rewritten
 * separately. Opening, closing and rewriting change generation_, which makes a LookupTrail from
 * earlier contents start afresh.
 */
#include "engine/spell/spell_dictionary.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_text.h"
#include "platform/file_seal.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace zmprf::spell {

namespace {

// 64 MiB, the size limit handed to both mapFile and readFile.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

// Every open, close or rewrite of any dictionary takes the next number: equal generations mean the same
// contents.
uint64_t nextGeneration() {
    // Shared by all dictionaries and atomic, so two objects on different threads cannot draw the
    // same number. The first number given is 1.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Turns an errno value into a spell code. Callers handle an error number of 0 themselves, and
// values without a case of their own, such as EACCES, end as kCodeReadWrite.
int errnoToCode(int error) {
    switch (error) {
        case ENOENT:
            return kCodeNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EISDIR:
            return kCodeBadFileName;
        case EROFS:
            return kCodeWriteProtected;
        case ENOSPC:
        case EDQUOT:
            return kCodeDiskFull;
        case EBUSY:
        case ETXTBSY:
            return kCodeSharing;
        default:
            return kCodeReadWrite;
    }
}

// The first eight bytes of a key (up to its first NUL) as one big-endian number, zero-padded. Index keys
// hold no NUL, so the numbers compare as the keys do when both are read as strings of at most eight bytes
// that end at their first NUL.
uint64_t packedIndexKey(std::string_view key) {
    static_assert(kKeyIndexWidth == sizeof(uint64_t));
    // The length test must come first, because the copy below reads eight bytes from the key.
    if (key.size() >= kKeyIndexWidth) {
        // Eight bytes without a NUL among them (the usual case) are the number as they stand.
        uint64_t word = 0;
        std::memcpy(&word, key.data(), sizeof word);
        // Nonzero exactly when some byte of the word is zero: subtracting 1 from a zero byte sets
        // its high bit, and ~word masks out bytes whose high bit was set already. Neither byte
        // order nor borrows change the yes-or-no answer.
        const bool hasZeroByte = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
        // The first key byte must be the most significant one for integer order to equal byte
        // order, hence the swap on little-endian machines.
        if (!hasZeroByte) return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
    }
    // Short keys, and keys with a NUL among their first eight bytes, are packed here. "ab" gives
    // 0x6162000000000000, which sorts below "abc" as the strings do.
    unsigned char bytes[kKeyIndexWidth] = {};
    const std::size_t n = std::min(key.size(), kKeyIndexWidth);
    for (std::size_t i = 0; i < n && key[i] != '\0'; ++i) bytes[i] = static_cast<unsigned char>(key[i]);
    uint64_t packed = 0;
    std::memcpy(&packed, bytes, sizeof packed);
    if constexpr (std::endian::native == std::endian::little) packed = __builtin_bswap64(packed);
    return packed;
}

// packedIndexKey of a key with eight readable bytes from its start, whatever its length.
uint64_t packedPaddedIndexKey(std::string_view key) {
    uint64_t word = 0;
    std::memcpy(&word, key.data(), sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        // The key's bytes are the low ones; those past its end are cleared, and a NUL among its own bytes
        // (with the cleared ones filled in to hide them) leaves the work to the byte-by-byte packing.
        const uint64_t own = key.size() >= kKeyIndexWidth ? ~0ull : (1ull << (8 * key.size())) - 1;
        const uint64_t filled = word | ~own;
        if (((filled - 0x0101010101010101ull) & ~filled & 0x8080808080808080ull) != 0) return packedIndexKey(key);
        return __builtin_bswap64(word & own);
    } else {
        return packedIndexKey(key);
    }
}

}  // namespace

// Accepts an absolute path of 1 to 255 bytes whose parent directory exists and which does not
// itself name a directory. The file need not exist: a missing one passes here and is reported by
// the later read.
int checkSpellFileName(std::string_view path) {
    if (path.empty() || path.size() > 255 || path[0] != '/') return kCodeBadFileName;
    const std::filesystem::path p{std::string(path)};
    std::string title = p.filename().string();
    // The title ends at the first dot, so "con.old.dic" is compared as "con" and refused. Without
    // a dot, find gives npos and the whole name is kept.
    title = title.substr(0, title.find('.'));
    static const char* const kReserved[] = {"AUX", "AUX1",  "AUX2", "CON",  "PRN",
                                            "NUL", "CLOCK", "COM1", "COM2", "LPT1"};
    for (const char* reserved : kReserved)
        if (equalsIgnoringCase(title, reserved)) return kCodeBadFileName;
    // A path that ends in a slash has an empty file name.
    if (p.filename().empty() || ferro::platform::isDirectory(p)) return kCodeBadFileName;
    if (!ferro::platform::isDirectory(p.parent_path())) return kCodeBadFileName;
    return kCodeOk;
}

// Decides from the kind (bytes 0 to 7), the identity (bytes 8 to 15) and the version (at 18)
// whether the image may be opened in this mode. format is assigned once a version has been
// recognised, so on earlier failures it keeps the caller's value.
int SpellDictionary::checkHeaderForOpen(std::string_view image, Mode mode, int& format) {
    if (image.empty()) return kCodeReadWrite;
    if (image.size() < kHeaderSize) return kCodeNotSpellDic;
    const std::string_view kind = image.substr(0, 8);
    const std::string_view id = image.substr(8, 8);
    auto kindIs = [&](std::string_view name) {
        // The NUL after the name is required, so a longer kind that merely begins with the same
        // letters does not match.
        return kind.substr(0, name.size()) == name && kind[name.size()] == '\0';
    };
    bool system = false;
    if (id.substr(0, 7) != kOldSignature) {
        if (!kindIs(kKindDss)) return kCodeNotSpellDic;
        const bool english = id.substr(0, 6) == kEnglishId && id[6] == '\0';
        const bool names = id.substr(0, 7) == kNamesId && id[7] == '\0';
        // A user dictionary comes in two forms, told apart by its eighth identity byte: NUL or
        // 0x7F. Both can be opened for update.
        const bool user = id.substr(0, 7) == kUserId && (id[7] == '\0' || static_cast<unsigned char>(id[7]) == 0x7F);
        system = english || names;
        // English and names dictionaries open for reading alone; an update request stops here,
        // before the version and the seal are looked at.
        if (system) {
            if (mode == Mode::update) return kCodeNotUpdatable;
        } else if (!user) {
            return kCodeNotSpellDic;
        }
    } else if (kindIs("DSC")) {
        if (mode == Mode::update) return kCodeBadKind;
    } else if (kindIs("DSB")) {
        return kCodeBadKind;
    } else {
        return kCodeNotSpellDic;
    }
    // Version 1 stands for itself; otherwise the 0x200 bit must be set and the rest is the format.
    // 0x202 gives format 2, while 0x203 gives 3 and is refused below.
    const uint16_t version = readU16(reinterpret_cast<const unsigned char*>(image.data()) + 18);
    if (version == 1)
        format = 1;
    else if (version & 0x200)
        format = version - 0x200;
    else
        return kCodeBadKind;
    if (format != 1 && format != 2) return kCodeBadKind;
    // A system dictionary of this format is read only when it is whole (damaged or cut: an unreadable file).
    if (system && format == 2 && !ferro::platform::sealHolds(image, kSealOffset)) return kCodeReadWrite;
    return kCodeOk;
}

// Checks whether an image fits a slot: 0 takes user dictionaries, 6 the English one, 7 the names
// one. A known dictionary in the wrong slot gets a code that tells what the slot wants, and an
// unknown identity gets kCodeNotSpellDic.
int SpellDictionary::checkHeaderForSlot(std::string_view image, unsigned slot) {
    if (image.empty()) return kCodeReadWrite;
    if (image.size() < kHeaderSize) return kCodeNotSpellDic;
    const std::string_view kind = image.substr(0, 8);
    const std::string_view id = image.substr(8, 8);
    const bool dss = kind.substr(0, 3) == kKindDss && kind[3] == '\0';
    if (dss && id.substr(0, 7) != kOldSignature) {
        const bool english = id.substr(0, 6) == kEnglishId && id[6] == '\0';
        const bool names = id.substr(0, 7) == kNamesId && id[7] == '\0';
        const bool userPlain = id.substr(0, 7) == kUserId && id[7] == '\0';
        // This form is accepted in slot 0. In slots 6 and 7 it falls through to kCodeNotSpellDic,
        // unlike the plain user form, which gets the slot's own code.
        const bool userKeyword = id.substr(0, 7) == kUserId && static_cast<unsigned char>(id[7]) == 0x7F;
        int code;
        if (slot == 0)
            code = (userPlain || userKeyword) ? kCodeOk : (english || names) ? kCodeNotUpdatable : kCodeNotSpellDic;
        else if (slot == 6)
            code = english ? kCodeOk : (names || userPlain) ? kCodeEnglishSlot : kCodeNotSpellDic;
        else if (slot == 7)
            code = names ? kCodeOk : (english || userPlain) ? kCodeNamesSlot : kCodeNotSpellDic;
        else
            return kCodeReadWrite;
        if (code != kCodeOk) return code;
        const uint16_t version = readU16(reinterpret_cast<const unsigned char*>(image.data()) + 18);
        // Stricter than checkHeaderForOpen: the version must equal kVersionFormat2 exactly, so a
        // format 1 file that could be opened is still refused for a slot.
        if (version != kVersionFormat2) return kCodeBadKind;
        // The seal is tested for English and names images. User images pass without it;
        // writeWordLists changes their bytes and writes no new seal.
        return (english || names) && !ferro::platform::sealHolds(image, kSealOffset) ? kCodeReadWrite : kCodeOk;
    }
    // Reached by a DSS image that carries the old signature.
    if (dss) return kCodeBadKind;
    if ((kind.substr(0, 3) == "DSB" || kind.substr(0, 3) == "DSC") && kind[3] == '\0') return kCodeBadKind;
    return kCodeNotSpellDic;
}

// Reads the same 16-bit field that load keeps as flags_, but straight from an image that need not
// be open. An image too short to hold the layout counts as not protected.
bool SpellDictionary::imageIsProtected(std::string_view image) {
    if (image.size() < kLayoutOffset + kLayoutSize) return false;
    return (readU16(reinterpret_cast<const unsigned char*>(image.data()) + kLayoutOffset + 94) & kProtectedFlag) != 0;
}

// Drops the current dictionary first, so after any failure, even a bad file name, the object is
// closed and the former contents are gone.
int SpellDictionary::open(const std::string& path, Mode mode, Holding holding) {
    close();
    if (checkSpellFileName(path) != kCodeOk) return kCodeBadFileName;
    // Mapping is for reading alone. An update needs image_, which belongs to this object.
    const bool map = mode == Mode::read && holding == Holding::mapped;
    ferro::platform::FileResult read;
    if (map) read = ferro::platform::mapFile(path, mapped_, kMaxFileBytes);
    if (map && read) {
        // The view points into the mapping and stays valid as long as mapped_ holds it; close lets
        // go of both together.
        bytes_ = std::string_view(reinterpret_cast<const char*>(mapped_->data()), mapped_->size());
    } else {
        // An update edits its own copy; a file that cannot be mapped (a pipe, a device) is read.
        if (map && read.errorCode != ENODEV) {
            close();
            // A failed result without an error number is reported as kCodeReadWrite; otherwise the
            // number is translated. The same rule serves the plain read below.
            return read.errorCode == 0 ? kCodeReadWrite : errnoToCode(read.errorCode);
        }
        mapped_.reset();
        read = ferro::platform::readFile(path, image_, kMaxFileBytes);
        if (!read) {
            close();
            return read.errorCode == 0 ? kCodeReadWrite : errnoToCode(read.errorCode);
        }
        // Taken after the read has finished, since filling image_ may move its buffer.
        bytes_ = image_;
    }
    // Tested after the read, so a missing file is reported as not found and not as read-only.
    if (mode == Mode::update && !ferro::platform::isWritableFile(path)) {
        close();
        return kCodeReadOnly;
    }
    int code = openBytes(mode);
    // The path is remembered on success alone. writeWordLists takes an empty path_ to mean a
    // dictionary that lives in memory.
    if (code == kCodeOk) path_ = path;
    return code;
}

// Takes ownership of an image with no file behind it. path_ stays empty, so with Mode::update
// later changes go into image_ and no file is written.
int SpellDictionary::openImage(std::string image, Mode mode) {
    close();
    image_ = std::move(image);
    // Must follow the move: a view of the parameter could point at the characters a short string
    // keeps inside itself.
    bytes_ = image_;
    return openBytes(mode);
}

// The common end of both ways of opening; bytes_ must already view the image. On failure close
// also releases whatever storage the caller had set up.
int SpellDictionary::openBytes(Mode mode) {
    int format = 0;
    int code = checkHeaderForOpen(bytes_, mode, format);
    if (code != kCodeOk) {
        close();
        return code;
    }
    // Set before load, which branches on format_.
    mode_ = mode;
    format_ = format;
    code = load();
    if (code != kCodeOk) {
        close();
        return code;
    }
    open_ = true;
    // close took a number as well, so a trail made before this opening can never match it.
    generation_ = nextGeneration();
    return kCodeOk;
}

// Also clears up after a half-finished opening. The code table and the directory offsets keep
// their old values; open_ and blockCount_ are what hold readers off them.
void SpellDictionary::close() {
    open_ = false;
    bytes_ = std::string_view();
    mapped_.reset();
    image_.clear();
    // clear alone would keep the buffer, which may be as large as the whole file.
    image_.shrink_to_fit();
    path_.clear();
    format_ = 0;
    flags_ = 0;
    blockCount_ = 0;
    indexKeys_.clear();
    packedIndexKeys_.clear();
    indexAscending_ = false;
    generation_ = nextGeneration();
}

// Reads the layout record and checks that the code table, index and block directory lie inside the
// image, so that later lookups can read them without testing again. Blocks are not checked here
// but by blockBounds when one is used.
int SpellDictionary::load() {
    if (format_ == 1) {
        // Older read-only dictionaries open (their header is sound) but hold no searchable blocks here.
        blockCount_ = 0;
        return kCodeOk;
    }
    const unsigned char* b = bytesOf(bytes_);
    const std::size_t size = bytes_.size();
    if (size < kLayoutOffset + kLayoutSize) return kCodeReadWrite;
    const unsigned char* layout = b + kLayoutOffset;
    // Stored unchecked: loadWordLists and writeWordLists test it before use, so a bad list
    // directory does not stop word lookups.
    listDirectoryOffset_ = readU32(layout + 4);
    const std::size_t codeOffset = readU32(layout + 12);
    const std::size_t indexOffset = readU32(layout + 16);
    directoryOffset_ = readU32(layout + 20);
    listDirectorySize_ = readU32(layout + 36);
    const std::size_t codeSize = readU32(layout + 44);
    const std::size_t indexSize = readU32(layout + 48);
    const std::size_t directorySize = readU32(layout + 52);
    flags_ = readU16(layout + 94);
    blockCount_ = readU16(layout + 114);
    // Compares by subtraction so that a huge length cannot wrap around. With size 100, offset 90
    // and length 20 the test is 20 <= 10, which fails.
    auto within = [size](std::size_t offset, std::size_t length) { return offset <= size && length <= size - offset; };
    if (codeSize != kCodeTableSize || !within(codeOffset, codeSize)) return kCodeReadWrite;
    if (indexSize != kKeyIndexSize || !within(indexOffset, indexSize)) return kCodeReadWrite;
    if (directorySize != kBlockDirectorySize || !within(directoryOffset_, directorySize)) return kCodeReadWrite;
    // Limits how far the loop below goes into the index and how far blockBounds goes into the
    // directory.
    if (blockCount_ > kMaxBlocks) return kCodeReadWrite;
    // One 16-bit code for each byte value. The trie walks add it to a node's base to find the next
    // node.
    for (std::size_t i = 0; i < 256; ++i) codes_[i] = readU16(b + codeOffset + 2 * i);
    // Unscrambling works in place, so it needs a copy: bytes_ may view a file mapping and must not
    // change.
    std::string index(bytes_.substr(indexOffset, indexSize));
    unscrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
    indexKeys_.clear();
    packedIndexKeys_.clear();
    for (std::size_t i = 0; i < blockCount_; ++i) {
        std::string key(index, i * kKeyIndexWidth, kKeyIndexWidth);
        // Cuts the fixed-width key at its first NUL; a key that fills its whole width without a
        // NUL keeps all of it.
        key.resize(std::strlen(key.c_str()));
        packedIndexKeys_.push_back(packedIndexKey(key));
        indexKeys_.push_back(std::move(key));
    }
    // Looks for a neighbouring pair that does not rise, so equal keys count as a broken order too.
    // With no keys or a single one the order holds.
    indexAscending_ = std::adjacent_find(packedIndexKeys_.begin(), packedIndexKeys_.end(),
                                         [](uint64_t a, uint64_t b) { return a >= b; }) == packedIndexKeys_.end();
    return kCodeOk;
}

// Returns the last block whose index key is not above the key, or -1 when the key sorts before the
// first one. With index keys "a", "m" and "t", "n" gives block 1 and "A" gives -1.
int SpellDictionary::findBlock(std::string_view key) const {
    // The index keys compared as packed numbers: the same answers as compareIndexKey on the strings.
    const uint64_t packed = packedIndexKey(key);
    const uint64_t* keys = packedIndexKeys_.data();
    // Keys in strictly ascending order (as every sound file holds them): the search below finds the last
    // index key not above the key, which the standard search finds faster. A damaged order keeps the search.
    if (indexAscending_)
        return static_cast<int>(std::upper_bound(keys, keys + packedIndexKeys_.size(), packed) - keys) - 1;
    std::size_t lo = 0, hi = packedIndexKeys_.size();
    // Halves the range while more than ten keys remain, then scans the rest in order. On unsorted
    // keys the answer depends on these exact steps, so the limit of ten is part of the result.
    while (hi - lo > 10) {
        const std::size_t mid = (lo + hi) / 2;
        if (keys[mid] == packed) return static_cast<int>(mid);
        if (keys[mid] > packed)
            hi = mid;
        else
            lo = mid;
    }
    // Survives as the result only when lo is 0 and the first key is already too high. Once lo has
    // moved, keys[lo] is below the key and the scan sets found at least to lo.
    int found = static_cast<int>(lo) - 1;
    for (std::size_t i = lo; i < hi; ++i) {
        if (keys[i] > packed) break;
        found = static_cast<int>(i);
    }
    return found;
}

// Reads a directory entry: a 32-bit offset, then 16-bit sizes of the trie and of the heap that
// follows it. Returns false unless both areas lie inside the image and within their capacities.
bool SpellDictionary::blockBounds(std::size_t block, std::size_t& offset, std::size_t& trieBytes,
                                  std::size_t& heapBytes) const {
    if (block >= blockCount_) return false;
    const unsigned char* entry = bytesOf(bytes_) + directoryOffset_ + block * kDirectoryWidth;
    offset = readU32(entry);
    trieBytes = readU16(entry + 4);
    heapBytes = readU16(entry + 6);
    // A trie area takes at least 8 bytes: a four-byte head and the four-byte pair of node 1, where
    // walks start.
    if (trieBytes < 8 || trieBytes > kTrieAreaCapacity || heapBytes > kHeapCapacity) return false;
    return offset <= bytes_.size() && trieBytes + heapBytes <= bytes_.size() - offset;
}

// Returns kCodeOk with the record filled, -1 for a miss, or kCodeReadWrite for damage. A key that
// sorts before the first index key, or a block with bad bounds, counts as damage here.
int SpellDictionary::findRecord(std::string_view key, SpellRecord& record) const {
    record = SpellRecord();
    if (!open_ || format_ != 2) return -1;
    const int block = findBlock(key);
    if (block < 0) return kCodeReadWrite;
    std::size_t offset = 0, trieBytes = 0, heapBytes = 0;
    if (!blockBounds(static_cast<std::size_t>(block), offset, trieBytes, heapBytes)) return kCodeReadWrite;
    if (trieBytes <= 8 && heapBytes <= 1) return -1;  // an empty block
    return findRecordIn(offset, trieBytes, heapBytes, key, record);
}

// Gives -1 instead of an error when the key has no usable block; apart from that it answers as
// findRecord does.
int SpellDictionary::findRecordInFilledBlock(std::string_view key, SpellRecord& record) const {
    // Emptied in place: no record is built and moved for each of the many candidates.
    record.flags = 0;
    record.extra.clear();
    record.tail.clear();
    record.entries.clear();
    if (!open_ || format_ != 2) return -1;
    const int block = findBlock(key);
    std::size_t offset = 0, trieBytes = 0, heapBytes = 0;
    if (block < 0 || !blockBounds(static_cast<std::size_t>(block), offset, trieBytes, heapBytes)) return -1;
    if (trieBytes <= 8 && heapBytes <= 1) return -1;
    return findRecordIn(offset, trieBytes, heapBytes, key, record);
}

// Finds the key's block and notes in the trail the range of packed keys that lead to it, so later
// keys can skip the search. The checks of the block's head are done here once and kept in
// blockCode.
void SpellDictionary::enterBlock(std::string_view key, LookupTrail& trail) const {
    const int block = findBlock(key);
    // A range between neighbouring keys says something about the search only when the keys ascend.
    trail.haveBlock = indexAscending_;
    trail.walked = 0;
    trail.dead = false;
    trail.block = block;
    const std::size_t count = packedIndexKeys_.size();
    const std::size_t next = static_cast<std::size_t>(block + 1);
    // The range is [low, high). With index keys "a", "m" and "t", "n" sets it from "m" up to but
    // not including "t", so "p" stays in the block. Before the first key it runs from 0 to that
    // key, and after the last key it is unbounded.
    trail.low = block < 0 ? 0 : packedIndexKeys_[static_cast<std::size_t>(block)];
    trail.bounded = next < count;
    trail.high = trail.bounded ? packedIndexKeys_[next] : 0;
    trail.offset = trail.trieBytes = trail.heapBytes = 0;
    if (block < 0 || !blockBounds(static_cast<std::size_t>(block), trail.offset, trail.trieBytes, trail.heapBytes) ||
        (trail.trieBytes <= 8 && trail.heapBytes <= 1)) {
        trail.blockCode = -1;
    } else {
        const unsigned char* trie = bytesOf(bytes_) + trail.offset;
        const std::size_t n = readU16(trie);
        const int16_t heapLength = static_cast<int16_t>(readU16(trie + 2));
        // The same conditions as in findRecordIn. The head's n counts pairs after the head, so n =
        // 3 allows at most 4 * 3 + 4 = 16 trie bytes; the last condition asks for at least one
        // pair.
        const bool damaged = trail.trieBytes > 4 * n + 4 || heapLength < 0 ||
                             trail.heapBytes > static_cast<std::size_t>(heapLength) || trail.trieBytes / 4 - 1 < 1;
        trail.blockCode = damaged ? kCodeReadWrite : 0;
    }
    // Walks start at node 1. nodes[i] is the node reached after i key bytes.
    trail.nodes[0] = 1;
}

// Like the lookup without a trail, but it resumes from the nodes the previous key already passed,
// which pays when similar keys come one after another. Set keyPadded only if eight bytes can be
// read from the start of the key, whatever its length.
int SpellDictionary::findRecordInFilledBlock(std::string_view key, SpellRecord& record, LookupTrail& trail,
                                             bool keyPadded) const {
    record.flags = 0;
    record.extra.clear();
    record.tail.clear();
    record.entries.clear();
    if (!open_ || format_ != 2) return -1;
    // The address alone is not enough, because the same object can be reopened or rewritten; a new
    // generation then throws the trail away.
    if (trail.dictionary != this || trail.generation != generation_) {
        trail = LookupTrail();
        trail.dictionary = this;
        trail.generation = generation_;
    }
    // The block: kept while the key stays in the previous block's range (ascending index keys only).
    const uint64_t packed = keyPadded ? packedPaddedIndexKey(key) : packedIndexKey(key);
    const bool sameBlock = indexAscending_ && trail.haveBlock && packed >= trail.low && (!trail.bounded || packed < trail.high);
    if (!sameBlock) enterBlock(key, trail);
    // A block that is missing, empty or damaged gives the same answer for each key in its range,
    // with no walk.
    if (trail.blockCode != 0) return trail.blockCode;

    // The walk of findRecordIn, from the deepest node the two keys share.
    const unsigned char* trie = bytesOf(bytes_) + trail.offset;
    const unsigned char* heap = trie + trail.trieBytes;
    const std::size_t heapBytes = trail.heapBytes;
    const std::size_t n = readU16(trie);
    const std::size_t slots = trail.trieBytes / 4 - 1;
    auto base = [&](std::size_t s) { return static_cast<int16_t>(readU16(trie + 4 * s)); };
    auto check = [&](std::size_t s) { return readU16(trie + 4 * s + 2); };
    const std::size_t keyLength = key.size();
    auto keyByte = [&](std::size_t i) { return i < keyLength ? static_cast<unsigned char>(key[i]) : kKeyEnd; };
    // The bytes the key shares with the trail: its own bytes, then its terminator.
    const std::size_t common = std::min(trail.walked, keyLength);
    std::size_t i = 0;
    while (i < common && trail.key[i] == key[i]) ++i;
    if (i == keyLength && i < trail.walked && static_cast<unsigned char>(trail.key[i]) == kKeyEnd) ++i;
    // The terminator led to a node of the way, not to a record: the plain walk ends there with a miss.
    if (i > keyLength) return -1;
    // The step that ended the previous walk, taken again: it ends the same way (it depends on the node and
    // the byte only).
    if (trail.dead && i == trail.walked && static_cast<unsigned char>(trail.key[i]) == keyByte(i))
        return trail.deadCode;
    trail.dead = false;
    // Nodes beyond the shared part belong to the previous key, so the trail is cut back before new
    // ones are added.
    trail.walked = i;
    std::size_t s = trail.nodes[i];
    // Ends the walk at a step with no way on; remembered when the trail holds every node before it.
    auto deadEnd = [&](int code) {
        // The two positions drift apart once the key is deeper than kDepth. Such an ending is not
        // kept, as the trail lacks the nodes that lead to it.
        if (i == trail.walked && i < LookupTrail::kDepth) {
            trail.key[i] = static_cast<char>(keyByte(i));
            trail.dead = true;
            trail.deadCode = code;
        }
        return code;
    };
    while (true) {
        // One trie step: the target is the node's base plus the byte's code, and it counts only if
        // its check names the node we came from. With base 5 and code 3 the target is 8, and
        // check(8) must equal s. The sum is made in long, so 16-bit values cannot wrap.
        const long t = static_cast<long>(base(s)) + codes_[keyByte(i)];
        if (t < 1) return deadEnd(kCodeReadWrite);
        // n is the head's own count and slots is what the area really holds; the target must
        // respect both before it is read.
        if (static_cast<std::size_t>(t) > n || static_cast<std::size_t>(t) > slots) return deadEnd(-1);
        if (check(static_cast<std::size_t>(t)) != s || base(static_cast<std::size_t>(t)) == 0) return deadEnd(-1);
        const int16_t bt = base(static_cast<std::size_t>(t));
        // A negative base marks a leaf, and its magnitude is the record's offset in the heap: -20
        // means offset 20. Leaves are not put in the trail, so the next key resumes from a node
        // before them.
        if (bt < 0) {
            const bool keyEnded = keyByte(i) == kKeyEnd;
            const std::size_t recordOffset = static_cast<std::size_t>(-static_cast<long>(bt));
            if (recordOffset > heapBytes) return kCodeReadWrite;
            // The key itself contains the terminator's byte value, so the leaf belongs to a
            // shorter key.
            if (keyEnded && i < keyLength) return -1;
            // The record was emptied above and another key's record leaves it so.
            return decodeRecord(heap, heapBytes, recordOffset, keyEnded, key, record,
                                keyEnded ? std::string_view() : key.substr(i + 1));
        }
        // A node on the way: kept for the next key while there is room.
        if (i < LookupTrail::kDepth) {
            trail.key[i] = static_cast<char>(keyByte(i));
            trail.nodes[i + 1] = static_cast<uint16_t>(t);
            trail.walked = i + 1;
        }
        // The terminator was walked as well and still no leaf was met: the key is only the
        // beginning of stored ones.
        if (++i >= keyLength + 1) return -1;
        s = static_cast<std::size_t>(t);
    }
}

// The plain walk, without a trail. The key's bytes and then kKeyEnd lead from node to node until a
// negative base points to a record. offset and the two sizes must come from blockBounds.
int SpellDictionary::findRecordIn(std::size_t offset, std::size_t trieBytes, std::size_t heapBytes,
                                  std::string_view key, SpellRecord& record) const {
    const unsigned char* trie = bytesOf(bytes_) + offset;
    const unsigned char* heap = trie + trieBytes;
    const std::size_t n = readU16(trie);
    const int16_t heapLength = static_cast<int16_t>(readU16(trie + 2));
    if (trieBytes > 4 * n + 4 || heapLength < 0 || heapBytes > static_cast<std::size_t>(heapLength))
        return kCodeReadWrite;
    const std::size_t slots = trieBytes / 4 - 1;  // pairs that the area holds
    auto base = [&](std::size_t s) { return static_cast<int16_t>(readU16(trie + 4 * s)); };
    auto check = [&](std::size_t s) { return readU16(trie + 4 * s + 2); };

    // The key is walked with its terminator after it (a key byte may itself be the terminator's value).
    const std::size_t keyLength = key.size();
    auto keyByte = [&](std::size_t i) {
        return i < keyLength ? static_cast<unsigned char>(key[i]) : kKeyEnd;
    };
    std::size_t s = 1, i = 0;
    if (slots < 1) return kCodeReadWrite;
    long t = static_cast<long>(base(1)) + codes_[keyByte(0)];
    if (t < 1) return kCodeReadWrite;
    while (true) {
        if (static_cast<std::size_t>(t) > n || static_cast<std::size_t>(t) > slots) return -1;
        if (check(static_cast<std::size_t>(t)) != s || base(static_cast<std::size_t>(t)) == 0) return -1;
        const int16_t bt = base(static_cast<std::size_t>(t));
        if (bt < 0) {
            const bool keyEnded = keyByte(i) == kKeyEnd;
            const std::size_t recordOffset = static_cast<std::size_t>(-static_cast<long>(bt));
            if (recordOffset > heapBytes) return kCodeReadWrite;
            // The rest of the key must be the record's tail before its entries are decoded against the key:
            // another word's record met on the way is a miss, not a damaged record.
            if (keyEnded && i < keyLength) return -1;
            // When the leaf comes before the end of the key, the rest of the key must be the
            // record's tail. For "cats" with a leaf at the second byte the expected tail is "ts".
            int code = decodeRecord(heap, heapBytes, recordOffset, keyEnded, key, record,
                                    keyEnded ? std::string_view() : key.substr(i + 1));
            if (code == -1) {
                record = SpellRecord();
                return -1;
            }
            return code;
        }
        if (++i >= keyLength + 1) return -1;
        s = static_cast<std::size_t>(t);
        t = static_cast<long>(bt) + codes_[keyByte(i)];
        // A target below 1 cannot be a node, since slot 0 is the head, so it is treated as damage
        // and not as a miss.
        if (t < 1) return kCodeReadWrite;
    }
}

// Also true when the dictionary is closed, is not of format 2, or has no usable block for the key.
// Those are cases in which findRecordInFilledBlock returns -1.
bool SpellDictionary::keyBlockIsEmpty(std::string_view key) const {
    if (!open_ || format_ != 2) return true;
    const int block = findBlock(key);
    std::size_t offset = 0, trieBytes = 0, heapBytes = 0;
    if (block < 0 || !blockBounds(static_cast<std::size_t>(block), offset, trieBytes, heapBytes)) return true;
    return trieBytes <= 8 && heapBytes <= 1;
}

// Counts how many leading bytes of the key agree with some path in its block, continuing into the
// record's tail when a leaf comes early. Returns 0 for an empty or absent block and -1 for bad
// bounds or a leaf that points outside the heap.
int SpellDictionary::mismatchDepth(std::string_view key) const {
    if (!open_ || format_ != 2) return 0;
    const int block = findBlock(key);
    if (block < 0) return 0;
    std::size_t offset = 0, trieBytes = 0, heapBytes = 0;
    if (!blockBounds(static_cast<std::size_t>(block), offset, trieBytes, heapBytes)) return -1;
    if (trieBytes <= 8 && heapBytes <= 1) return 0;
    const unsigned char* trie = bytesOf(bytes_) + offset;
    const unsigned char* heap = trie + trieBytes;
    // The smaller of the head's count and the pairs the area holds, so a single comparison in the
    // loop covers both.
    const std::size_t n = std::min<std::size_t>(readU16(trie), trieBytes / 4 - 1);
    auto base = [&](std::size_t s) { return static_cast<int16_t>(readU16(trie + 4 * s)); };
    auto check = [&](std::size_t s) { return readU16(trie + 4 * s + 2); };
    std::size_t s = 1;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const long t = static_cast<long>(base(s)) + codes_[static_cast<unsigned char>(key[i])];
        if (t < 1 || static_cast<std::size_t>(t) > n || check(static_cast<std::size_t>(t)) != s ||
            base(static_cast<std::size_t>(t)) == 0)
            return static_cast<int>(i);
        const int16_t bt = base(static_cast<std::size_t>(t));
        if (bt < 0) {
            // A leaf: the record's tail goes on from here.
            const std::size_t p = static_cast<std::size_t>(-static_cast<long>(bt));
            if (p + 3 > heapBytes) return -1;
            const std::size_t extra = heap[p + 2] & 0x0F;
            std::size_t pos = p + 3 + extra, depth = i + 1;
            if ((heap[p + 2] & kFlagTail) == 0) return static_cast<int>(depth);
            // If the leaf comes after "c" and the tail is "at", the key "car" starts here at depth
            // 1, matches the "a" and stops with 2.
            while (pos < heapBytes && depth < key.size() && heap[pos] != kKeyEnd &&
                   heap[pos] == static_cast<unsigned char>(key[depth])) {
                ++pos;
                ++depth;
            }
            return static_cast<int>(depth);
        }
        s = static_cast<std::size_t>(t);
    }
    // The terminator is not walked, so a key that is merely the beginning of a stored one also
    // gets its full length.
    return static_cast<int>(key.size());
}

// Checks and unpacks one heap record: a 16-bit length r, a flags byte, up to eight extra bytes, an
// optional tail closed by kKeyEnd, the entries, and a closing kRecordEnd. Returns -1 when the tail
// differs. On damage found in the entries, the record may already hold flags, extra bytes and
// tail.
int SpellDictionary::decodeRecord(const unsigned char* heap, std::size_t heapLength, std::size_t p, bool keyEnded,
                                  std::string_view key, SpellRecord& record, std::string_view expectedTail) const {
    if (p + 3 > heapLength) return kCodeReadWrite;
    const std::size_t r = readU16(heap + p);
    // r counts the bytes after the length field. With p = 20 and r = 10 the flags are at 22, the
    // closing byte is at 31 and end is 32.
    if (r < 1 || r + 1 > 2047 || p + 2 + r > heapLength) return kCodeReadWrite;
    if (heap[p + 1 + r] != kRecordEnd) return kCodeReadWrite;
    const unsigned char flags = heap[p + 2];
    const std::size_t extra = flags & 0x0F;
    if (extra > 8) return kCodeReadWrite;
    std::size_t pos = p + 3;
    const std::size_t end = p + 2 + r;  // one past the final 0xFD
    if (pos + extra > end) return kCodeReadWrite;
    const std::size_t extraAt = pos;
    pos += extra;
    // Another key's record is told by its tail before anything is copied out of it: the record stays as
    // the caller gave it.
    std::string_view tail;
    if (!keyEnded) {
        // A leaf met before the end of the key cannot tell which key it belongs to without a tail,
        // so a missing one is damage.
        if ((flags & kFlagTail) == 0) return kCodeReadWrite;
        std::size_t tailEnd = pos;
        while (tailEnd < end && heap[tailEnd] != kKeyEnd) ++tailEnd;
        if (tailEnd >= end || tailEnd - pos > kMaxTailBytes) return kCodeReadWrite;
        tail = std::string_view(reinterpret_cast<const char*>(heap + pos), tailEnd - pos);
        if (tail != expectedTail) return -1;
        pos = tailEnd + 1;
    }
    record.flags = flags;
    record.extra.assign(reinterpret_cast<const char*>(heap + extraAt), extra);
    record.tail.assign(tail);
    if (pos >= end) return kCodeReadWrite;
    // Leaves out the record's closing byte. The entries inside bring their own end marks, and an
    // empty area yields no entries.
    const std::string_view area(reinterpret_cast<const char*>(heap + pos), end - 1 - pos);
    return decodeEntries(area, key, record.entries) == kCodeOk ? kCodeOk : kCodeReadWrite;
}

// A stored spelling of one byte below 16 is a code to apply to the key; anything else is the
// spelling itself. The low two bits choose the case (2 all capitals, 3 first letter), 4 adds 's
// and 8 adds an apostrophe. For the key "smith", 7 gives "Smith's" and 10 gives "SMITH'".
std::string expandSpelling(std::string_view stored, std::string_view key) {
    if (stored.size() != 1 || static_cast<unsigned char>(stored[0]) >= 16) return std::string(stored);
    const unsigned code = static_cast<unsigned char>(stored[0]);
    std::string out(key);
    switch (code & 3) {
        case 2:
            for (char& c : out)
                if (isAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
            break;
        case 3:
            if (!out.empty() && isAsciiLower(out[0])) out[0] = static_cast<char>(out[0] - 'a' + 'A');
            break;
        default:
            break;
    }
    if (code & 4)
        out += "'s";
    else if (code & 8)
        out += "'";
    return out;
}

// The inverse of expandSpelling: finds the code that rebuilds a spelling from its lower-case key,
// or 0 when none does and the spelling has to be stored in full. "Smith's" gives 3 | 4 = 7, and
// "McCoy" gives 0.
unsigned char caseCodeOf(std::string_view spelling) {
    std::string rest(spelling);
    unsigned ending = 0;
    if (rest.size() >= 2 && rest.back() == '\'') {
        ending = 8;
        rest.pop_back();
    } else if (rest.size() >= 3 && rest.compare(rest.size() - 2, 2, "'s") == 0) {
        ending = 4;
        rest.resize(rest.size() - 2);
    } else if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "'S") == 0) {
        // expandSpelling can add just the lower-case ending, so "SMITH'S" has no code.
        return 0;
    }
    if (rest.empty()) return 0;
    const std::string lower = asciiLower(rest);
    std::string capitalised = lower;
    if (isAsciiLower(capitalised[0])) capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    std::string upper = lower;
    for (char& c : upper)
        if (isAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
    // The order decides ties: a text without letters, such as "42", fits all three and takes 1,
    // and "A" takes 3 before 2. The expansion is the same either way.
    if (rest == lower) return static_cast<unsigned char>(1 | ending);
    if (rest == capitalised) return static_cast<unsigned char>(3 | ending);
    if (rest == upper) return static_cast<unsigned char>(2 | ending);
    return 0;
}

// Rebuilds corrections from pieces of the misspelling: n leading bytes, m literal bytes, then k
// trailing bytes. For "recieve", n = 3, the literal "ei" and k = 2 give "receive". Returns the
// position after the last correction, or npos on damage, in which case corrections found earlier
// stay in the vector.
std::size_t decodeCorrections(std::string_view data, std::size_t pos, std::string_view misspelling,
                              std::vector<std::string>& corrections) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    while (pos < data.size()) {
        if (pos + 2 > data.size()) return std::string_view::npos;
        const std::size_t n = at(pos);
        const std::size_t m = at(pos + 1);
        pos += 2;
        if (n > misspelling.size()) return std::string_view::npos;
        std::string correction(misspelling.substr(0, n));
        // An m of 0xFF means the correction is just the first n bytes, with neither literal nor k
        // after it.
        if (m != 0xFF) {
            // The extra 1 is for the k byte that follows the literal.
            if (pos + m + 1 > data.size()) return std::string_view::npos;
            correction.append(data.substr(pos, m));
            pos += m;
            const std::size_t k = at(pos++);
            if (k > misspelling.size()) return std::string_view::npos;
            correction.append(misspelling.substr(misspelling.size() - k));
        }
        if (correction.size() > kMaxCorrectionBytes) return std::string_view::npos;
        // Corrections past the fourth are still parsed, so that the returned position is right,
        // but they are dropped.
        if (corrections.size() < 4) corrections.push_back(std::move(correction));
        // A zero byte after a correction announces another one; any other byte ends the list and
        // is left for the caller.
        if (pos < data.size() && at(pos) == 0) {
            ++pos;
            continue;
        }
        break;
    }
    return pos;
}

// Writes at most four corrections in the form decodeCorrections reads. Counts go out as single
// bytes, so the strings must be short enough for them, with literals below 255 bytes.
std::string encodeCorrections(std::string_view misspelling, const std::vector<std::string>& corrections) {
    std::string out;
    for (std::size_t c = 0; c < corrections.size() && c < 4; ++c) {
        const std::string& correction = corrections[c];
        std::size_t n = 0;
        while (n < misspelling.size() && n < correction.size() && misspelling[n] == correction[n]) ++n;
        std::size_t k = 0;
        // The common ending is counted only in what the common beginning left over, so the two
        // never overlap. From "aa" to "aaa", n is 2, k is 0 and the literal is "a".
        while (k < misspelling.size() - n && k < correction.size() - n &&
               misspelling[misspelling.size() - 1 - k] == correction[correction.size() - 1 - k])
            ++k;
        if (c > 0) out += '\0';
        out += static_cast<char>(n);
        const std::string literal = correction.substr(n, correction.size() - n - k);
        // The correction is a beginning of the misspelling, as with "catt" and "cat": it is
        // written as 3 and 0xFF.
        if (literal.empty() && k == 0) {
            out += static_cast<char>(0xFF);
            continue;
        }
        out += static_cast<char>(literal.size());
        out += literal;
        out += static_cast<char>(k);
    }
    return out;
}

// Splits a record's area into entries. Each begins with a spelling that runs to a mark, and the
// mark, with the byte after it for kMarkFE and kMarkFC, tells the kind and how to read the rest.
// An entry that runs past the area makes the whole result kCodeReadWrite, though earlier entries
// stay in the vector.
int decodeEntries(std::string_view area, std::string_view key, std::vector<SpellEntry>& entries) {
    entries.clear();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(area[i]); };
    std::size_t pos = 0;
    const std::string normalisedKey = spellKeyOf(key);
    while (pos < area.size()) {
        SpellEntry entry;
        std::size_t start = pos;
        while (pos < area.size() && at(pos) != kMarkFE && at(pos) != kMarkFC && at(pos) != kRecordEnd) ++pos;
        if (pos >= area.size()) return kCodeReadWrite;
        // An overlong spelling is cut to the limit, while pos has already gone past all of it.
        std::string_view stored = area.substr(start, std::min<std::size_t>(pos - start, kMaxSpellingBytes));
        if (stored.empty()) return kCodeReadWrite;
        entry.spelling = expandSpelling(stored, normalisedKey);
        const unsigned char marker = at(pos++);
        // Reads phrase items until kRecordEnd stands where a length is expected. An item is a
        // length byte, a tag, scrambled text closed by kListEnd, and optional corrections.
        auto readItems = [&]() -> bool {
            while (true) {
                if (pos >= area.size()) return false;
                const std::size_t length = at(pos);
                if (length == kRecordEnd) {
                    ++pos;
                    return true;
                }
                // Two bytes are the least an item can have: its tag and the mark that closes the
                // text.
                if (pos + 1 + length > area.size() || length < 2) return false;
                std::string_view item = area.substr(pos + 1, length);
                pos += 1 + length;
                PhraseItem phrase;
                phrase.tag = static_cast<unsigned char>(item[0]);
                const std::size_t textEnd = item.find(static_cast<char>(kListEnd), 1);
                if (textEnd == std::string_view::npos) return false;
                phrase.text = unscramblePhraseText(item.substr(1, textEnd - 1));
                // The counts in a phrase's corrections refer to the whole phrase, so the spelling
                // and a space go in front: "in" and "spite off" are decoded against "in spite
                // off".
                const std::string phraseText = entry.spelling + " " + phrase.text;
                if (textEnd + 1 < item.size() &&
                    decodeCorrections(item, textEnd + 1, phraseText, phrase.corrections) == std::string_view::npos)
                    return false;
                entry.items.push_back(std::move(phrase));
            }
        };
        if (marker == kRecordEnd) {
            entry.kind = kEntryValid;
            // No entry can begin with this mark, as an empty spelling is refused, so here it must
            // belong to the entry just read.
            if (pos < area.size() && at(pos) == kMarkFC) {
                ++pos;
                entry.kind = kEntryValidWithItems;
                if (!readItems()) return kCodeReadWrite;
            }
        } else if (marker == kMarkFE) {
            if (pos >= area.size()) return kCodeReadWrite;
            const unsigned char what = at(pos++);
            // Both kinds carry a list of other spellings divided by NULs. Empty pieces are skipped
            // and at most four are kept.
            if (what == 0x01 || what == 0x02) {
                entry.kind = what;
                const std::size_t end = area.find(static_cast<char>(kRecordEnd), pos);
                if (end == std::string_view::npos) return kCodeReadWrite;
                std::string_view list = area.substr(pos, end - pos);
                std::size_t from = 0;
                while (from <= list.size() && entry.others.size() < 4) {
                    const std::size_t zero = std::min(list.find('\0', from), list.size());
                    if (zero > from)
                        entry.others.emplace_back(
                            list.substr(from, std::min<std::size_t>(zero - from, kMaxCorrectionBytes)));
                    // When no NUL is left, zero equals the list's size, so this step passes the
                    // end and stops the loop.
                    from = zero + 1;
                }
                pos = end + 1;
            } else {
                // The kind is fully given by this byte; anything up to the end mark is skipped.
                entry.kind = what == 0x10 ? kEntryUserValid : what == 0x20 ? kEntryUserInvalid : kEntryValid;
                const std::size_t end = area.find(static_cast<char>(kRecordEnd), pos);
                if (end == std::string_view::npos) return kCodeReadWrite;
                pos = end + 1;
            }
        } else {  // 0xFC
            if (pos >= area.size()) return kCodeReadWrite;
            const unsigned char what = at(pos++);
            if (what == 0x41) {
                entry.kind = kEntryMisspelling;
                if (pos >= area.size()) return kCodeReadWrite;
                entry.tag = at(pos++);
                const std::size_t after = decodeCorrections(area, pos, entry.spelling, entry.others);
                if (after == std::string_view::npos) return kCodeReadWrite;
                // The search starts after the corrections, because one of their count bytes could
                // have the value of the end mark.
                const std::size_t end = area.find(static_cast<char>(kRecordEnd), after);
                if (end == std::string_view::npos) return kCodeReadWrite;
                pos = end + 1;
            } else if (what == 0x42) {
                entry.kind = kEntryPhraseOnly;
                if (!readItems()) return kCodeReadWrite;
            } else {
                // An unknown byte is read as a valid word and its data is skipped up to the end
                // mark.
                entry.kind = kEntryValid;
                const std::size_t end = area.find(static_cast<char>(kRecordEnd), pos);
                if (end == std::string_view::npos) return kCodeReadWrite;
                pos = end + 1;
            }
        }
        entries.push_back(std::move(entry));
    }
    return kCodeOk;
}

// Reads the replacement and ignore lists into plain strings of NUL-ended entries. A closed
// dictionary or one of another format gives empty lists and kCodeOk. If the second list is
// damaged, the first one is already filled in.
int SpellDictionary::loadWordLists(StoredWordLists& lists) const {
    lists = StoredWordLists();
    if (!open_ || format_ != 2) return kCodeOk;
    const std::size_t size = bytes_.size();
    if (listDirectoryOffset_ > size || kListDirectorySize > size - listDirectoryOffset_) return kCodeReadWrite;
    const unsigned char* dir = bytesOf(bytes_) + listDirectoryOffset_;
    const std::size_t offsetA = readU32(dir), offsetB = readU32(dir + 8);
    const std::size_t sizeA = readU32(dir + 16), sizeB = readU32(dir + 24);
    const std::size_t countA = readU32(dir + 32), countB = readU16(dir + 36);
    auto readList = [&](std::size_t offset, std::size_t listSize, std::size_t capacity, std::size_t count, bool pairs,
                        std::string& out) -> bool {
        // An empty list is accepted without looking at its offset or size.
        if (count == 0) return true;
        // The stored size must be the full fixed capacity, however few entries are in use.
        if (listSize != capacity || offset > size || listSize > size - offset) return false;
        std::string raw(bytes_.substr(offset, listSize));
        unscrambleUnits(reinterpret_cast<unsigned char*>(raw.data()), raw.size());
        // Keep exactly `count` whole entries; a list that does not hold them is damaged.
        std::size_t pos = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t nul = raw.find('\0', pos);
            if (nul == std::string::npos) return false;
            // Each replacement needs kMarkFE before its NUL. For "teh", the mark and "the", the
            // mark is at 3 and the NUL at 7, so the next entry starts at 8. A missing mark gives
            // npos, which is never below nul.
            if (pairs && raw.find(static_cast<char>(kMarkFE), pos) >= nul) return false;
            pos = nul + 1;
        }
        // Drops the padding after the last counted entry.
        out.assign(raw, 0, pos);
        return true;
    };
    if (!readList(offsetA, sizeA, kListASize, countA, true, lists.replacements)) return kCodeReadWrite;
    if (!readList(offsetB, sizeB, kListBSize, countB, false, lists.ignores)) return kCodeReadWrite;
    return kCodeOk;
}

// Replaces both lists in their fixed areas, so the image keeps its size and its other offsets.
// Needs a format 2 dictionary open for update, and entries in the form loadWordLists returns, each
// ended by a NUL.
int SpellDictionary::writeWordLists(const StoredWordLists& lists) {
    if (!open_ || format_ != 2 || mode_ != Mode::update) return kCodeNotUpdatable;
    if (lists.replacements.size() > kListASize || lists.ignores.size() > kListBSize) return kCodeReadWrite;
    const std::size_t size = bytes_.size();
    if (listDirectoryOffset_ > size || kListDirectorySize > size - listDirectoryOffset_) return kCodeReadWrite;
    // The changes go into a copy, so any later failure leaves the open dictionary as it was.
    std::string image(bytes_);
    unsigned char* b = reinterpret_cast<unsigned char*>(image.data());
    unsigned char* dir = b + listDirectoryOffset_;
    const std::size_t offsetA = readU32(dir), offsetB = readU32(dir + 8);
    // Both areas are checked at full capacity before the first byte is written.
    if (offsetA > size || kListASize > size - offsetA || offsetB > size || kListBSize > size - offsetB)
        return kCodeReadWrite;
    std::string a(kListASize, '\0'), ignores(kListBSize, '\0');
    std::copy(lists.replacements.begin(), lists.replacements.end(), a.begin());
    std::copy(lists.ignores.begin(), lists.ignores.end(), ignores.begin());
    // The zero padding is scrambled along with the entries, because readList unscrambles the whole
    // area at once.
    scrambleUnits(reinterpret_cast<unsigned char*>(a.data()), a.size());
    scrambleUnits(reinterpret_cast<unsigned char*>(ignores.data()), ignores.size());
    std::copy(a.begin(), a.end(), image.begin() + static_cast<long>(offsetA));
    std::copy(ignores.begin(), ignores.end(), image.begin() + static_cast<long>(offsetB));
    writeU32(dir + 16, kListASize);
    writeU32(dir + 24, kListBSize);
    // Entries are counted by their NULs, and readList expects to find exactly that many.
    writeU32(dir + 32, static_cast<uint32_t>(std::count(lists.replacements.begin(), lists.replacements.end(), '\0')));
    writeU16(dir + 36, static_cast<uint16_t>(std::count(lists.ignores.begin(), lists.ignores.end(), '\0')));
    if (path_.empty()) {
        image_ = std::move(image);
        bytes_ = image_;
        generation_ = nextGeneration();
        return kCodeOk;
    }
    ferro::platform::FileResult written = ferro::platform::writeFileAtomic(path_, image);
    // The file comes before the members: if writing fails, image_, bytes_ and the generation still
    // describe the old contents.
    if (!written) return written.errorCode == ENOSPC ? kCodeDiskFull : kCodeReadWrite;
    image_ = std::move(image);
    // The move leaves the old view pointing at a buffer image_ no longer owns, so it is set anew.
    // load need not run again, since the code table, index and block directory are not what is
    // rewritten here.
    bytes_ = image_;
    generation_ = nextGeneration();
    return kCodeOk;
}

}  // namespace zmprf::spell
