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
    // The partial matches of one rule, one list per step reached. The lists keep their storage from sentence
    // to sentence: only the first size() are in use, and a list taken into use again starts empty.
    class State {
    public:
        size_t size() const { return used_; }
        bool empty() const { return used_ == 0; }
        std::vector<Entry>& operator[](size_t i) { return lists_[i]; }
        const std::vector<Entry>& operator[](size_t i) const { return lists_[i]; }
        void emplace_back() {
            if (used_ == lists_.size())
                lists_.emplace_back();
            else
                lists_[used_].clear();
            ++used_;
        }
        void clear() { used_ = 0; }

    private:
        std::vector<std::vector<Entry>> lists_;
        size_t used_ = 0;
    };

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
    // The state of a rule, by rule; a rule has a state in the sentence when its state is not empty (a state
    // once made always holds a step). live_ lists the rules that have one, for collecting them in rule order
    // and for emptying them before the next sentence.
    State& stateOf(uint16_t rule);
    void resetStates();
    std::vector<State> states_;
    std::vector<uint16_t> live_;
    std::vector<Record> pending_;
    // Buffers reused from morpheme to morpheme.
    std::vector<R_LOCATION> found_;
    std::vector<uint8_t> flags_;
    std::vector<Entry> added_;
};

}  // namespace zmprf
