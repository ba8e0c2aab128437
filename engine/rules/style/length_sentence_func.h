// "長さチェック（文）": text longer than the limit the user set (option of the same name, 1 to 999).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class LengthSentenceFunc : public ProofFunctionImpl {
public:
    LengthSentenceFunc();
    explicit LengthSentenceFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    uint32_t limit() const { return limit_; }

private:
    uint32_t limit_ = 0;
};

}  // namespace zmprf
