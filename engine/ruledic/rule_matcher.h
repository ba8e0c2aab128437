// The rule matcher: finds, in one analysed sentence, every occurrence of the rules of one rule dictionary. It
// feeds the sentence to the dictionary morpheme by morpheme (and by runs of morphemes and prefixes of a
// morpheme where the dictionary has longer or shorter keys), keeps for every rule the partial matches reached
// so far and, at the end of the sentence, turns the complete matches into ranges with the rule's proof
// information. It sees the sentence as a list of morphemes only, so it stands below the text model.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ruledic/rule_dic.h"

namespace zmprf {

// One morpheme as the matcher sees it.
struct RuleMatchMorpheme {
    uint32_t start = 0;   // offset in the sentence text
    uint32_t length = 0;  // surface length
    uint16_t pos = 0;     // analyser part-of-speech code
    // A numeral morpheme's normalised text and 32-byte analysis block, when the analyser attached them.
    bool hasNumeral = false;
    std::u16string numeralText;
    std::array<uint8_t, 32> numeralBlock{};
};

// One match.
struct RuleMatchResult {
    uint32_t start = 0;  // in the sentence text
    uint32_t length = 0;
    std::shared_ptr<const RuleProofInfo> info;
    uint32_t ruleId = 0;  // the dictionary's number in the high 16 bits, the rule in the low 16 bits
};

class RuleMatcher {
public:
    RuleMatcher(std::u16string path, uint16_t dictionaryNumber);
    // A matcher over a dictionary object already made (for tests).
    RuleMatcher(std::shared_ptr<RuleDic> dictionary, uint16_t dictionaryNumber);
    ~RuleMatcher();

    // Opens the dictionary for reading unless it already is.
    void open();
    void close();
    // Appends the sentence's matches (`text` is the sentence, NUL-terminated); whether `results` holds any.
    bool match(const std::u16string& text, const std::vector<RuleMatchMorpheme>& morphemes,
               std::vector<RuleMatchResult>& results);

    RuleDic& dictionary() { return *dictionary_; }
    // Whether match looks at the numeral text and analysis block of numeral morphemes.
    bool usesNumerals() const { return dictionary_->hasNumeralSteps(); }

private:
    struct Entry {
        uint32_t start, end, keyStart, keyLength, status;
    };
    struct Record {
        uint16_t rule;
        uint8_t step;
        uint32_t start, end;
    };
    using State = std::vector<std::vector<Entry>>;

    uint16_t value(uint16_t rule, int step);
    void makeRecords(std::vector<R_LOCATION>& found, uint32_t start, uint32_t end);
    void dropRefusedPrefixes(std::vector<R_LOCATION>& found);
    void advance();
    void addRecord(const Record& r);
    void prune(State& state, size_t j);
    bool complete(uint16_t rule, State& state);
    void collect(std::vector<RuleMatchResult>& results);

    std::shared_ptr<RuleDic> dictionary_;
    std::u16string path_;
    uint32_t tag_;
    std::map<uint16_t, State> states_;
    std::vector<Record> pending_;
    // Buffers reused from morpheme to morpheme.
    std::vector<R_LOCATION> found_;
    std::vector<uint8_t> flags_;
    std::vector<Entry> added_;
};

}  // namespace zmprf
