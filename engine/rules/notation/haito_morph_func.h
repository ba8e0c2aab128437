// The school-grade kanji rule's word check ("配当漢字"): irregular readings (当て字) and words whose kanji
// are read in a way not taught at elementary school.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class HaitoMorphFunc : public ProofFunctionImpl {
public:
    HaitoMorphFunc();
    explicit HaitoMorphFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // The reason of an untaught reading: the characters at the 1-based positions of the word's text;
    // positions outside the text are left out.
    std::u16string untaughtReason(const std::u16string& text, const std::vector<uint32_t>& positions) const;

private:
    uint32_t grade_ = 0;
    bool widen_ = false;
    std::u16string irregularReason_, irregularDetail_, untaughtDetail_;
};

}  // namespace zmprf
