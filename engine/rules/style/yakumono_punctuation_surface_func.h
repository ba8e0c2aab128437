// Full stop before a closing bracket "約物（句点）", house style 1: no full stop stands right before a closing bracket
// (spaces between count as none).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class YakumonoPunctuationSurfaceFunc : public ProofFunctionImpl {
public:
    YakumonoPunctuationSurfaceFunc();
    explicit YakumonoPunctuationSurfaceFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    std::uint32_t mode_ = 0;
};

}  // namespace zmprf
