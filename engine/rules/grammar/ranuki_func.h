// The dropped-ra rule: potential forms that drop the ら of られる (見れる) or that add a superfluous れ to a
// potential verb (行けれる). It walks one phrase at a time and offers the phrase with ら inserted, with れ
// removed, or both.
#pragma once

#include "engine/core/rule_roster.h"

#include <cstdint>

#include "engine/core/proof_function.h"

namespace zmprf {

class RanukiFunc : public ProofFunctionImpl {
public:
    // Finding kinds, a bit set.
    enum Kind : uint32_t { DroppedRa = 1, InsertedRe = 2, Both = 3 };

    // The rule of its roster row; the other constructor takes the row it is made from.
    RanukiFunc();
    explicit RanukiFunc(const RosterEntry& entry);

    // Enabled by bit 0 of the option "ら抜き表現"; bit 15 becomes the post-check kind of every finding.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // True when a finding was reported and accepted; the phrase's walk ends at that finding.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    uint32_t postCheckKind() const { return postCheckKind_; }

private:
    // The decision by the verb's word ids 0x2000-0x2007 (the largest decides); true when a finding was
    // reported and accepted; `reported` says whether any report was made.
    bool decideByWordIds(const MorphemeIterator& verb, EventManager& events);
    bool reportPotentialForm(EventManager& events, const MorphemeIterator& at, uint32_t kind, bool afterMorpheme);

    uint32_t optionValue_ = 0;
    uint32_t postCheckKind_ = 0;
};

}  // namespace zmprf
