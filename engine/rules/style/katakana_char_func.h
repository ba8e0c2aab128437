// The katakana width rule "字種統一（カタカナ）": a katakana word holding a character of the other width (1 half-width,
// 2 full-width) is reported with the whole word in the chosen width.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class KatakanaCharFunc : public ProofFunctionImpl {
public:
    KatakanaCharFunc();
    explicit KatakanaCharFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // The word in half-width katakana with the characters that have no half-width form spelled out.
    static std::u16string fixHalfWidthKatakana(const std::u16string& mapped);

private:
    std::uint32_t mode_ = 0;
    std::u16string reason_;
    std::u16string detail_;
    std::uint32_t mapping_ = 0;
};

}  // namespace zmprf
