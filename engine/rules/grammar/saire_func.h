// The inserted-sa rule: a redundant さ before the causative or humble せる (休まさせていただく), offered as the
// phrase without the さ.
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/proof_function.h"

namespace zmprf {

class SaireFunc : public ProofFunctionImpl {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    SaireFunc();
    explicit SaireFunc(const RosterEntry& entry);

    // Enabled when the integer option "さ入れ表現" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // At most one finding per phrase; true when it was reported and accepted.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;
};

}  // namespace zmprf
