// The wrong-particle rule: a parallel と without its partner (ミカンとを買った → ミカンを), and the particle の
// directly before a predicate phrase. At most one finding per phrase.
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/proof_function.h"
#include "engine/foundation/counted_ptr.h"

namespace zmprf {

class ProofElementImpl;

class JosiAyamariFunc : public ProofFunctionImpl {
public:
    JosiAyamariFunc();
    explicit JosiAyamariFunc(const RosterEntry& entry);

    // Enabled when the integer option "助詞誤り" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // True when a finding was reported; never moves the iterator.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // Whether the phrase is one whose particles the rule looks at (nouns and the like); `wide` also takes
    // the phrase kinds a parallel と or a following predicate may stand in.
    static bool isParticleTargetPhrase(const PhraseIterator& p, bool wide);

private:
    bool checkParallelTo(const PhraseIterator& it, counted_ptr<ProofElementImpl>& finding) const;
    bool checkNoBeforePredicate(const PhraseIterator& it, counted_ptr<ProofElementImpl>& finding) const;
    static bool isPredicateAfterNo(const PhraseIterator& p);
    static bool isClauseFinalPredicate(const PhraseIterator& p);
};

}  // namespace zmprf
