// The query interface of the rule-matching dictionary engine, as the rule-dictionary expression rules reach
// it: the engine (engine/dicengine) implements it, the rules cast the engine a command lends them to it.
#pragma once

#include <string>

namespace zmprf {

class Construction;
class EventManager;
class ProofElementImpl;
class ProofFunctionImpl;

// The name under which commands lend the engine.
inline constexpr char16_t kRuleMatchEngineName[] = u"校正ルールマッチング辞書エンジン";

// The candidate hook of a rule function the engine reports for: a rule function that implements it decides
// how a plain candidate word of a matched rule enters the finding.
class RuleMatchCandidateHook {
public:
    virtual ~RuleMatchCandidateHook() = default;
    virtual void addCandidate(const std::u16string& word, ProofElementImpl& finding) = 0;
    // Whether the finding, built with its candidates, is reported: a rule may leave out a match that the
    // sentence around it does not make what the rule reports. True by default.
    virtual bool keepsFinding(const ProofElementImpl& finding) {
        (void)finding;
        return true;
    }
};

class RuleMatchEngine {
public:
    // Matches the rules of the rule dictionary named `dictionaryName` (empty: the five general rule
    // dictionaries) against the sentence and reports each finding through `events` on behalf of `function`
    // (which creates it). True when something was reported. Failures are raised as RuleMatchException.
    virtual bool execute(ProofFunctionImpl* function, Construction* sentence, EventManager& events,
                         const std::u16string& dictionaryName) = 0;
    virtual ~RuleMatchEngine() = default;
};

}  // namespace zmprf
