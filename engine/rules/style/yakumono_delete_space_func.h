// Spaces before closing brackets "約物（空白）": blanks right before a closing bracket are reported; the collector
// widens the finding over them.
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class YakumonoDeleteSpaceFunc : public ProofFunctionImpl {
public:
    YakumonoDeleteSpaceFunc();
    explicit YakumonoDeleteSpaceFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    std::uint32_t mode_ = 0;
};

}  // namespace zmprf
