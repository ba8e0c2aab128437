// "あいまいな修飾関係": phrase chains whose modification is ambiguous: a simile (〜のように, 〜みたい) followed by a
// negation in a later phrase (彼のように速く走れない), and three or more modifiers in a row that include a noun
// phrase ending in が (黒い大きな犬が). The caller's phrase walk resumes after the phrases taken in.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/text/iterator.h"

namespace zmprf {

class AimaiSyusyokuFunc : public ProofFunctionImpl {
public:
    AimaiSyusyokuFunc();
    explicit AimaiSyusyokuFunc(const RosterEntry& entry);

    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    static bool similePhrase(PhraseIterator& p);
    static bool simileTest(PhraseIterator& p);
    static bool repeatedModifierTest(PhraseIterator& p);
    // Whether a negation (its id from isAmbiguousModifierWord) does not count.
    static bool negationExcluded(const MorphemeIterator& m, uint32_t id);
};

}  // namespace zmprf
