// The tables a rule dictionary keeps in its rule data area besides the unspecific entries: what each rule
// reports (the proof-information table), the numeral conditions of rule steps (the numeral table) with the
// encoder of numeral patterns, and the step values of every rule (the step table). Every loader checks each
// count and offset against the bytes it is given and refuses a table that does not fit them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ruledic/rule_records.h"

namespace zmprf {

// One candidate of a rule: a word (empty: the matched numeral converted by `numeralKind`) and a comment.
struct RuleCandidate {
    std::u16string word;
    std::u16string comment;
    uint32_t numeralKind = 0;
};

// What a rule reports when it matches, decoded from its record.
struct RuleProofInfo {
    uint16_t kindWord = 0;  // form (low byte) and the first attribute byte (high byte)
    uint8_t attribute = 0;  // the second attribute byte
    std::u16string texts[3];
    uint16_t itemCount = 0;
    std::vector<RuleCandidate> items;

    // The meaning the rule-matching engine gives the record: first attribute byte bit 0 = a match cancels
    // every finding of its range, bit 1 = reported only when no other rule matches the range; the second
    // attribute byte is the finding's level; the texts are reason, detail and comment; the items candidates.
    bool suppressing() const { return (kindWord >> 8 & 1) != 0; }
    bool secondary() const { return (kindWord >> 8 & 2) != 0; }
    uint32_t level() const { return attribute; }
    const std::u16string& reason() const { return texts[0]; }
    const std::u16string& detail() const { return texts[1]; }
    const std::u16string& comment() const { return texts[2]; }
    const std::vector<RuleCandidate>& candidates() const { return items; }
};

// Stored size of a record (its first byte at `record`, `available` bytes readable); 0 when it runs past them.
uint32_t proofRecordSize(const uint8_t* record, uint32_t available);
// The record of a rule as written, padded to a multiple of 4 (4 bytes for an empty record, form 1).
std::vector<uint8_t> writeProofRecord(const RRuleData& rule);

class ProofInfoTable {
public:
    // count = highest + 1 (0 when size is 0): count offsets, then the records. False when the offsets do not
    // fit, or an offset or a record runs past the bytes.
    bool load(const uint8_t* bytes, uint32_t size, uint16_t highest);
    // Empty for a rule ID not below the count.
    std::shared_ptr<const RuleProofInfo> get(uint16_t rule) const;
    // The raw fields of a rule's record, for reading a rule back.
    void fill(uint16_t rule, RRuleData& out) const;
    void addRules(const std::vector<std::shared_ptr<RRuleData>>& rules);
    void removeRules(const RuleDeletions& deletions);
    uint32_t serialize(uint8_t* out) const;
    uint32_t part1Size() const { return 4 * static_cast<uint32_t>(offsets_.size()); }
    uint32_t part2Size() const;
    uint16_t count() const { return static_cast<uint16_t>(offsets_.size()); }
    void clear();

private:
    uint32_t endOfRecords() const;

    std::vector<uint32_t> offsets_;
    std::vector<uint8_t> records_;
};

// Writes the numeral pattern of a normalised numeral text ("-007.50" style); no buffer: 65. Returns the bytes
// used, 0 for a text of 127 digits or more.
uint32_t wcsToPackedDecimal(const char16_t* text, uint32_t length, uint8_t* out, uint32_t size);
// The attribute mask of a numeral's 32-byte analysis block.
uint32_t numeralAttributeMask(const uint8_t* block);

class NumeralTable {
public:
    struct EntryView {
        uint16_t rule;
        uint8_t step;
        uint32_t mask;
        const uint8_t* pattern;
        uint32_t patternSize;  // P + 2
    };

    // u32 N, N offsets, entry bytes. False when a count, an offset or a pattern runs past the bytes.
    bool load(const uint8_t* bytes, uint32_t size);
    uint32_t count() const { return static_cast<uint32_t>(offsets_.size()); }
    bool entry(uint32_t index, EntryView& out) const;
    void addRules(const std::vector<std::shared_ptr<RRuleData>>& rules);
    void removeRules(const RuleDeletions& deletions);
    uint32_t serialize(uint8_t* out) const;
    uint32_t part1Size() const { return 4 + 4 * count(); }
    uint32_t part2Size() const;
    void clear();

private:
    std::vector<uint32_t> offsets_;
    std::vector<uint8_t> entries_;
};

// Stored size of a numeral entry with a pattern of P digit bytes.
inline uint32_t numeralEntrySize(uint32_t p) { return (p + 11 + 3) & ~3u; }

// The step values of every rule.
struct StepTable {
    std::vector<uint32_t> firstIndexes;
    std::vector<uint8_t> counts;
    std::vector<uint16_t> values;

    // n rules, total step values; false when an index or count runs past the values.
    bool load(const uint8_t* part1, const uint8_t* part2, const uint8_t* part3, uint16_t n, uint32_t total);
    void addRules(const std::vector<std::shared_ptr<RRuleData>>& rules);
    void removeRules(const RuleDeletions& deletions);
    uint32_t part1Size() const { return 4 * static_cast<uint32_t>(counts.size()); }
    uint32_t part2Size() const { return (static_cast<uint32_t>(counts.size()) + 3) & ~3u; }
    uint32_t part3Size() const { return (2 * static_cast<uint32_t>(values.size()) + 3) & ~3u; }
    // The three parts back to back.
    std::vector<uint8_t> serialize() const;
    void clear();
};

}  // namespace zmprf
