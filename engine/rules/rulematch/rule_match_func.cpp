/*
 * Runs a rule whose findings come from a dictionary-matching engine. configure reads the rule's
 * option and borrows the engine from the command; checkSentence hands it the sentence with the
 * dictionary name, and the engine comes back through addCandidate to put words into a finding. The
 * engine pointer is the shared state: configure must have bound it first, and after release
 * checkSentence returns false without matching.
 */
#include "engine/rules/rulematch/rule_match_func.h"

#include "engine/core/proof_element.h"

namespace zmprf {

namespace {

constexpr char kHolderFunction[] =
    "zmprf::DictionaryEngineHolder<class zmprf::RuleMatchDicEngine,class zmprf::RuleMatchEngine>::set";
constexpr char kEngineTypeName[] = "class zmprf::RuleMatchDicEngine";

}  // namespace

std::u16string titledRuleDictionary(const std::u16string& displayName) { return displayName + u"ルール辞書"; }

RuleMatchFunc::RuleMatchFunc() : RuleMatchFunc(rosterEntry("RuleMatchFunc")) {}

RuleMatchFunc::RuleMatchFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

RuleMatchFunc::RuleMatchFunc(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis,
                             CheckRuleID level)
    : ProofFunctionImpl(functionId, name, needsMorphAnalysis, level) {}

void RuleMatchFunc::configure(ProofCommand& command, const OptionMap& options) {
    if (optionValue(options) == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    configureOptions(options);
    // Binding can throw, so the pointer is cleared first; a failed configure then leaves
    // checkSentence returning false instead of using the earlier engine.
    engine_ = nullptr;
    engine_ =
        bindDictionaryEngine<RuleMatchEngine>(*this, command, kRuleMatchEngineName, kHolderFunction, kEngineTypeName);
}

void RuleMatchFunc::release() {
    releaseMorphEngine();
    engine_ = nullptr;
}

bool RuleMatchFunc::checkSentence(Construction* sentence, EventManager& events) {
    if (engine_ == nullptr || sentence == nullptr) return false;
    // The name is fixed with the rule's own name, so it is made once.
    if (!dictionaryKnown_) {
        dictionary_ = dictionaryName();
        dictionaryKnown_ = true;
    }
    return engine_->execute(this, sentence, events, dictionary_);
}

void RuleMatchFunc::addCandidate(const std::u16string& word, ProofElementImpl& finding) {
    addCandidateWord(CandidateWordImpl(word), finding.candidates);
}

}  // namespace zmprf
