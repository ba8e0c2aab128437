/*
 * Turns word entries into the bytes of a spelling dictionary. The entries gathered by add wait in
 * records_ under their key; build encodes the entries of each key into one record, cuts the
 * records into blocks, has BlockBuilder make a trie and a heap for each, and fills in the header,
 * layout, key index and directory around them. write runs build first and touches the disk only
 * when that succeeds. newUserDictionaryImage stands apart from this path and lays out an empty
 * dictionary whose blocks have room to grow.
 */
#include "engine/spell/spell_dictionary_writer.h"

#include <algorithm>
#include <cstring>

#include "engine/spell/spell_format.h"
#include "engine/spell/spell_text.h"
#include "platform/file_seal.h"
#include "platform/fs.h"

namespace zmprf::spell {

namespace {

unsigned char* ubytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Refuses the bytes that have a meaning of their own inside a record: the four marks and
// everything below 0x20. That range covers the NUL that separates words and the case codes below
// 16, so a spelling stored in full cannot be taken for a case code.
bool validStoredBytes(std::string_view text) {
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == kMarkFC || b == kRecordEnd || b == kMarkFE || b == kListEnd || b < 0x20) return false;
    }
    return true;
}

// Stored form of a spelling under its key: one case code byte when it expands back to the spelling.
std::string storedSpelling(const std::string& spelling, const std::string& key) {
    const unsigned char code = caseCodeOf(spelling);
    // The code is used only when expanding it gives back the exact spelling, since the key may not
    // hold all that the spelling does. Otherwise the spelling goes out in full.
    if (code != 0 && expandSpelling(std::string(1, static_cast<char>(code)), key) == spelling)
        return std::string(1, static_cast<char>(code));
    return spelling;
}

// Appends the phrase items and the closing kRecordEnd. The items are taken by value because they
// are sorted here. On failure out keeps the items already appended, so the caller has to drop it.
// An empty list gives just the end mark.
bool encodeItems(const std::string& spelling, std::vector<PhraseItem> items, std::string& out, std::string& error) {
    std::sort(items.begin(), items.end(),
              [](const PhraseItem& a, const PhraseItem& b) { return compareIgnoringCase(a.text, b.text) < 0; });
    for (const PhraseItem& item : items) {
        std::string body;
        body += static_cast<char>(item.tag);
        body += scramblePhraseText(item.text);
        body += static_cast<char>(kListEnd);
        // Corrections are compressed against the whole phrase, not the item alone: for the
        // spelling "in" and the item "regard" the base is "in regard". A reader has to rebuild the
        // same string to expand them.
        body += encodeCorrections(spelling + " " + item.text, item.corrections);
        // The size goes out as a single byte in front of the body, and at that place kRecordEnd
        // ends the list, so a body has to stay shorter than that value. The text is checked in its
        // plain form, before scrambling.
        if (body.size() >= kRecordEnd || item.text.empty() || !validStoredBytes(item.text)) {
            error = "phrase item too long or malformed: " + spelling + " " + item.text;
            return false;
        }
        out += static_cast<char>(body.size());
        out += body;
    }
    out += static_cast<char>(kRecordEnd);
    return true;
}

// Appends one entry to the entry area of a record: the stored spelling, then marks that tell the
// kind, then kRecordEnd. Entries of the same key follow each other without a count, so each has to
// end itself. After a false return out may hold half an entry.
bool encodeEntry(const NewEntry& entry, const std::string& key, std::string& out, std::string& error) {
    out += storedSpelling(entry.spelling, key);
    switch (entry.kind) {
        case kEntryValid:
            out += static_cast<char>(kRecordEnd);
            break;
        case kEntryValidWithItems:
            // The spelling is closed as for a plain valid word, and kMarkFC then announces the
            // items. No next entry can be mistaken for this, because validStoredBytes keeps that
            // mark out of spellings.
            out += static_cast<char>(kRecordEnd);
            out += static_cast<char>(kMarkFC);
            return encodeItems(entry.spelling, entry.items, out, error);
        case kEntryAmerican:
        case kEntryBritish:
            out += static_cast<char>(kMarkFE);
            out += static_cast<char>(entry.kind);
            // NUL stands between the words but not after the last, where kRecordEnd follows. At
            // most four are stored; further ones are dropped without an error.
            for (std::size_t i = 0; i < entry.others.size() && i < 4; ++i) {
                if (i > 0) out += '\0';
                out += entry.others[i];
            }
            out += static_cast<char>(kRecordEnd);
            break;
        case kEntryUserValid:
        case kEntryUserInvalid:
            out += static_cast<char>(kMarkFE);
            out += static_cast<char>(entry.kind == kEntryUserValid ? 0x10 : 0x20);
            out += static_cast<char>(kRecordEnd);
            break;
        case kEntryMisspelling:
            out += static_cast<char>(kMarkFC);
            out += static_cast<char>(0x41);
            out += static_cast<char>(entry.tag);
            out += encodeCorrections(entry.spelling, entry.others);
            out += static_cast<char>(kRecordEnd);
            break;
        case kEntryPhraseOnly:
            out += static_cast<char>(kMarkFC);
            out += static_cast<char>(0x42);
            return encodeItems(entry.spelling, entry.items, out, error);
        default:
            error = "unknown entry kind for " + entry.spelling;
            return false;
    }
    return true;
}

using KeyRecord = BlockRecord;

// The two parts of a block as they lie in the file, the trie directly before the heap. The trie's
// first four bytes hold its highest slot number and the heap size, and each slot from 1 on takes
// four more.
struct BuiltBlock {
    std::string trie;
    std::string heap;
};

// Builds the double-array trie and the heap of one block; false when it does not fit.
class BlockBuilder {
public:
    // Takes the records from `from` up to, not including, `to`. The records are kept by reference
    // and the code table by pointer, so both must outlive the builder.
    explicit BlockBuilder(const std::vector<KeyRecord>& records, std::size_t from, std::size_t to,
                          const std::array<uint16_t, 256>& codes = defaultCodeTable())
        : records_(records), from_(from), to_(to), codes_(&codes) {}

    bool build(BuiltBlock& out) {
        base_.assign(kMaxTrieSlots + 1, 0);
        check_.assign(kMaxTrieSlots + 1, 0);
        used_.assign(kMaxTrieSlots + 1, false);
        // Slot 0 is the place of the block's header and slot 1 is the root, so neither may be
        // given to a child.
        used_[0] = used_[1] = true;
        // The free slots 2..1535 as a doubly linked list between the sentinels 0 and 1536.
        freeNext_.assign(kMaxTrieSlots + 2, 0);
        freePrev_.assign(kMaxTrieSlots + 2, 0);
        freeNext_[0] = 2;
        for (std::size_t t = 2; t <= kMaxTrieSlots; ++t) {
            freePrev_[t] = static_cast<uint16_t>(t == 2 ? 0 : t - 1);
            freeNext_[t] = static_cast<uint16_t>(t + 1);
        }
        freePrev_[kMaxTrieSlots + 1] = static_cast<uint16_t>(kMaxTrieSlots);
        n_ = 1;
        // A filler byte keeps offset 0 free. The first record then lies at offset 1 and its leaf
        // gets base -1, so a leaf's base is always below zero and can be told from that of an
        // inner node.
        heap_.assign(1, static_cast<char>(0xFE));
        base_[1] = 1;
        if (from_ < to_ && !place(1, from_, to_, 0)) return false;
        // The trie and the heap share the space of one block, so their sum is checked as well as
        // the heap alone. With highest slot 5 the trie takes 4 * 6 = 24 bytes.
        if (heap_.size() > kHeapCapacity || 4 * (n_ + 1) + heap_.size() > kMaxBlockUsed) return false;
        out.trie.assign(4 * (n_ + 1), '\0');
        unsigned char* t = ubytes(out.trie);
        writeU16(t, static_cast<uint16_t>(n_));
        writeU16(t + 2, static_cast<uint16_t>(heap_.size()));
        for (std::size_t s = 1; s <= n_; ++s) {
            writeU16(t + 4 * s, static_cast<uint16_t>(base_[s]));
            writeU16(t + 4 * s + 2, static_cast<uint16_t>(check_[s]));
        }
        out.heap = heap_;
        return true;
    }

private:
    // Past its last byte a key yields kKeyEnd, which makes the end a branch of its own: at depth 3
    // "car" gives kKeyEnd while "cart" gives t.
    unsigned char labelAt(std::size_t record, std::size_t depth) const {
        const std::string& key = records_[record].key;
        return depth < key.size() ? static_cast<unsigned char>(key[depth]) : kKeyEnd;
    }

    // Places the children of node s for records lo up to hi, which agree in their first depth
    // bytes, and goes down into each group. The range must not be empty and the keys must be
    // distinct: two equal keys would never part and would use up slots until the block fails to
    // fit.
    bool place(std::size_t s, std::size_t lo, std::size_t hi, std::size_t depth) {
        // Groups of equal labels (the records are sorted, so each group is contiguous).
        std::vector<std::pair<unsigned char, std::pair<std::size_t, std::size_t>>> groups;
        for (std::size_t i = lo; i < hi;) {
            const unsigned char label = labelAt(i, depth);
            std::size_t j = i + 1;
            while (j < hi && labelAt(j, depth) == label) ++j;
            groups.push_back({label, {i, j}});
            i = j;
        }
        // The first group's slot runs over the free slots only; the other groups must be free too.
        const int code0 = (*codes_)[groups[0].first];
        int b = -1;
        // Each free slot is tried as the place of the first group, which fixes the base. With
        // codes 5 and 9, slots 2 to 5 give a base below 1 and are passed over; slot 6 gives base
        // 1, and slot 10 must then be free as well.
        for (std::size_t f = freeNext_[0]; f <= kMaxTrieSlots; f = freeNext_[f]) {
            const int candidate = static_cast<int>(f) - code0;
            if (candidate < 1) continue;
            bool fits = true;
            for (std::size_t g = 1; g < groups.size(); ++g) {
                const std::size_t t = static_cast<std::size_t>(candidate) + (*codes_)[groups[g].first];
                // The range test has to come first, as used_ ends at kMaxTrieSlots.
                if (t > kMaxTrieSlots || used_[t]) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                b = candidate;
                break;
            }
        }
        if (b < 0) return false;
        base_[s] = static_cast<int16_t>(b);
        // All children are claimed before any is filled. The recursion below takes free slots too,
        // and would otherwise settle in one that a later sibling needs under the base just chosen.
        for (const auto& group : groups) {
            const std::size_t t = static_cast<std::size_t>(b) + (*codes_)[group.first];
            used_[t] = true;
            // Unlinks the slot from the free list. The sentinels at both ends give every free slot
            // two neighbours, so no end case is needed.
            freeNext_[freePrev_[t]] = freeNext_[t];
            freePrev_[freeNext_[t]] = freePrev_[t];
            check_[t] = static_cast<uint16_t>(s);
            n_ = std::max(n_, t);
        }
        for (const auto& group : groups) {
            const std::size_t t = static_cast<std::size_t>(b) + (*codes_)[group.first];
            const auto [gLo, gHi] = group.second;
            // A group with one record becomes a leaf at once, and the rest of its key moves to the
            // heap instead of taking a slot for each byte.
            if (gHi - gLo == 1) {
                if (!writeLeaf(t, gLo, depth, group.first)) return false;
            } else {
                base_[t] = 1;  // replaced by place()
                if (!place(t, gLo, gHi, depth + 1)) return false;
            }
        }
        return true;
    }

    // Appends the record to the heap and points slot t at it by the negated offset. False means
    // that the tail, the record or the heap would grow past its limit.
    bool writeLeaf(std::size_t t, std::size_t record, std::size_t depth, unsigned char label) {
        const KeyRecord& r = records_[record];
        std::string rest;
        // The low four bits carry the length of extra, so extra must not exceed 15 bytes. Of the
        // record's own flags only the bits in 0xB0 pass.
        unsigned char flags = static_cast<unsigned char>((r.flags & 0xB0) | (r.extra.size() & 0x0F));
        // A key that ended on the path has no tail. Otherwise the bytes after this label are
        // stored: "cat" made a leaf at depth 0 keeps "at" and the terminator, which a lookup must
        // still compare.
        if (label != kKeyEnd) {
            rest = r.key.substr(depth + 1);
            if (rest.size() > kMaxTailBytes) return false;
            rest += static_cast<char>(kKeyEnd);
            flags |= kFlagTail;
        }
        // Counts what follows the two length bytes: flags, extra, tail, entries and end mark. With
        // no extra, a tail of 3 and entries of 2 bytes that is 1 + 0 + 3 + 2 + 1 = 7, and the
        // record takes 9 bytes of heap.
        const std::size_t restLength = 1 + r.extra.size() + rest.size() + r.entries.size() + 1;
        if (restLength > kMaxRecordRest) return false;
        const std::size_t offset = heap_.size();
        if (offset + 2 + restLength > kHeapCapacity) return false;
        char length[2];
        writeU16(reinterpret_cast<unsigned char*>(length), static_cast<uint16_t>(restLength));
        heap_.append(length, 2);
        heap_ += static_cast<char>(flags);
        heap_ += r.extra;
        heap_ += rest;
        heap_ += r.entries;
        heap_ += static_cast<char>(kRecordEnd);
        base_[t] = static_cast<int16_t>(-static_cast<int>(offset));
        return true;
    }

    const std::vector<KeyRecord>& records_;
    std::size_t from_, to_;
    const std::array<uint16_t, 256>* codes_;
    // For an inner node the number to which a child's code is added to find its slot; for a leaf
    // the negated heap offset.
    std::vector<int16_t> base_;
    // The parent slot of each placed slot. It tells a real child from a slot that belongs to
    // another node.
    std::vector<uint16_t> check_;
    std::vector<bool> used_;
    std::size_t n_ = 1;
    std::vector<uint16_t> freeNext_, freePrev_;
    std::string heap_;
};

std::string prefix8(const std::string& key) { return key.substr(0, kKeyIndexWidth); }

void writeHeader(std::string& image, std::string_view id, bool keyword, std::string_view title) {
    unsigned char* b = ubytes(image);
    std::memcpy(b, "DSS", 3);
    std::memcpy(b + 8, id.data(), id.size());
    if (keyword) b[15] = 0x7F;
    writeU16(b + 18, kVersionFormat2);
    b[20] = 1;
    b[31] = 1;
    const unsigned char date[4] = {0x19, 0x89, 0x02, 0x22};
    std::memcpy(b + 60, date, 4);
    // Cutting the title at 63 bytes leaves a zero after it, provided the image was zeroed
    // beforehand, as both callers do.
    std::memcpy(b + 64, title.data(), std::min<std::size_t>(title.size(), 63));
}

void writeLayout(std::string& image, std::size_t blockCount) {
    unsigned char* l = ubytes(image) + kLayoutOffset;
    // Eight area offsets followed by the eight sizes in the same order. The size of the data area,
    // which varies, is left 0.
    const uint32_t offsets[] = {kLayoutOffset,   kListDirectoryOffset,  kCharSetOffset,  kCodeTableOffset,
                                kKeyIndexOffset, kBlockDirectoryOffset, kReservedOffset, kDataStart,
                                kLayoutSize,     kListDirectorySize,    kCharSetSize,    kCodeTableSize,
                                kKeyIndexSize,   kBlockDirectorySize,   kReservedSize,   0};
    for (int i = 0; i < 16; ++i) writeU32(l + 4 * i, offsets[i]);
    const uint16_t words[] = {1, 0, 1, 60, 2, 256, 64, 16, 8, 16, 512, 6144, 8192, 256, 256, 0, 2, 2048, 8, 0};
    for (int i = 0; i < 20; ++i) writeU16(l + 64 + 2 * i, words[i]);
    l[104] = kKeyEnd;
    l[105] = kRecordEnd;
    l[106] = kMarkFE;
    l[107] = kListEnd;
    writeU16(l + 112, 0);
    writeU16(l + 114, static_cast<uint16_t>(blockCount));
}

// Expects a zeroed image and index keys no longer than kKeyIndexWidth; a longer one would run into
// its neighbour. Shorter keys stay padded with zeros.
void writeFixedAreas(std::string& image, const std::vector<std::string>& indexKeys) {
    unsigned char* b = ubytes(image);
    // Word-list directory.
    unsigned char* d = b + kListDirectoryOffset;
    writeU32(d, kListAOffset);
    writeU32(d + 4, kListReservedOffset);
    writeU32(d + 8, kListBOffset);
    writeU32(d + 16, kListASize);
    writeU32(d + 20, kListReservedSize);
    writeU32(d + 24, kListBSize);
    d[39] = 0xFF;
    std::memcpy(b + kCharSetOffset, kDefaultCharSet.data(), kDefaultCharSet.size());
    const auto& codes = defaultCodeTable();
    for (std::size_t i = 0; i < 256; ++i) writeU16(b + kCodeTableOffset + 2 * i, codes[i]);
    for (std::size_t i = 0; i < indexKeys.size(); ++i)
        std::memcpy(b + kKeyIndexOffset + kKeyIndexWidth * i, indexKeys[i].data(), indexKeys[i].size());
    // Scrambling works in place on the whole area, so it has to come after the last key is copied
    // and run once only.
    scrambleUnits(b + kKeyIndexOffset, kKeyIndexSize);
    // Empty word lists, scrambled like filled ones.
    scrambleUnits(b + kListAOffset, kListASize);
    scrambleUnits(b + kListBOffset, kListBSize);
}

void writeDirectoryEntry(std::string& image, std::size_t i, uint32_t offset, uint16_t a, uint16_t heap,
                         uint32_t freeBytes, uint16_t next, uint16_t counter) {
    unsigned char* e = ubytes(image) + kBlockDirectoryOffset + kDirectoryWidth * i;
    writeU32(e, offset);
    writeU16(e + 4, a);
    writeU16(e + 6, heap);
    writeU32(e + 8, freeBytes);
    writeU16(e + 12, next);
    writeU16(e + 14, counter);
}

}  // namespace

// Packs all the given records into one block, with the code table of the caller. The records must
// be sorted by key. When they do not fit, trie and heap are left as they were.
bool buildBlock(const std::vector<BlockRecord>& records, const std::array<uint16_t, 256>& codes, std::string& trie,
                std::string& heap) {
    BuiltBlock built;
    if (!BlockBuilder(records, 0, records.size(), codes).build(built)) return false;
    trie = std::move(built.trie);
    heap = std::move(built.heap);
    return true;
}

std::string storedSpellingOf(const std::string& spelling) { return storedSpelling(spelling, spellKeyOf(spelling)); }

bool SpellDictionaryWriter::add(const NewEntry& entry, std::string& error) {
    if (entry.spelling.empty() || entry.spelling.size() > kMaxSpellingBytes || !validStoredBytes(entry.spelling)) {
        error = "spelling not storable: " + entry.spelling;
        return false;
    }
    // Checked for every kind, even one that stores no corrections. Phrase items are not looked at
    // here; a bad one makes build fail later.
    for (const std::string& other : entry.others) {
        if (other.empty() || other.size() > kMaxCorrectionBytes || !validStoredBytes(other)) {
            error = "correction not storable: " + entry.spelling + " -> " + other;
            return false;
        }
    }
    const std::string key = spellKeyOf(entry.spelling);
    // A leaf near the root can leave almost the whole key as its tail, so keeping the key within
    // the tail limit means that writeLeaf cannot refuse it for that.
    if (key.empty() || key.size() > kMaxTailBytes) {
        error = "key not storable: " + entry.spelling;
        return false;
    }
    auto& list = records_[key];
    // A repeated spelling of the same kind counts as success and the first entry stays; the tag,
    // corrections and items of the later one are not merged in.
    for (const NewEntry& existing : list)
        if (existing.spelling == entry.spelling && existing.kind == entry.kind) return true;
    list.push_back(entry);
    return true;
}

bool SpellDictionaryWriter::build(std::string& image, std::string& error) const {
    std::vector<KeyRecord> records;
    records.reserve(records_.size());
    for (const auto& [key, entries] : records_) {
        KeyRecord record{key, 0, {}, {}};
        for (const NewEntry& entry : entries) {
            if (!encodeEntry(entry, key, record.entries, error)) return false;
            if (entry.kind == kEntryUserValid) record.flags |= kFlagUserValid;
            if (entry.kind == kEntryUserInvalid) record.flags |= kFlagUserInvalid;
        }
        records.push_back(std::move(record));
    }
    // Cut the sorted keys into blocks: as many keys as fit, ending where the eight-byte index prefix
    // changes so that every key falls into the block that holds it.
    std::vector<std::size_t> splits;  // block ends allowed: the eight-byte index prefix changes there
    // For the keys internal, internals and internet the ends are 2 and 3, because the first two
    // share their prefix and may not be parted.
    for (std::size_t e = 1; e <= records.size(); ++e)
        if (e == records.size() || prefix8(records[e - 1].key) != prefix8(records[e].key)) splits.push_back(e);
    std::vector<BuiltBlock> blocks;
    std::vector<std::string> indexKeys;
    std::size_t from = 0, firstSplit = 0;
    // Runs once even without records, so that an empty dictionary still has one block.
    do {
        if (blocks.size() >= kMaxBlocks) {
            error = "the words need more than 511 blocks";
            return false;
        }
        BuiltBlock best;
        std::size_t bestEnd = from;
        if (records.empty()) {
            BlockBuilder(records, 0, 0).build(best);
        } else {
            // The largest split point whose block still fits, by halving over the split points.
            std::size_t lo = firstSplit, hi = splits.size();
            // Halving takes it that a range fails to fit once a shorter one has failed. With five
            // split points it tries index 2 (fits), 4 (fails) and 3 (fits) and keeps 3. What is
            // kept in best has really been built.
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                BuiltBlock attempt;
                if (BlockBuilder(records, from, splits[mid]).build(attempt)) {
                    best = std::move(attempt);
                    bestEnd = splits[mid];
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            // When every attempt failed, the last one was the smallest range allowed, so no
            // smaller cut is left to try.
            if (bestEnd == from) {
                error = "the words of one index prefix do not fit one block: " + records[from].key;
                return false;
            }
            while (firstSplit < splits.size() && splits[firstSplit] <= bestEnd) ++firstSplit;
        }
        // Later blocks are indexed by the prefix of their first key. The first gets a blank one,
        // so that a key sorting before all records still falls into a block.
        indexKeys.push_back(blocks.empty() ? std::string() : prefix8(records[from].key));
        blocks.push_back(std::move(best));
        from = bestEnd;
    } while (from < records.size());
    blocksUsed_ = blocks.size();

    std::size_t total = kDataStart;
    for (const BuiltBlock& block : blocks) total += block.trie.size() + block.heap.size();
    image.assign(total, '\0');
    const std::string_view id = kind_ == DictionaryKind::english ? kEnglishId
                                : kind_ == DictionaryKind::names ? kNamesId
                                                                 : kUserId;
    writeHeader(image, id, false, title_);
    writeLayout(image, blocks.size());
    writeFixedAreas(image, indexKeys);
    std::size_t offset = kDataStart;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BuiltBlock& block = blocks[i];
        std::memcpy(ubytes(image) + offset, block.trie.data(), block.trie.size());
        std::memcpy(ubytes(image) + offset + block.trie.size(), block.heap.data(), block.heap.size());
        writeDirectoryEntry(image, i, static_cast<uint32_t>(offset), static_cast<uint16_t>(block.trie.size()),
                            static_cast<uint16_t>(block.heap.size()), 0, static_cast<uint16_t>(i + 1), 0);
        offset += block.trie.size() + block.heap.size();
    }
    // A closing entry marks the end of the data, so the directory takes one entry more than there
    // are blocks.
    writeDirectoryEntry(image, blocks.size(), static_cast<uint32_t>(offset), 0, 0, 0, 0xFFFF, 0xFFFF);
    // Sealing comes last because a change to the image afterwards would no longer agree with the
    // seal checked at open. User dictionaries get none.
    if (kind_ != DictionaryKind::user) ferro::platform::sealImage(image, kSealOffset);
    return true;
}

bool SpellDictionaryWriter::write(const std::string& path, std::string& error) const {
    std::string image;
    if (!build(image, error)) return false;
    ferro::platform::FileResult result = ferro::platform::writeFileAtomic(path, image);
    if (!result) {
        error = result.errorText;
        return false;
    }
    return true;
}

std::string newUserDictionaryImage(std::string_view title, bool protect) {
    constexpr std::size_t kBlocks = 27;
    std::string image(kDataStart + kNewBlockSize * kBlocks, '\0');
    writeHeader(image, kUserId, protect, title);
    writeLayout(image, kBlocks);
    // One block for each index key, 1 + 26 = 27, which has to match kBlocks. The key "cat" falls
    // into block 3, after those of "!", a and b.
    std::vector<std::string> keys{"!"};
    for (char c = 'a'; c <= 'z'; ++c) keys.emplace_back(1, c);
    writeFixedAreas(image, keys);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        const std::size_t offset = kDataStart + kNewBlockSize * i;
        unsigned char* block = ubytes(image) + offset;
        // The same bytes that BlockBuilder makes for no records: highest slot 1, heap size 1, root
        // base 1 and check 0, then the filler byte. That is 8 + 1 = 9 bytes, and the rest of the
        // block is entered as free.
        writeU16(block, 1);
        writeU16(block + 2, 1);
        writeU16(block + 4, 1);
        writeU16(block + 6, 0);
        block[8] = 0xFE;
        writeDirectoryEntry(image, i, static_cast<uint32_t>(offset), 8, 1, kNewBlockSize - 9,
                            static_cast<uint16_t>(i + 1), 0);
    }
    writeDirectoryEntry(image, kBlocks, static_cast<uint32_t>(image.size()), 0, 0, 0, 0xFFFF, 0xFFFF);
    return image;
}

}  // namespace zmprf::spell
