// The agreement rule: an adverb (or a like word) that calls for a fixed expression later in its sentence
// (決して … ない, もし … ば, まるで … ようだ) when that expression never comes. Which words call and which answer
// are word ids of the system dictionary (0x2500-0x250D call, 0x2540-0x254D answer; data/word-ids.tsv).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class KoouFunc : public ProofFunctionImpl {
public:
    KoouFunc();
    explicit KoouFunc(const RosterEntry& entry);

    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // Extra tests of some rows: whether the sentence answers the calling word at `word` in another way.
    static bool conjugatedFormFollows(const MorphemeIterator& word);
    static bool pairedWordIdsFollow(const MorphemeIterator& word);
    static bool concessiveOrQuestionFollows(const MorphemeIterator& word);
    static bool concessiveEndingFollows(const MorphemeIterator& word);
    static bool morphemeFollowsInPhrase(const MorphemeIterator& word);
    static bool wordIdBeforeConjformFollows(const MorphemeIterator& word);

private:
    bool reportMissingAgreement(const PhraseIterator& phrase, EventManager& events);
};

}  // namespace zmprf
