// The symbol width rule "字種統一（記号）": a symbol of the other width (1 half-width, 2 full-width) that has a partner
// of the chosen width is reported with that partner. Full stops and commas are not its business.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class MarkCharFunc : public ProofFunctionImpl {
public:
    MarkCharFunc();
    explicit MarkCharFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // The partner of c in the chosen width, or 0 when c is not reported.
    char16_t partnerOf(char16_t c) const;

private:
    std::uint32_t mode_ = 0;
    std::u16string reason_;
    std::u16string detail_;
};

}  // namespace zmprf
