// The homophone rule "同音語誤り": a word that may be the wrong one of several words with the same reading
// (意思が強い for 意志が強い) is reported with the homophones that fit its neighbours better, judged by the
// co-occurrence examples of the co-occurrence engine. The option's low four bits choose the mode: 1 fewer
// findings (少なめ: only the strongest evidence counts), 2 more (多め); bit 8 lets kana-only homophones be
// proposed. Any other mode leaves the rule off.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/cooccurrence_getter.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/foundation/counted_ptr.h"
#include "engine/rules/homophone/clause_list.h"
#include "engine/rules/homophone/homophone_checker.h"

namespace zmprf {

class HomophoneErrorFunc : public ProofFunctionImpl {
public:
    HomophoneErrorFunc();
    explicit HomophoneErrorFunc(const RosterEntry& entry);
    ~HomophoneErrorFunc() override;

    // Sets the checker's switches by the mode and binds the morphological and co-occurrence engines (an
    // engine of another class is given back and raises zmprf::Exception code 1).
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Gives both engines back.
    void release() override;
    // Points the clause list at the sentence, then walks its phrases.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    HomophoneChecker& checker() { return *checker_; }
    // For tests: an engine that stands in for the co-occurrence engine (not owned; null for none).
    void setCoOccurrenceEngine(CoOccurrenceGetter* engine) { checker_->setEngine(engine); }

    // The ignore key's text of a finding on `phrase` with the checker's listing.
    static std::u16string homophoneKeyText(const PhraseIterator& phrase, const std::u16string& listing);

private:
    counted_ptr<ConcreteClauseListImpl> clauses_;
    counted_ptr<HomophoneChecker> checker_;
    DictionaryEngine* coOccurrenceEngine_ = nullptr;
};

}  // namespace zmprf
