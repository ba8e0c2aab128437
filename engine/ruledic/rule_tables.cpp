/*
 * Stores the proof information, numeral conditions and step values of the rules in flat arrays,
 * and converts between these and RRuleData. Proof records and step values are found by position,
 * with the rule ID as index, so rules must be added to them in ID order; a numeral entry carries
 * its rule's ID itself. Each load checks its whole block before it replaces the old contents, and
 * the reading methods build on those checks. The tables stay in step only if they are given the
 * same new rules and the same deletion list.
 */
#include "engine/ruledic/rule_tables.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

namespace {

// Takes 64 bits so that adding 3 cannot wrap near the 32-bit limit: 5 gives 8, and 8 stays 8.
uint32_t roundUp4(uint64_t v) { return static_cast<uint32_t>((v + 3) & ~uint64_t{3}); }

// Reads {u16 count, units} at p; false when it runs past end.
bool readText(const uint8_t*& p, const uint8_t* end, std::u16string* out) {
    // The count is in UTF-16 units, so a text of 3 units takes 8 bytes. On success `p` stands
    // behind the text, ready for the next call. A null `out` only steps over the text, which is
    // how proofRecordSize measures a record.
    if (end - p < 2) return false;
    const uint16_t n = le::getU16(p);
    p += 2;
    if (static_cast<size_t>(end - p) < 2u * n) return false;
    if (out != nullptr) {
        out->resize(n);
        for (uint16_t i = 0; i < n; ++i) (*out)[i] = static_cast<char16_t>(le::getU16(p + 2 * i));
    }
    p += 2 * n;
    return true;
}

void putText(std::vector<uint8_t>& out, const std::u16string& text) {
    // The count field has 16 bits, so a longer text is cut at 65535 units to keep count and
    // content in agreement.
    const size_t n = std::min<size_t>(text.size(), 0xFFFF);
    const size_t at = out.size();
    out.resize(at + 2 + 2 * n);
    le::putU16(out.data() + at, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) le::putU16(out.data() + at + 2 + 2 * i, text[i]);
}

// Decodes a record known to fit `available` bytes.
void decodeRecord(const uint8_t* record, uint32_t available, RuleProofInfo& info) {
    const uint8_t* end = record + available;
    info.kindWord = le::getU16(record);
    // When the low byte of the kind word is not 0, only that word is taken over, and the
    // attribute, texts and items keep their defaults.
    if ((info.kindWord & 0xFF) != 0) return;
    info.attribute = record[2];
    const uint8_t* p = record + 4;
    for (auto& text : info.texts) readText(p, end, &text);
    if (end - p < 2) return;
    info.itemCount = le::getU16(p);
    p += 2;
    for (uint16_t i = 0; i < info.itemCount; ++i) {
        RuleCandidate c;
        // An item is added only when both texts and its number could be read. If the bytes end
        // early, `items` is shorter than itemCount, which keeps the stored number.
        if (!readText(p, end, &c.word) || !readText(p, end, &c.comment) || end - p < 4) return;
        c.numeralKind = le::getU32(p);
        p += 4;
        info.items.push_back(std::move(c));
    }
}

}  // namespace

// ---- proof information ----

uint32_t proofRecordSize(const uint8_t* record, uint32_t available) {
    // A result of 0 means that the record does not fit. It cannot be mistaken for a size, since
    // form 1 takes 4 bytes and any other record at least 12: the head, three empty texts and the
    // item count.
    if (record == nullptr || available < 4) return 0;
    if (record[0] == 1) return 4;
    const uint8_t* p = record + 4;
    const uint8_t* end = record + available;
    for (int t = 0; t < 3; ++t)
        if (!readText(p, end, nullptr)) return 0;
    if (end - p < 2) return 0;
    const uint16_t m = le::getU16(p);
    p += 2;
    for (uint16_t i = 0; i < m; ++i) {
        if (!readText(p, end, nullptr) || !readText(p, end, nullptr) || end - p < 4) return 0;
        p += 4;
    }
    // Texts of 2, 0 and 1 units without items end at 4 + 6 + 2 + 4 + 2 = 18, which is padded to
    // 20. If only the padding would run past the block, the unpadded size is returned, so the last
    // record may lack it.
    const uint32_t size = roundUp4(static_cast<uint64_t>(p - record));
    return size <= available ? size : static_cast<uint32_t>(p - record);
}

std::vector<uint8_t> writeProofRecord(const RRuleData& rule) {
    std::vector<uint8_t> out = {rule.form, rule.attribute1, rule.attribute2, 0};
    if (rule.form == 1) return out;
    for (const auto& text : rule.texts) putText(out, text);
    // The three item lists run in parallel, and the shortest sets the count, so none is read past
    // its end.
    const size_t m = std::min({rule.itemTexts1.size(), rule.itemTexts2.size(), rule.itemValues.size(), size_t{0xFFFF}});
    const size_t at = out.size();
    out.resize(at + 2);
    le::putU16(out.data() + at, static_cast<uint16_t>(m));
    for (size_t i = 0; i < m; ++i) {
        putText(out, rule.itemTexts1[i]);
        putText(out, rule.itemTexts2[i]);
        const size_t v = out.size();
        out.resize(v + 4);
        le::putU32(out.data() + v, rule.itemValues[i]);
    }
    // Padding lets the next record start at a multiple of 4, which load demands of every offset.
    out.resize(roundUp4(out.size()), 0);
    return out;
}

void ProofInfoTable::clear() {
    offsets_.clear();
    records_.clear();
}

bool ProofInfoTable::load(const uint8_t* bytes, uint32_t size, uint16_t highest) {
    // The block does not state its own number of offsets; it follows from the highest rule ID.
    // With 2 as the highest there are three offsets, and the records begin at byte 12. An empty
    // block gives an empty table.
    const uint32_t count = size == 0 ? 0 : static_cast<uint32_t>(highest) + 1;
    if (static_cast<uint64_t>(count) * 4 > size) return false;
    std::vector<uint32_t> offsets(count);
    for (uint32_t i = 0; i < count; ++i) offsets[i] = le::getU32(bytes + 4 * i);
    const uint32_t recordBytes = size - 4 * count;
    const uint8_t* records = bytes + 4 * count;
    for (uint32_t offset : offsets) {
        if (offset % 4 != 0 || offset >= recordBytes) return false;
        // Walking every record here means that get and fill later find its texts and items within
        // the bytes. Offsets count from the first record, not from the start of the block.
        if (proofRecordSize(records + offset, recordBytes - offset) == 0) return false;
    }
    offsets_ = std::move(offsets);
    records_.assign(records, records + recordBytes);
    return true;
}

// Decodes the record anew at each call, so the result does not depend on the table's later
// changes. A rule above the table gives null, while a bad offset raises an exception.
std::shared_ptr<const RuleProofInfo> ProofInfoTable::get(uint16_t rule) const {
    if (rule >= offsets_.size()) return nullptr;
    const uint32_t offset = offsets_[rule];
    if (offset >= records_.size()) throw std::out_of_range("proof information offset");
    auto info = std::make_shared<RuleProofInfo>();
    decodeRecord(records_.data() + offset, static_cast<uint32_t>(records_.size() - offset), *info);
    return info;
}

void ProofInfoTable::fill(uint16_t rule, RRuleData& out) const {
    if (rule >= offsets_.size() || offsets_[rule] >= records_.size()) return;
    const uint8_t* record = records_.data() + offsets_[rule];
    out.form = record[0];
    out.attribute1 = record[1];
    out.attribute2 = record[2];
    if (out.form == 1) return;
    RuleProofInfo info;
    decodeRecord(record, static_cast<uint32_t>(records_.size() - offsets_[rule]), info);
    out.form = static_cast<uint8_t>(info.kindWord & 0xFF);
    for (int t = 0; t < 3; ++t) out.texts[t] = info.texts[t];
    // Items are appended, so `out` has to arrive with empty item lists.
    for (const RuleCandidate& c : info.items) {
        out.itemTexts1.push_back(c.word);
        out.itemTexts2.push_back(c.comment);
        out.itemValues.push_back(c.numeralKind);
    }
}

uint32_t ProofInfoTable::endOfRecords() const {
    if (offsets_.empty()) return 0;
    // The highest rule's record is taken to be the last in the bytes, the order that addRules and
    // removeRules keep.
    const uint32_t last = offsets_.back();
    if (last >= records_.size()) return static_cast<uint32_t>(records_.size());
    return last + proofRecordSize(records_.data() + last, static_cast<uint32_t>(records_.size() - last));
}

uint32_t ProofInfoTable::part2Size() const { return endOfRecords(); }

void ProofInfoTable::addRules(const std::vector<std::shared_ptr<RRuleData>>& rules) {
    for (const auto& rule : rules) {
        const uint32_t at = endOfRecords();
        const std::vector<uint8_t> record = writeProofRecord(*rule);
        // Besides making room, this drops any bytes that lay behind the last record. The rule's
        // own ID is not consulted: its position in offsets_ is what get looks up.
        records_.resize(roundUp4(static_cast<uint64_t>(at) + record.size()), 0);
        std::copy(record.begin(), record.end(), records_.begin() + at);
        offsets_.push_back(at);
    }
}

void ProofInfoTable::removeRules(const RuleDeletions& deletions) {
    if (deletions.empty()) return;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> records;
    for (uint32_t id = 0; id < offsets_.size(); ++id) {
        if (isDeleted(deletions, static_cast<uint16_t>(id))) continue;
        const uint32_t offset = offsets_[id];
        const uint32_t size =
            offset < records_.size()
                ? proofRecordSize(records_.data() + offset, static_cast<uint32_t>(records_.size() - offset))
                : 0;
        // No renumbering is needed here. Skipping the deleted rows moves later rules down, and
        // each kept record gets the offset of its new place.
        offsets.push_back(static_cast<uint32_t>(records.size()));
        records.insert(records.end(), records_.begin() + offset, records_.begin() + offset + size);
        records.resize(roundUp4(records.size()), 0);
    }
    offsets_ = std::move(offsets);
    records_ = std::move(records);
}

uint32_t ProofInfoTable::serialize(uint8_t* out) const {
    const uint32_t size = roundUp4(static_cast<uint64_t>(part1Size()) + part2Size());
    if (out != nullptr && size != 0) {
        // Clearing first leaves zeros in the padding at the end. With a null `out` only the size
        // is returned, for the caller to allocate.
        std::memset(out, 0, size);
        for (size_t i = 0; i < offsets_.size(); ++i) le::putU32(out + 4 * i, offsets_[i]);
        std::copy(records_.begin(), records_.begin() + part2Size(), out + part1Size());
    }
    return size;
}

// ---- numerals ----

uint32_t wcsToPackedDecimal(const char16_t* text, uint32_t length, uint8_t* out, uint32_t size) {
    // The largest result: two head bytes and 63 bytes for 126 digits, the most that the limit
    // below lets through.
    if (out == nullptr) return 65;
    std::memset(out, 0, size);
    if (size < 2) return 0;
    if (text == nullptr) return 2;
    uint32_t i = 0;
    if (i < length && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') out[0] |= 0x80;
        ++i;
    }
    while (i < length && text[i] == u'0') ++i;
    // Two digits go into one byte, the first in the high half. Thus "-12.5" becomes 82 02 12 50:
    // sign and two digit bytes, two digits before the point, then 1, 2, 5 and an unused half.
    // Zeros before the first other digit are skipped, but those behind the point count, so "0.05"
    // becomes 01 80 05.
    uint32_t digits = 0;
    int32_t point = -1;
    for (; i < length; ++i) {
        if (text[i] == u'.') {
            point = static_cast<int32_t>(digits);
            continue;
        }
        if (digits + 1 >= 127) return 0;
        const uint8_t value = static_cast<uint8_t>((text[i] - 0x30) & 0x0F);
        const uint32_t at = 2 + digits / 2;
        if (at >= size) return 0;
        out[at] |= (digits % 2 == 0) ? static_cast<uint8_t>(value << 4) : value;
        ++digits;
    }
    const uint32_t p = (digits + 1) / 2;
    out[0] |= static_cast<uint8_t>(p);
    out[1] = static_cast<uint8_t>(point >= 0 ? point : static_cast<int32_t>(digits));
    // An odd and an even number of digits can fill the same number of bytes. This bit marks the
    // even case, in which the last half byte is a real digit; "0" has no digits left and gives 00
    // 80.
    if (digits % 2 == 0) out[1] |= 0x80;
    return p + 2;
}

uint32_t numeralAttributeMask(const uint8_t* b) {
    uint32_t mask = 0;
    if (b[4] != 0)
        mask = 0x10 | (b[5] == 0 ? 1u : 0u);
    else if (b[5] != 0)
        mask = 0x12;
    // These values are added, not OR-ed: b[0] and b[1] together give 0x43, where OR would give
    // 0x23. The sum stays at 0x55 or below, so it cannot reach the bits from 0x1000 up that are
    // set next.
    if (b[0] != 0) mask += 0x22;
    if (b[1] != 0) mask += 0x21;
    const uint32_t word = le::getU32(b + 16);
    if (word & 1) mask += 0x2000;
    if (word & 2) mask += 0x1000;
    if (word & 4) mask += 0x4000;
    mask |= static_cast<uint32_t>(b[30]) << 16;
    mask |= static_cast<uint32_t>(b[31]) << 24;
    return mask;
}

void NumeralTable::clear() {
    offsets_.clear();
    entries_.clear();
}

bool NumeralTable::load(const uint8_t* bytes, uint32_t size) {
    if (size == 0) {
        clear();
        return true;
    }
    if (size < 4) return false;
    const uint32_t n = le::getU32(bytes);
    if (static_cast<uint64_t>(n) * 4 + 4 > size) return false;
    // The test above makes sure that count and offsets fit, so this cannot wrap.
    const uint32_t entryBytes = size - 4 - 4 * n;
    const uint8_t* entries = bytes + 4 + 4 * n;
    std::vector<uint32_t> offsets(n);
    for (uint32_t i = 0; i < n; ++i) {
        offsets[i] = le::getU32(bytes + 4 + 4 * i);
        // The first ten bytes must be there before byte 8 may be read. Its low seven bits then
        // tell how many digit bytes follow, and the second test covers those.
        if (!le::fits(offsets[i], 10, entryBytes)) return false;
        const uint32_t p = entries[offsets[i] + 8] & 0x7F;
        if (!le::fits(offsets[i], 10 + p, entryBytes)) return false;
    }
    offsets_ = std::move(offsets);
    entries_.assign(entries, entries + entryBytes);
    return true;
}

// An index past the end gives false and leaves `out` alone. patternSize includes the pattern's two
// head bytes, hence the `- 2` wherever an entry's size is computed from a view.
bool NumeralTable::entry(uint32_t index, EntryView& out) const {
    if (index >= offsets_.size()) return false;
    const uint32_t offset = offsets_[index];
    if (!le::fits(offset, 10, entries_.size())) throw std::out_of_range("numeral entry offset");
    const uint8_t* e = entries_.data() + offset;
    const uint32_t p = e[8] & 0x7F;
    if (!le::fits(offset, 10 + p, entries_.size())) throw std::out_of_range("numeral entry pattern");
    out = {le::getU16(e), e[2], le::getU32(e + 4), e + 8, p + 2};
    return true;
}

void NumeralTable::addRules(const std::vector<std::shared_ptr<RRuleData>>& rules) {
    for (const auto& rule : rules) {
        // 0xFF marks a rule without a numeral step. It gets no entry, so positions in this table
        // are not rule IDs.
        if (rule->numeralStep == 0xFF) continue;
        const uint32_t p = rule->numeralPattern.empty() ? 0 : (rule->numeralPattern[0] & 0x7F);
        const uint32_t at = static_cast<uint32_t>(entries_.size());
        entries_.resize(at + numeralEntrySize(p), 0);
        // Taken only after the resize, which may move the storage. The new bytes are zero, so a
        // pattern shorter than its first byte announces is filled up with zeros.
        uint8_t* e = entries_.data() + at;
        le::putU16(e, rule->ruleId);
        e[2] = rule->numeralStep;
        le::putU32(e + 4, rule->numeralMask);
        const size_t n = std::min<size_t>(rule->numeralPattern.size(), p + 2);
        std::copy(rule->numeralPattern.begin(), rule->numeralPattern.begin() + n, e + 8);
        offsets_.push_back(at);
    }
}

void NumeralTable::removeRules(const RuleDeletions& deletions) {
    if (deletions.empty()) return;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> entries;
    for (uint32_t i = 0; i < offsets_.size(); ++i) {
        EntryView view;
        entry(i, view);
        if (isDeleted(deletions, view.rule)) continue;
        const uint32_t size = numeralEntrySize(view.patternSize - 2);
        const uint32_t at = static_cast<uint32_t>(entries.size());
        entries.resize(at + size, 0);
        // The last entry may end without its padding, so no more is copied than is there; the
        // resize has already zeroed the rest.
        const uint32_t avail = std::min<uint32_t>(size, static_cast<uint32_t>(entries_.size() - offsets_[i]));
        std::copy(entries_.begin() + offsets_[i], entries_.begin() + offsets_[i] + avail, entries.begin() + at);
        // The copied entry still holds the old ID and must follow the renumbering of the rules.
        le::putU16(entries.data() + at, static_cast<uint16_t>(view.rule - deletedBelow(deletions, view.rule)));
        offsets.push_back(at);
    }
    offsets_ = std::move(offsets);
    entries_ = std::move(entries);
}

uint32_t NumeralTable::part2Size() const {
    // Without this test, the index of the last entry would wrap below zero.
    if (offsets_.empty()) return 0;
    EntryView view;
    entry(count() - 1, view);
    return std::min<uint32_t>(offsets_.back() + numeralEntrySize(view.patternSize - 2),
                              static_cast<uint32_t>(entries_.size()));
}

uint32_t NumeralTable::serialize(uint8_t* out) const {
    const uint32_t size = roundUp4(static_cast<uint64_t>(part1Size()) + part2Size());
    if (out != nullptr) {
        std::memset(out, 0, size);
        // The count is written even for an empty table, and load reads it first to find where the
        // entries begin.
        le::putU32(out, count());
        for (uint32_t i = 0; i < count(); ++i) le::putU32(out + 4 + 4 * i, offsets_[i]);
        std::copy(entries_.begin(), entries_.begin() + part2Size(), out + part1Size());
    }
    return size;
}

// ---- step table ----

void StepTable::clear() {
    firstIndexes.clear();
    counts.clear();
    values.clear();
}

bool StepTable::load(const uint8_t* part1, const uint8_t* part2, const uint8_t* part3, uint16_t n, uint32_t total) {
    std::vector<uint32_t> first(n);
    std::vector<uint8_t> count(n);
    std::vector<uint16_t> value(total);
    for (uint16_t r = 0; r < n; ++r) {
        first[r] = le::getU32(part1 + 4 * r);
        count[r] = part2[r];
        // A rule may have up to 20 steps, and its values must lie within the `total` given: first
        // index 4 with 3 steps needs a total of at least 7. The sum is done in 64 bits so that a
        // large index cannot wrap.
        if (count[r] > 20 || static_cast<uint64_t>(first[r]) + count[r] > total) return false;
    }
    for (uint32_t i = 0; i < total; ++i) value[i] = le::getU16(part3 + 2 * i);
    firstIndexes = std::move(first);
    counts = std::move(count);
    values = std::move(value);
    return true;
}

void StepTable::addRules(const std::vector<std::shared_ptr<RRuleData>>& rules) {
    for (const auto& rule : rules) {
        // Starts right behind the last rule's values, not at the end of `values`, so the old
        // padding is used up. A rule with 3 steps fills 0 to 2 and pads to 4 values; a next one
        // with 2 steps takes 3 and 4 and pads to 8.
        const uint32_t first = counts.empty() ? 0 : firstIndexes.back() + counts.back();
        const uint8_t n = static_cast<uint8_t>(rule->stepValues.size());
        firstIndexes.push_back(first);
        counts.push_back(n);
        values.resize((first + n + 3) & ~3u, 0);
        std::copy(rule->stepValues.begin(), rule->stepValues.end(), values.begin() + first);
    }
}

void StepTable::removeRules(const RuleDeletions& deletions) {
    if (deletions.empty()) return;
    StepTable kept;
    for (uint32_t r = 0; r < counts.size(); ++r) {
        if (isDeleted(deletions, static_cast<uint16_t>(r))) continue;
        // First indexes are rebuilt from the values kept so far, which closes the gaps of the
        // deleted rules and leaves no padding at the end.
        kept.firstIndexes.push_back(static_cast<uint32_t>(kept.values.size()));
        kept.counts.push_back(counts[r]);
        for (uint8_t s = 0; s < counts[r]; ++s) kept.values.push_back(values[firstIndexes[r] + s]);
    }
    *this = std::move(kept);
}

std::vector<uint8_t> StepTable::serialize() const {
    // All three parts share one zeroed buffer, so any bytes not written below stay 0.
    std::vector<uint8_t> out(static_cast<size_t>(part1Size()) + part2Size() + part3Size(), 0);
    for (size_t r = 0; r < counts.size(); ++r) {
        le::putU32(out.data() + 4 * r, firstIndexes[r]);
        out[part1Size() + r] = counts[r];
    }
    uint8_t* p3 = out.data() + part1Size() + part2Size();
    for (size_t i = 0; i < values.size(); ++i) le::putU16(p3 + 2 * i, values[i]);
    return out;
}

}  // namespace zmprf
