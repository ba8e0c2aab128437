// Spaces at line starts "約物（空白）": a line (paragraph start, or a new line after a sentence end) is indented by a
// space, except before an opening bracket, where the indent is needless.
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class YakumonoInsertSpaceFunc : public ProofFunctionImpl {
public:
    YakumonoInsertSpaceFunc();
    explicit YakumonoInsertSpaceFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    std::uint32_t mode_ = 0;
};

}  // namespace zmprf
