// "二重否定": a phrase whose negations, with those of the phrases that continue it (わけではない, ことはない,
// 否定できない), come to two or more (行かないことはない, 不可能ではない, できなくはない). A negative prefix or a
// word that is a negation in itself counts once; a question at the end cancels one negation. The caller's
// phrase walk resumes after the phrases one check took in.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/text/iterator.h"

namespace zmprf {

class NijyuHiteiFunc : public ProofFunctionImpl {
public:
    NijyuHiteiFunc();
    explicit NijyuHiteiFunc(const RosterEntry& entry);

    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // A negation word of the obligation and permission patterns (〜なければならない, 〜なくてはいけない,
    // 〜なくてもよい, 〜ねばならない, 〜ないといけない): the conditional or te-form of a negation is no second
    // negation.
    static bool isObligationNegation(const MorphemeIterator& m);
    // Counts the negation words after m inside its phrase; `verb` (when given) tells whether a conjugating
    // word was passed.
    static uint32_t negationsAfter(const MorphemeIterator& m, bool* verb);

private:
    // The negations of the phrase's first word; the finding's key is built from keyPrefix (the negating
    // prefix, when one was seen: not valid otherwise) and the base form of keyWord.
    uint32_t firstPhraseNegations(PhraseIterator& p, MorphemeIterator& keyPrefix, MorphemeIterator& keyWord,
                                  uint32_t& prefix) const;
    uint32_t followingNegations(PhraseIterator& p, PhraseIterator& c) const;
    static bool repeatTest(const PhraseIterator& r);
};

}  // namespace zmprf
