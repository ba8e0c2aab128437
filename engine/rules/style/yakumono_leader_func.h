// Leaders and dashes in pairs "約物（リーダ・ダッシュ）": a run of ‥, …, ―/— or wave lines of odd length is reported,
// for the families chosen by the option bits (1 ‥, 2 …, 4 dashes, 8 wave lines).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class YakumonoLeaderFunc : public ProofFunctionImpl {
public:
    YakumonoLeaderFunc();
    explicit YakumonoLeaderFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    std::uint32_t mode_ = 0;
};

}  // namespace zmprf
