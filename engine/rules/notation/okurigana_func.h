// The okurigana rule ("送り仮名"): a word whose dictionary entry holds the recommended okurigana forms of the
// chosen standard (main rule, official documents, official explanations, extended) is reported with them.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class OkuriganaFunc : public ProofFunctionImpl {
public:
    OkuriganaFunc();
    explicit OkuriganaFunc(const RosterEntry& entry);

    // Option "送り仮名": 0 off, 1 main rule, 2 official documents, 3 official explanations and public
    // relations, 4 and above extended.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

private:
    uint32_t mode_ = 0;
    std::u16string title_, text_, detail_;
};

}  // namespace zmprf
