/*
 * Looks up the word of a clause in the co-occurrence dictionary and decodes the entries found.
 * ClauseQuery::run cuts the key out of the clause's reading and hands it to KyokiSearch::search,
 * which filters the engine's entries by feature bits and packs the fitting ones into one byte
 * buffer, with a record of offsets for each. KyokiEntry::parse later turns such a record into
 * keys, item lists, direct examples and synonym ids, and relationTo compares two parsed entries.
 * Entries keep pointers into the query, its buffer and its records, so they are valid only until
 * that query runs again.
 */
#include "engine/rules/homophone/kyoki_search.h"

#include <algorithm>
#include <cstring>

#include "engine/core/morph_engine.h"
#include "engine/dicstore/prf_add_info.h"

namespace zmprf {

namespace {

// Field sizes of the part-1 directory, in walking order: a key is 2 bytes, a list a count and items.
struct DirectoryField {
    uint16_t bit;
    int itemSize;  // 0: a two-byte key; -1: the rest of part 1
};
// The row order is the byte order of the fields in part 1, so moving a row shifts the start of the
// fields after it. kKeyField and kItemsField index into this table; rows 14 (the synonym ids) and
// 15 (the rest) belong to neither.
constexpr DirectoryField kDirectory[16] = {
    {0x80, 0},   {0x40, 3},   {0x20, 0},   {0x10, 3},   {0x08, 0},  {0x04, 8},  {0x02, 0},  {0x01, 8},
    {0x8000, 0}, {0x4000, 5}, {0x2000, 8}, {0x1000, 5}, {0x800, 0}, {0x400, 8}, {0x200, 2}, {0x100, -1},
};

// The variable-length count at `p` (one byte below 0x80, else two); false when it does not fit before `end`.
bool readCount(const uint8_t*& p, const uint8_t* end, uint32_t& count) {
    // The second byte counts in steps of 128: 0x85 0x02 gives 5 + 2 * 128 = 261. The largest count
    // is therefore 127 + 255 * 128 = 32767.
    if (p >= end) return false;
    const uint8_t b = *p++;
    if (b < 0x80) {
        count = b;
        return true;
    }
    if (p >= end) return false;
    count = (b & 0x7Fu) + 128u * *p++;
    return true;
}

// Walks one list of direct examples starting at `p` (a count byte, then items of a + b + 10 bytes).
bool walkExampleList(const uint8_t*& p, const uint8_t* end, KyokiEntry::List& list) {
    // On success `p` is left just behind the list, where the caller goes on reading. On false it
    // may stand in the middle of the list, and parse gives the entry up.
    if (p >= end) return false;
    list.count = *p++;
    list.begin = p;
    for (uint32_t i = 0; i < list.count; ++i) {
        // Each length byte is checked to lie inside the part before it is read. For a = 4 and b =
        // 2 the second length byte is at offset 6 and the item takes 16 bytes.
        if (end - p < 3) return false;
        const std::size_t a = p[1];
        if (static_cast<std::size_t>(end - p) < a + 3) return false;
        const std::size_t b = p[2 + a];
        const std::size_t length = a + b + 10;
        if (static_cast<std::size_t>(end - p) < length) return false;
        p += length;
    }
    list.end = p;
    return true;
}

}  // namespace

// Decides whether parse may add an id. Ids in two ranges are left out, duplicates are dropped, and
// the table stops at 16 ids, so later ones in the dictionary's order are lost.
bool SynonymTable::accepts(uint16_t id) const {
    if (!enabled) return false;
    if ((id >= 0x1000 && id <= 0x1FFF) || (id >= 0xA000 && id <= 0xAFFF)) return false;
    if (ids.size() >= 16) return false;
    return std::find(ids.begin(), ids.end(), id) == ids.end();
}

// The order of the tests matters: byte 31 = 0x42 gives class 1 though its low bits are set too.
// Bit 0x04 of byte 32 alone decides nothing and leaves the choice to byte 30.
int KyokiRecord::formClass() const {
    if (byte(31) > 3 || byte(32) > 7) return 1;
    if ((byte(31) & 3) != 0 || (byte(32) & 3) != 0) return 2;
    if ((byte(30) & 3) != 0) return 3;
    return 0;
}

// Together the two tests on byte 31 demand that it is zero, while byte 32 may still carry bit
// 0x04.
bool KyokiRecord::isPlainForm() const {
    return byte(31) < 4 && (byte(32) & 0xFB) == 0 && (byte(31) & 3) == 0 && (byte(30) & 2) == 0;
}

// Every member is reset first, because the same entry object is parsed again for other records
// (firstOwnEntry does so in a loop). On false the fields read so far stay set, so only the word
// may be relied on.
bool KyokiEntry::parse(const ClauseQuery* query, const uint8_t* bytes, const KyokiRecord* record) {
    query_ = query;
    bytes_ = bytes;
    record_ = record;
    fields_.fill(0);
    counts_.fill(0);
    list2a_ = list2b_ = List{};
    part3_ = 0;
    synonyms_.reset();
    variants_.reset();
    wordLength_ = std::min<std::size_t>(record->wordLength, 80);
    for (std::size_t i = 0; i < wordLength_; ++i) {
        const uint8_t* w = bytes + record->word + 2 * i;
        word_[i] = static_cast<char16_t>(w[0] | w[1] << 8);
    }
    word_[wordLength_] = 0;
    // Checked after the word is copied, so that the word of a record without any data can still be
    // read.
    if (record->usable != 1) return false;

    // The first part: the directory (low byte first) and its fields, each inside [part1, part2).
    const uint8_t* p = bytes + record->part1;
    const uint8_t* end1 = bytes + record->part2;
    if (end1 > p) {
        if (end1 - p < 2) return false;
        const uint16_t directory = static_cast<uint16_t>(p[0] | p[1] << 8);
        p += 2;
        for (std::size_t i = 0; i < 16; ++i) {
            const DirectoryField& field = kDirectory[i];
            if ((directory & field.bit) == 0) continue;
            // Offsets count from the start of the buffer, and 0 means that the field is absent.
            // This holds because search places its first record at offset 2.
            fields_[i] = static_cast<uint16_t>(p - bytes);
            if (field.itemSize == 0) {
                if (end1 - p < 2) return false;
                p += 2;
            } else if (field.itemSize < 0) {
                p = end1;
            } else {
                uint32_t count = 0;
                if (!readCount(p, end1, count)) return false;
                // The product is taken in 64 bits and compared with what is left of part 1, so a
                // damaged count cannot lead past the part.
                if (static_cast<uint64_t>(count) * static_cast<uint64_t>(field.itemSize) >
                    static_cast<uint64_t>(end1 - p)) {
                    return false;
                }
                // For a list the offset is moved behind the count, so items() hands out the first
                // item directly.
                fields_[i] = static_cast<uint16_t>(p - bytes);
                counts_[i] = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
                if (static_cast<uint64_t>(count) > 0xFFFF) return false;
                if (field.bit == 0x200) {
                    for (uint32_t k = 0; k < count; ++k) {
                        // These ids are stored high byte first, unlike the directory word above.
                        const uint16_t id = static_cast<uint16_t>(p[2 * k] << 8 | p[2 * k + 1]);
                        if (synonyms_.accepts(id)) synonyms_.ids.push_back(id);
                    }
                }
                p += static_cast<std::size_t>(count) * static_cast<std::size_t>(field.itemSize);
            }
        }
    }
    // Closes the table: from here on accepts refuses any further id.
    synonyms_.enabled = false;

    // The second part: a flag byte, then list 2a (0x80) and list 2b (0x40), inside [part2, codes).
    p = bytes + record->part2;
    const uint8_t* end2 = bytes + record->codes;
    if (end2 > p) {
        const uint8_t flags = *p++;
        if ((flags & 0x80) != 0 && !walkExampleList(p, end2, list2a_)) return false;
        if ((flags & 0x40) != 0 && !walkExampleList(p, end2, list2b_)) return false;
        // What is left between the example lists and the case codes is kept as the code area read
        // by part3Codes.
        if (p < end2) part3_ = static_cast<uint16_t>(p - bytes);
    }
    return true;
}

namespace {
// Directory index of key k and of items k.
constexpr int kKeyField[6] = {0, 2, 4, 6, 8, 12};
constexpr int kItemsField[8] = {1, 3, 5, 7, 9, 10, 11, 13};
}  // namespace

// Null means that the entry has no such key; otherwise the result points at two bytes in the
// query's buffer.
const uint8_t* KyokiEntry::key(int k) const {
    if (k < 0 || k > 5 || bytes_ == nullptr) return nullptr;
    const uint16_t at = fields_[static_cast<std::size_t>(kKeyField[k])];
    return at != 0 ? bytes_ + at : nullptr;
}

int KyokiEntry::itemSize(int k) {
    // The sizes must agree with the rows of kDirectory that kItemsField names, or callers would
    // step through the items wrongly.
    static constexpr int kSizes[8] = {3, 3, 8, 8, 5, 8, 5, 8};
    return k >= 0 && k < 8 ? kSizes[k] : 0;
}

KyokiEntry::Items KyokiEntry::items(int k) const {
    if (k < 0 || k > 7 || bytes_ == nullptr) return {};
    const std::size_t field = static_cast<std::size_t>(kItemsField[k]);
    if (fields_[field] == 0) return {};
    return {bytes_ + fields_[field], counts_[field]};
}

// The area has no count of its own; its length up to the case codes gives the number, and an odd
// last byte is dropped.
KyokiEntry::Items KyokiEntry::part3Codes() const {
    if (part3_ == 0 || record_ == nullptr || record_->codes <= part3_) return {};
    return {bytes_ + part3_, static_cast<uint32_t>((record_->codes - part3_) / 2)};
}

// The area is a count byte and then pairs, as appendRecord wrote it. An empty area has no count
// byte at all, hence the test before p[0] is read.
KyokiEntry::Items KyokiEntry::caseCodes() const {
    if (record_ == nullptr || record_->area2 <= record_->codes) return {};
    const uint8_t* p = bytes_ + record_->codes;
    const uint32_t room = static_cast<uint32_t>((record_->area2 - record_->codes - 1) / 2);
    return {p + 1, std::min<uint32_t>(p[0], room)};
}

bool KyokiEntry::hasCaseCode(uint8_t first) const {
    const Items codes = caseCodes();
    for (uint32_t i = 0; i < codes.count; ++i) {
        if (codes.begin[2 * i] == first) return true;
    }
    return false;
}

// What follows the key in the clause's reading. The start is clamped to the reading's length,
// since substr throws when it begins beyond the end.
std::string KyokiEntry::rest() const {
    if (query_ == nullptr) return {};
    const std::size_t from = std::min<std::size_t>(query_->keyEnd(), query_->reading().size());
    return query_->reading().substr(from);
}

std::string KyokiEntry::keyReading() const {
    if (query_ == nullptr) return {};
    return query_->reading().substr(0, std::min<std::size_t>(query_->keyEnd(), query_->reading().size()));
}

// Like rest, but the conjugating part measured by ClauseQuery::run is skipped too, unless one of
// the two low bits of attribute byte 14 is set.
std::string KyokiEntry::tail() const {
    if (query_ == nullptr) return {};
    const uint32_t extra = (query_->attributes().bytes[14] & 0x03) != 0 ? 0 : query_->extraLength();
    const std::size_t from = std::min<std::size_t>(query_->keyEnd() + extra, query_->reading().size());
    return query_->reading().substr(from);
}

// The prefix is taken as written in the clause, since the search key leaves it out and the
// dictionary's word therefore lacks it.
std::u16string KyokiEntry::shortText() const {
    if (wordLength_ == 0 || query_ == nullptr) return {};
    std::u16string text;
    if (query_->prefixTextLength() > 0) text = query_->cursor().textOf(0).substr(0, query_->prefixTextLength());
    return text + word();
}

std::u16string KyokiEntry::displayText() const {
    std::u16string text = shortText();
    if (text.empty()) return text;
    if (query_->reading().size() > query_->keyEnd()) text += query_->cursor().textOf(2);
    return text;
}

// Builds the dictionary form by adding the ending that the feature bits name: a stem 書 with bit
// 0x80 of byte 31 and bit 0x40 of byte 33 becomes 書く. The first matching bit wins, so the order of
// the tests is part of the result. A word with no matching bit is returned unchanged.
std::u16string KyokiEntry::baseForm() const {
    if (wordLength_ == 0 || record_ == nullptr) return {};
    const std::u16string w = word();
    if (record_->isPlainForm()) return w;
    const uint8_t b30 = record_->byte(30), b31 = record_->byte(31), b33 = record_->byte(33), b34 = record_->byte(34);
    if ((b30 & 0x03) != 0) return w;
    if ((b31 & 0x80) != 0) {
        if ((b33 & 0x80) != 0 || (b34 & 0x20) != 0) return w + u"う";
        if ((b33 & 0x40) != 0 || (b34 & 0x10) != 0) return w + u"く";
        static const std::pair<uint8_t, const char16_t*> rows[] = {{0x20, u"ぐ"}, {0x10, u"す"}, {0x08, u"つ"},
                                                                   {0x04, u"ぬ"}, {0x02, u"ぶ"}, {0x01, u"む"}};
        for (const auto& [bit, kana] : rows) {
            if ((b33 & bit) != 0) return w + kana;
        }
        if ((b34 & 0x88) != 0) return w + u"る";
        if ((b34 & 0x40) != 0) return w + u"ふ";
        return w;
    }
    if ((b31 & 0x40) != 0) return w + u"る";
    // A stem already written with 来 needs only る; any other gets the whole くる.
    if ((b31 & 0x04) != 0) return w.size() >= 1 && w.back() == u'来' ? w + u"る" : w + u"くる";
    if ((b31 & 0x20) != 0) return w + u"する";
    if ((b31 & 0x10) != 0) return w + u"ずる";
    if ((b31 & 0x02) != 0) return w + u"い";
    if ((b31 & 0x01) != 0) return w + u"う";
    return w;
}

// Looks the ids up once and keeps them. The enabled flag means "not looked up yet"; it is cleared
// even when nothing is found, so an empty result is remembered too. With another kind of engine
// the flag stays set, and a later call can still do the lookup.
bool KyokiEntry::loadVariantIds(DictionaryEngine* morphEngine) {
    if (!variants_.enabled) return !variants_.ids.empty();
    auto* engine = dynamic_cast<MorphEngine*>(morphEngine);
    if (engine != nullptr && query_ != nullptr) {
        variants_.ids.clear();
        AddInfoYureNo record;
        // Only the narrow groups (bit 31: other notations of one word, 組立/組み立て) make two examples one
        // word; the wide ones also join words of different kanji (計る/測る/量る), which are homophones here.
        if (engine->lookupWordIds(record, word(), 0, query_->cursor().wideReading())) {
            for (uint32_t id : record.numbers()) {
                if ((id & 0x80000000u) != 0) variants_.ids.push_back(id);
            }
        }
        variants_.enabled = false;
    }
    return !variants_.ids.empty();
}

// Returns 1 for two notations of one word, 2 for words sharing a synonym id, 0 for neither.
// Notations are tested first, so a pair related both ways gives 1. Both entries may be changed, as
// their variant ids are loaded here on demand.
int KyokiEntry::relationTo(KyokiEntry& other, DictionaryEngine* morphEngine) {
    if (loadVariantIds(morphEngine) && other.loadVariantIds(morphEngine)) {
        for (uint32_t id : variants_.ids) {
            if (std::find(other.variants_.ids.begin(), other.variants_.ids.end(), id) != other.variants_.ids.end())
                return 1;
        }
    }
    for (uint16_t id : synonyms_.ids) {
        if (std::find(other.synonyms_.ids.begin(), other.synonyms_.ids.end(), id) != other.synonyms_.ids.end())
            return 2;
    }
    return 0;
}

// Copies the clause's attributes to `f` and adds bits of the found key `k`, but only in groups
// where the clause already has a related bit; a null `k` adds nothing from the key. The last step
// completes bits that go together: with bit 0x02 of byte 19 set, 0x01 in byte 17 becomes 0x03.
void KyokiSearch::widenMask(const ClauseAttributes& attributes, const uint8_t* k, uint8_t* f) {
    const uint8_t* a = attributes.bytes;
    std::memcpy(f, a, 20);
    if (k == nullptr) return;
    if (((a[13] & 0xC0) != 0 || (a[14] & 0x83) != 0) && ((k[13] & 0xC0) != 0 || (k[14] & 0x83) != 0)) {
        f[13] |= k[13] & 0xC0;
        f[14] |= k[14] & 0x83;
    }
    if ((k[12] & 0xFE) != 0 && ((a[13] & 0xC0) != 0 || (a[12] & 0xFE) != 0)) f[12] |= k[12] & 0xFE;
    if ((a[19] & 0x02) != 0) {
        if ((a[17] & 0x03) != 0) {
            f[17] |= 0x03;
        } else if ((a[17] & 0x88) != 0 || (a[18] & 0x90) != 0) {
            f[17] |= 0x88;
            f[18] |= 0x90;
        }
    }
}

// Compares the widened mask `f` with an example's features `e`. Bytes 13 to 16 must share a bit at
// all; the tests after that narrow the match by the kind of bit shared. In bytes 6 and 7 it is the
// other way round: certain shared bits rule the example out.
bool KyokiSearch::isCompatible(const uint8_t* f, const uint8_t* e) {
    uint8_t t[19];
    for (int i = 0; i < 19; ++i) t[i] = f[i] & e[i];
    const uint8_t t13 = t[13], t14 = t[14], t15 = t[15], t16 = t[16], t17 = t[17], t18 = t[18];
    if (t13 == 0 && t14 == 0 && t15 == 0 && t16 == 0) return false;
    // Applies when only bytes 15 and 16 agree. Bit 0x04 of byte 16 alone is too little, and bit
    // 0x80 of byte 15 or the top two bits of byte 16 count only with a shared bit in byte 17 or
    // 18.
    if ((((t15 & 0x80) == 0 && (t16 & 0xC0) == 0) || (t17 == 0 && t18 == 0)) && t13 == 0 && t14 == 0) {
        if (t15 == 0 && (t16 & 0xFB) == 0) return false;
        if ((t15 & 0x80) != 0 || (t16 & 0xC0) != 0) return false;
    }
    if ((f[6] & 0x08) != 0 && (t[6] & 0x08) != 0) return false;
    if ((f[7] & 0x80) != 0 && (t[7] & 0x80) != 0) return false;
    if ((t[6] & 0xC0) == 0xC0 && (f[6] & 0xC0) == 0xC0) return false;
    if ((f[6] & 0x80) != 0 && (t[6] & 0x80) != 0) return false;
    if ((t15 & 0x02) != 0 && f[17] >= 0x20 && t17 <= 0x1F) return false;
    if ((t14 & 0x02) != 0 && (f[17] & 0x40) != 0 && (t17 & 0x40) == 0) return false;
    if ((t15 & 0x30) != 0 && (f[17] & 0x80) != 0 && (t17 & 0x80) != 0) return false;
    if ((t13 & 0x03) != 0 || (t14 & 0x7C) != 0) {
        const bool high = (f[17] & 0x80) != 0, low = (f[17] & 0x40) != 0;
        // A mask with both top bits takes an example with either one, and the remaining tests are
        // skipped. So 0xC0 accepts an example with 0x40, while a mask with 0x80 alone rejects it.
        if (high && low) return e[17] >= 0x40;
        if (high && (e[17] & 0x80) == 0) return false;
        if (low && !high && (e[17] & 0x40) == 0) return false;
    }
    if ((t14 & 0x80) != 0 && f[17] >= 0x40 && (t17 & 0xC0) == 0) return false;
    if ((t15 & 0x40) != 0 && (f[3] & 0x02) != 0 && (t[3] & 0x02) != 0) return false;
    if ((t13 & 0xEC) != 0 && (f[17] & 0x20) != 0 && (t[12] > 1 || (e[17] & 0x20) == 0)) return false;
    if ((t13 & 0x0C) == 0) return true;
    if ((f[13] & e[13]) == 0 && t14 == 0 && t15 == 0) return false;
    if ((e[6] & 0x08) == 0) return true;
    // Bit 0x80 of byte 3 must be equal on both sides, either set in both or clear in both.
    return ((f[3] ^ e[3]) & 0x80) == 0;
}

// Adds one found entry to the buffer. Parts 1 and 2 are already in place, since search gave the
// engine a window starting at writePos_; only the case codes, area 2 and the word are copied
// behind them. On false neither the records nor writePos_ have changed.
bool KyokiSearch::appendRecord(const KelvisSearch& result, const uint8_t* f) {
    const uint64_t parts = static_cast<uint64_t>(result.part1Length) + result.part2Length;
    if (parts > kCapacity - writePos_ || result.area2Length > sizeof result.area2 ||
        result.area1Length > sizeof result.area1 || result.word == nullptr || result.features == nullptr) {
        return false;
    }
    const uint8_t* e = result.features;
    // The case codes: the engine's own, then those the example's particle bits stand for.
    uint8_t codes[sizeof result.area1 + 1 + 12] = {};
    // An odd last byte is cut off, because the codes are pairs.
    uint32_t n = result.area1Length & ~1u;
    std::memcpy(codes + 1, result.area1, n);
    if ((e[13] & 0x80) != 0) {
        uint8_t v = e[12];
        // With bit 0x01 of byte 17 set, the particle bits that byte 17 also has are taken out:
        // 0xC0 in byte 12 with 0x41 in byte 17 leaves 0x80, so one pair is added instead of two.
        if ((e[17] & 0x01) != 0) v = static_cast<uint8_t>(v & ~e[17]);
        static constexpr uint8_t kBits[] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04};
        for (int i = 0; i < 6; ++i) {
            if ((v & kBits[i]) == 0) continue;
            codes[1 + n] = kCaseCodes[i][0];
            codes[2 + n] = kCaseCodes[i][1];
            n += 2;
        }
    }
    uint32_t codeBytes = 0;
    if (n > 0) {
        codes[0] = static_cast<uint8_t>(n / 2);
        codeBytes = n + 1;
    }
    // The areas lie end to end. From position 2 with parts of 10 and 20 bytes, two case codes (5
    // bytes), 4 bytes of area 2 and a two-unit word, the offsets are 2, 12, 32, 37 and 41, and the
    // next record starts at 45.
    const uint64_t need = writePos_ + parts + codeBytes + result.area2Length + 2ull * result.wordLength;
    if (need >= kCapacity) return false;
    KyokiRecord record;
    record.identifier = result.identifier;
    record.part1 = static_cast<uint16_t>(writePos_);
    record.part2 = static_cast<uint16_t>(writePos_ + result.part1Length);
    record.codes = static_cast<uint16_t>(record.part2 + result.part2Length);
    record.area2 = static_cast<uint16_t>(record.codes + codeBytes);
    record.word = static_cast<uint16_t>(record.area2 + result.area2Length);
    record.wordLength = static_cast<uint16_t>(result.wordLength);
    record.codeCount = static_cast<uint8_t>(std::min<uint32_t>(n / 2, 12));
    record.area2Length = static_cast<uint8_t>(result.area2Length);
    record.usable = parts > 0 || codeBytes > 0 ? 1 : 0;
    std::memcpy(buffer_.data() + record.codes, codes, codeBytes);
    std::memcpy(buffer_.data() + record.area2, result.area2, result.area2Length);
    for (uint32_t i = 0; i < result.wordLength; ++i) {
        // Low byte first, as parse reads the word back.
        buffer_[record.word + 2 * i] = static_cast<uint8_t>(result.word[i] & 0xFF);
        buffer_[record.word + 2 * i + 1] = static_cast<uint8_t>(result.word[i] >> 8);
    }
    std::memcpy(record.unmasked.data(), e, record.unmasked.size());
    record.features = record.unmasked;
    // Only bits the clause shares stay in bytes 13 to 18 of `features`; `unmasked` keeps the
    // example's own values.
    for (int i = 13; i <= 18; ++i) record.features[static_cast<std::size_t>(i)] &= f[i];
    if ((record.features[13] & 0x80) != 0 && record.features[12] > 1) record.features[18] = e[17];
    record.attribute19 = f[19];
    records_.push_back(record);
    writePos_ = static_cast<uint32_t>(need);
    return true;
}

// Collects the fitting entries for `key`, at most kLimit of them, and tells whether there is one.
// The results of the last search are dropped even when this one fails.
bool KyokiSearch::search(CoOccurrenceGetter& engine, const std::string& key, const ClauseAttributes& attributes) {
    records_.clear();
    // Offset 0 must stay free, since a parsed entry takes it to mean an absent field.
    writePos_ = 2;
    if (key.empty() || key.size() > kKelvisMaxKey) return false;
    if (buffer_.empty()) buffer_.assign(kCapacity + 1, 0);
    KelvisSearch search;
    std::memcpy(search.key, key.data(), key.size());
    uint8_t f[20];
    std::memcpy(f, attributes.bytes, 20);
    // The engine keeps a pointer to `f`, not a copy made here, so widening `f` in place after
    // findWord also changes the mask for the entries read below. The widening has to wait, because
    // the key's features are passed to it only after that call.
    search.featureMask = f;
    KelvisRequest request;
    request.search = &search;
    if (!engine.findWord(&request)) return false;
    widenMask(attributes, search.keyFeatures, f);
    for (bool first = true; records_.size() < kLimit; first = false) {
        search.window = buffer_.data() + writePos_;
        search.windowSize = kCapacity - writePos_;
        search.first = first ? 1 : 0;
        if (!engine.nextWordEntry(&request, first) || search.status != 1) break;
        // An entry that does not fit leaves writePos_ alone, so the next one is read over it. The
        // loop step still clears `first`, which keeps the listing from being started anew.
        if (search.features == nullptr || !isCompatible(f, search.features)) continue;
        // A record that cannot be stored ends the search, but those already collected remain valid
        // results.
        if (!appendRecord(search, f)) break;
    }
    return !records_.empty();
}

// Prepares and runs the search for one clause. A nonzero `fixedEnd` makes the key the first
// `fixedEnd` bytes of the reading, with no prefix cut off; otherwise the clause gives the key's
// end and its prefix is skipped. On false the reading and bounds may already be new while cursor_
// is still the former clause, so the query should not be read then.
bool ClauseQuery::run(CoOccurrenceGetter& engine, const ClauseCursor& clause, uint32_t fixedEnd) {
    ClauseAttributes attributes;
    if (!clause.attributes(attributes)) return false;
    reading_ = clause.readingOf(0);
    if (reading_.empty()) return false;
    if (fixedEnd != 0) {
        keyEnd_ = fixedEnd;
        keyStart_ = prefixTextLength_ = 0;
    } else {
        keyEnd_ = static_cast<uint32_t>(clause.readingLength(1));
        ClausePrefix prefix;
        clause.prefixLengths(prefix);
        keyStart_ = prefix.readingLength;
        prefixTextLength_ = prefix.textLength;
        if (keyEnd_ == 0) return false;
    }
    // The key must be non-empty and lie inside the reading: start 3 and end 12 give 9 bytes from
    // offset 3.
    if (keyEnd_ > reading_.size() || keyStart_ >= keyEnd_) return false;
    // Predicates: the conjugating part after the key is passed over before the particles are read.
    const uint8_t* a = attributes.bytes;
    // Bit 0x04 of byte 16 is masked out, so on its own it does not make the clause a predicate
    // here.
    extraLength_ = a[15] != 0 || (a[16] & 0xFB) != 0 || (a[14] & 0x02) != 0
                       ? static_cast<uint32_t>(clause.readingLength(3))
                       : 0;
    attributes_ = attributes;
    if (!search_.search(engine, reading_.substr(keyStart_, keyEnd_ - keyStart_), attributes)) return false;
    cursor_ = clause;
    return true;
}

// False means either an index past the last record or a record that parse refuses, so a loop over
// all records should skip such an entry, not stop at it.
bool ClauseQuery::entryAt(std::size_t index, KyokiEntry& entry) const {
    if (index >= search_.records().size()) return false;
    return entry.parse(this, search_.buffer(), &search_.records()[index]);
}

// Finds the entry whose dictionary word is spelled as in the clause, passing over homophones under
// the same reading. The result points to scratch_, which the next call overwrites; null means that
// no usable entry has this spelling.
const KyokiEntry* ClauseQuery::firstOwnEntry() {
    const std::u16string own = cursor_.textOf(1);
    for (std::size_t i = 0; i < search_.records().size(); ++i) {
        if (entryAt(i, scratch_) && scratch_.wordLength() != 0 && scratch_.word() == own) return &scratch_;
    }
    return nullptr;
}

}  // namespace zmprf
