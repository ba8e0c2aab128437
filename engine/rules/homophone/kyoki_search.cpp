#include "engine/rules/homophone/kyoki_search.h"

#include <algorithm>
#include <cstring>

namespace zmprf {

namespace {

// Field sizes of the part-1 directory, in walking order: a key is 2 bytes, a list a count and items.
struct DirectoryField {
    uint16_t bit;
    int itemSize;  // 0: a two-byte key; -1: the rest of part 1
};
constexpr DirectoryField kDirectory[16] = {
    {0x80, 0},   {0x40, 3},   {0x20, 0},   {0x10, 3},   {0x08, 0},  {0x04, 8},  {0x02, 0},  {0x01, 8},
    {0x8000, 0}, {0x4000, 5}, {0x2000, 8}, {0x1000, 5}, {0x800, 0}, {0x400, 8}, {0x200, 2}, {0x100, -1},
};

// The variable-length count at `p` (one byte below 0x80, else two); false when it does not fit before `end`.
bool readCount(const uint8_t*& p, const uint8_t* end, uint32_t& count) {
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
    if (p >= end) return false;
    list.count = *p++;
    list.begin = p;
    for (uint32_t i = 0; i < list.count; ++i) {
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

bool SynonymTable::accepts(uint16_t id) const {
    if (!enabled) return false;
    if ((id >= 0x1000 && id <= 0x1FFF) || (id >= 0xA000 && id <= 0xAFFF)) return false;
    if (ids.size() >= 16) return false;
    return std::find(ids.begin(), ids.end(), id) == ids.end();
}

bool KyokiRecord::isPlainForm() const {
    return byte(31) < 4 && (byte(32) & 0xFB) == 0 && (byte(31) & 3) == 0 && (byte(30) & 2) == 0;
}

bool KyokiEntry::parse(const ClauseQuery* query, const uint8_t* bytes, const KyokiRecord* record) {
    query_ = query;
    bytes_ = bytes;
    record_ = record;
    fields_.fill(0);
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
            fields_[i] = static_cast<uint16_t>(p - bytes);
            if (field.itemSize == 0) {
                if (end1 - p < 2) return false;
                p += 2;
            } else if (field.itemSize < 0) {
                p = end1;
            } else {
                uint32_t count = 0;
                if (!readCount(p, end1, count)) return false;
                if (static_cast<uint64_t>(count) * static_cast<uint64_t>(field.itemSize) >
                    static_cast<uint64_t>(end1 - p)) {
                    return false;
                }
                if (field.bit == 0x200) {
                    for (uint32_t k = 0; k < count; ++k) {
                        const uint16_t id = static_cast<uint16_t>(p[2 * k] << 8 | p[2 * k + 1]);
                        if (synonyms_.accepts(id)) synonyms_.ids.push_back(id);
                    }
                }
                p += static_cast<std::size_t>(count) * static_cast<std::size_t>(field.itemSize);
            }
        }
    }
    synonyms_.enabled = false;

    // The second part: a flag byte, then list 2a (0x80) and list 2b (0x40), inside [part2, codes).
    p = bytes + record->part2;
    const uint8_t* end2 = bytes + record->codes;
    if (end2 > p) {
        const uint8_t flags = *p++;
        if ((flags & 0x80) != 0 && !walkExampleList(p, end2, list2a_)) return false;
        if ((flags & 0x40) != 0 && !walkExampleList(p, end2, list2b_)) return false;
        if (p < end2) part3_ = static_cast<uint16_t>(p - bytes);
    }
    return true;
}

std::string KyokiEntry::keyReading() const {
    if (query_ == nullptr) return {};
    return query_->reading().substr(0, std::min<std::size_t>(query_->keyEnd(), query_->reading().size()));
}

std::string KyokiEntry::tail() const {
    if (query_ == nullptr) return {};
    const std::size_t from = std::min<std::size_t>(query_->keyEnd() + query_->extraLength(), query_->reading().size());
    return query_->reading().substr(from);
}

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
    if ((b31 & 0x04) != 0) return w.size() >= 1 && w.back() == u'来' ? w + u"る" : w + u"くる";
    if ((b31 & 0x20) != 0) return w + u"する";
    if ((b31 & 0x10) != 0) return w + u"ずる";
    if ((b31 & 0x02) != 0) return w + u"い";
    if ((b31 & 0x01) != 0) return w + u"う";
    return w;
}

int KyokiEntry::relationTo(const KyokiEntry& other) const {
    for (uint16_t id : synonyms_.ids) {
        if (std::find(other.synonyms_.ids.begin(), other.synonyms_.ids.end(), id) != other.synonyms_.ids.end())
            return 2;
    }
    return 0;
}

bool KyokiSearch::isCompatible(const uint8_t* f, const uint8_t* e) {
    // The clause and the example must be words of one class: nominal (13, 14) or predicate (15, 16).
    for (int i = 13; i <= 16; ++i) {
        if ((f[i] & e[i]) != 0) return true;
    }
    return false;
}

bool KyokiSearch::appendRecord(const KelvisSearch& result, const ClauseAttributes& attributes) {
    const uint64_t parts = static_cast<uint64_t>(result.part1Length) + result.part2Length;
    if (parts > kCapacity - writePos_ || result.area2Length > sizeof result.area2 || result.word == nullptr ||
        result.features == nullptr) {
        return false;
    }
    const uint64_t need = writePos_ + parts + result.area2Length + 2ull * result.wordLength;
    if (need >= kCapacity) return false;
    KyokiRecord record;
    record.identifier = result.identifier;
    record.part1 = static_cast<uint16_t>(writePos_);
    record.part2 = static_cast<uint16_t>(writePos_ + result.part1Length);
    record.codes = static_cast<uint16_t>(record.part2 + result.part2Length);
    record.area2 = record.codes;
    record.word = static_cast<uint16_t>(record.area2 + result.area2Length);
    record.wordLength = static_cast<uint16_t>(result.wordLength);
    record.area2Length = static_cast<uint8_t>(result.area2Length);
    record.usable = parts > 0 ? 1 : 0;
    std::memcpy(buffer_.data() + record.area2, result.area2, result.area2Length);
    for (uint32_t i = 0; i < result.wordLength; ++i) {
        buffer_[record.word + 2 * i] = static_cast<uint8_t>(result.word[i] & 0xFF);
        buffer_[record.word + 2 * i + 1] = static_cast<uint8_t>(result.word[i] >> 8);
    }
    std::memcpy(record.features.data(), result.features, record.features.size());
    record.attribute19 = attributes.bytes[19];
    records_.push_back(record);
    writePos_ = static_cast<uint32_t>(need);
    return true;
}

bool KyokiSearch::search(CoOccurrenceGetter& engine, const std::string& key, const ClauseAttributes& attributes) {
    records_.clear();
    writePos_ = 2;
    if (key.empty() || key.size() > kKelvisMaxKey) return false;
    if (buffer_.empty()) buffer_.assign(kCapacity + 1, 0);
    KelvisSearch search;
    std::memcpy(search.key, key.data(), key.size());
    search.featureMask = attributes.bytes;
    KelvisRequest request;
    request.search = &search;
    if (!engine.findWord(&request)) return false;
    for (bool first = true; records_.size() < kLimit; first = false) {
        search.window = buffer_.data() + writePos_;
        search.windowSize = kCapacity - writePos_;
        search.first = first ? 1 : 0;
        if (!engine.nextWordEntry(&request, first) || search.status != 1) break;
        if (search.features == nullptr || !isCompatible(attributes.bytes, search.features)) continue;
        if (!appendRecord(search, attributes)) break;
    }
    return !records_.empty();
}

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
    if (keyEnd_ > reading_.size() || keyStart_ >= keyEnd_) return false;
    extraLength_ = 0;
    if (!search_.search(engine, reading_.substr(keyStart_, keyEnd_ - keyStart_), attributes)) return false;
    cursor_ = clause;
    return true;
}

bool ClauseQuery::entryAt(std::size_t index, KyokiEntry& entry) const {
    if (index >= search_.records().size()) return false;
    return entry.parse(this, search_.buffer(), &search_.records()[index]);
}

const KyokiEntry* ClauseQuery::firstOwnEntry() {
    const std::u16string own = cursor_.textOf(1);
    for (std::size_t i = 0; i < search_.records().size(); ++i) {
        if (entryAt(i, scratch_) && scratch_.wordLength() != 0 && scratch_.word() == own) return &scratch_;
    }
    return nullptr;
}

}  // namespace zmprf
