// The Latin letter rule "字種統一（英字）": a word of Latin letters not written in the chosen width and case (settings
// 1-8) is reported with the word rewritten.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class AlphabetCharFunc : public ProofFunctionImpl {
public:
    AlphabetCharFunc();
    explicit AlphabetCharFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // Kind of a character: 1 a-z, 2 A-Z, 3 apostrophe, 4 full-width a-z, 5 full-width A-Z, 6 ’, 0 other.
    static int letterKind(char16_t c);
    // The word rewritten to the current setting.
    std::u16string candidateFor(const std::u16string& word, bool apostrophe) const;

private:
    std::uint32_t mode_ = 0;
    std::u16string reason_;
    std::u16string detail_;
    std::uint32_t mapping_ = 0;
};

}  // namespace zmprf
