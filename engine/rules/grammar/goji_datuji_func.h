// The typo rule: a phrase that is a lone に, で or へ, a doubled で (車でで), a doubled の (私のの), the same
// suffix written twice (田中さんさん) and particles in a row. One finding per phrase, on the blamed
// morpheme; no candidates.
#pragma once

#include "engine/core/rule_roster.h"

#include <cstdint>

#include "engine/core/proof_function.h"

namespace zmprf {

class GojiDatujiFunc : public ProofFunctionImpl {
public:
    GojiDatujiFunc();
    explicit GojiDatujiFunc(const RosterEntry& entry);

    // Bit 0 of the check flags is set when the integer option "誤字脱字" is not 0; enabled when any flag is.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Runs the checks in order until one holds and reports its morpheme; never moves the iterator.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    uint32_t checkFlags() const { return checkFlags_; }

private:
    bool isLoneParticlePhrase(const PhraseIterator& phrase, MorphemeIterator& m) const;
    bool isDoubledDe(const PhraseIterator& phrase, MorphemeIterator& m) const;
    bool isDoubledNo(const PhraseIterator& phrase, MorphemeIterator& m) const;
    // The analyser gives both halves of のの and でで the same case-particle code: the same case particle
    // twice in a row, followed by a known word.
    bool isDoubledCaseParticle(const PhraseIterator& phrase, MorphemeIterator& m) const;
    bool isSameMorphemeTwice(const PhraseIterator& phrase, MorphemeIterator& m) const;
    bool isParticlesInRow(const PhraseIterator& phrase, MorphemeIterator& m) const;
    // て written twice before いる (突き出てている, 読んででいる): the analyser reads the first as the stem of the
    // contraction てる and the second as the particle; `m` stands on the stem. The finding spans both and offers
    // the one て.
    bool isDoubledTe(const PhraseIterator& phrase, MorphemeIterator& m) const;
    bool report(EventManager& events, const MorphemeIterator& m);
    bool reportDoubledTe(EventManager& events, const MorphemeIterator& m);

    uint32_t checkFlags_ = 0;
};

}  // namespace zmprf
