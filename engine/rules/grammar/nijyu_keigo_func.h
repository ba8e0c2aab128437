// The double-honorific rule: an honorific auxiliary れる/られる added to a form that is already honorific,
// either an honorific verb (おっしゃられる) or the pattern prefix + verb + に + なる (お言いになられた). The
// candidate is the expression without the auxiliary, conjugated for the word that follows; three common verbs
// of the second pattern are offered as their dedicated honorific verb (おっしゃる, いらっしゃる, 召しあがる).
#pragma once

#include "engine/core/rule_roster.h"

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/text/iterator.h"

namespace zmprf {

class MorphemeReplacer;

class NijyuKeigoFunc : public ProofFunctionImpl {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    NijyuKeigoFunc();
    explicit NijyuKeigoFunc(const RosterEntry& entry);

    // Enabled when the integer option "二重敬語" is not 0; then the morphological engine is bound.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override { releaseMorphEngine(); }
    // True when a finding was reported and accepted; after a finding the phrase iterator stands on the
    // phrase of the auxiliary.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;
};

// The form mask that the word after the auxiliary requires of the word before it; 0 when it cannot tell.
uint32_t followingFormMask(const MorphemeIterator& next);

}  // namespace zmprf
