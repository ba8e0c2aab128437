// The small structures through which a rule dictionary tells the rule matcher which rule steps a piece of
// text fills: the step location, the rule-core part-of-speech codes and their comparison, the table of steps
// that any word of a part of speech fills, the record of one notation, one rule as it is read and added, and
// the map from rule steps to their notations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zmprf {

class CDicFile;

// A step position: rule ID and step ID (0xFFFF and 0xFF: none).
#pragma pack(push, 1)
struct R_LOCATION {
    uint16_t rule;
    uint8_t step;
    bool operator==(const R_LOCATION&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(R_LOCATION) == 3);

// Pseudo part-of-speech codes the matcher passes at the start and at the end of a sentence.
inline constexpr uint16_t kSentenceStartCode = 667;
inline constexpr uint16_t kSentenceEndCode = 672;
// A condition with class 9 (0x9000-0x9FFF) accepts every part of speech.
inline constexpr uint16_t kAnyPartOfSpeech = 0x9000;

// The rule-core code of an analyser part-of-speech code (taken as a signed 16-bit number); 0 outside 0-836.
uint16_t ruleCoreCode(int16_t analyserCode);
// The number of analyser codes that have a rule-core code (the rows of data/rule-core-codes.tsv).
std::size_t ruleCoreCodeRows();
// 0 when the condition accepts the code; otherwise a difference.
int comparePartOfSpeech(uint16_t condition, uint16_t code);

// One rule: what addRule takes and getRule gives.
struct RRuleData {
    // One condition of a step: a notation (empty for an unspecific condition), a part-of-speech condition
    // (rule-core code) and a required analyser part of speech (0 none).
    struct DE {
        std::u16string notation;
        uint16_t posCondition = kAnyPartOfSpeech;
        uint16_t requiredPos = 0;
        auto operator<=>(const DE&) const = default;
    };
    using Conditions = std::vector<DE>;

    void clear();

    uint8_t stepCount = 0xFF;
    std::vector<std::shared_ptr<Conditions>> notations;    // one per step
    std::vector<std::shared_ptr<Conditions>> unspecifics;  // one per step
    std::vector<uint16_t> stepValues;                      // one per step
    uint8_t numeralStep = 0xFF;
    uint32_t numeralMask = 0;
    std::vector<uint8_t> numeralPattern;
    // The proof information: form (1 = empty record), two attribute bytes, three texts and the items.
    uint8_t form = 0;
    uint8_t attribute1 = 0;
    uint8_t attribute2 = 0;
    std::u16string texts[3];
    std::vector<std::u16string> itemTexts1;
    std::vector<std::u16string> itemTexts2;
    std::vector<uint32_t> itemValues;
    uint16_t ruleId = 0xFFFF;
    const void* owner = nullptr;
};

// IDs waiting to be deleted: sorted ascending, without duplicates.
using RuleDeletions = std::vector<uint16_t>;
// The number of deleted IDs below `rule`.
uint16_t deletedBelow(const RuleDeletions& deletions, uint16_t rule);
bool isDeleted(const RuleDeletions& deletions, uint16_t rule);

// The steps that any word of a part of speech fills.
class UnspecificTable {
public:
    struct Entry {
        uint16_t rule;
        uint8_t step;
        uint16_t posCondition;
        uint16_t requiredPos;
    };

    UnspecificTable() = default;
    // A copy keeps the cached lists but not the direct pointers into the other table's cache.
    UnspecificTable(const UnspecificTable& other) : entries_(other.entries_), cache_(other.cache_) {}
    UnspecificTable& operator=(const UnspecificTable& other) {
        entries_ = other.entries_;
        cache_ = other.cache_;
        byPos_.clear();
        return *this;
    }
    UnspecificTable(UnspecificTable&&) = default;
    UnspecificTable& operator=(UnspecificTable&&) = default;

    // Appends the locations that the analyser code fills (cached per code).
    void lookup(std::vector<R_LOCATION>& out, uint16_t pos);
    // u32 N and N entries of 8 bytes; false (nothing changed) when size is not 4 + 8 N.
    bool load(const uint8_t* bytes, uint32_t size);
    // The size in bytes; writes it when out is given.
    uint32_t serialize(uint8_t* out) const;
    void addRules(const std::vector<std::shared_ptr<RRuleData>>& rules);
    void removeRules(const RuleDeletions& deletions);
    // Every entry of a rule, for reading a rule back.
    void conditionsOf(uint16_t rule, uint8_t stepCount, std::vector<std::shared_ptr<RRuleData::Conditions>>& out) const;
    void clear();
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::map<uint16_t, std::vector<R_LOCATION>> cache_;
    // The cached lists of the analyser's own codes by code (map nodes stay put until the cache is emptied).
    static constexpr uint16_t kDirectCodes = 1024;
    std::vector<const std::vector<R_LOCATION>*> byPos_;
};

// The notations of every rule step, read from the keyed records.
class RepresentationMap {
public:
    // Fills the map from every keyed record of the open file; a file failure is raised as RuleDicException.
    void build(CDicFile& file);
    // Rule 65535: true, nothing stored; a step already present: false.
    bool add(uint16_t rule, uint8_t step, std::shared_ptr<RRuleData::Conditions> notations);
    // The notations of a step; the shared empty list when none.
    std::shared_ptr<const RRuleData::Conditions> get(uint16_t rule, uint8_t step) const;
    // Every notation some step of the rule uses.
    std::vector<std::u16string> notationsOf(uint16_t rule) const;
    void clear() { map_.clear(); }

private:
    std::map<uint32_t, std::shared_ptr<RRuleData::Conditions>> map_;
};

// The rules receive first, first + 1, … in order.
void assignRuleIds(std::vector<std::shared_ptr<RRuleData>>& rules, uint16_t first);

// The keyed record of one notation: u32 L, then L / 8 entries {rule u16, step u8, 0, condition u16,
// required u16}.
struct RuleKeyEntry {
    uint16_t rule;
    uint8_t step;
    uint16_t posCondition;
    uint16_t requiredPos;
};
// Entries of a record at `address` with `available` bytes; a length that runs past them, or is not a multiple
// of 8, gives false.
bool parseKeyRecord(const uint8_t* address, uint32_t available, std::vector<RuleKeyEntry>& out);
std::vector<uint8_t> serializeKeyRecord(const std::vector<RuleKeyEntry>& entries);

}  // namespace zmprf
