// The rule-dictionary expression rule "校正ルール": reports what the user's general rule dictionaries
// (校正用ルール辞書１ to ５) describe. The base of the six rules that each match one built-in rule dictionary:
// the matching, the findings and their texts come from the rule-matching engine; a rule only names its
// dictionary and decides how a plain candidate word enters the finding.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_match.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class RuleMatchFunc : public ProofFunctionImpl, public RuleMatchCandidateHook {
public:
    RuleMatchFunc();
    explicit RuleMatchFunc(const RosterEntry& entry);
    RuleMatchFunc(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis, CheckRuleID level);

    // Enabled by the integer option carrying the rule's name; binds the rule-matching engine (another class of
    // engine is given back and raises zmprf::Exception code 1).
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    // The engine's matches of the rule's dictionary in the sentence, reported as findings of this rule.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    // A candidate of the word itself, without comments.
    void addCandidate(const std::u16string& word, ProofElementImpl& finding) override;

    // The rule dictionary the rule matches: empty for the five general rule dictionaries.
    virtual std::u16string dictionaryName() const { return std::u16string(); }

    // For tests: an engine that stands in for the borrowed one (not owned).
    void setEngine(RuleMatchEngine* engine) { engine_ = engine; }

protected:
    // Reads the rule's own options after it was enabled (before the engine is bound).
    virtual void configureOptions(const OptionMap& options) { (void)options; }

private:
    RuleMatchEngine* engine_ = nullptr;
    std::u16string dictionary_;  // dictionaryName(), once asked
    bool dictionaryKnown_ = false;
};

// The dictionary of a titled rule: its display name followed by "ルール辞書".
std::u16string titledRuleDictionary(const std::u16string& displayName);

}  // namespace zmprf
