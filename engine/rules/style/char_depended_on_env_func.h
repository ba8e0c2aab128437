// Environment-dependent kanji "環境依存文字": kanji whose example glyph changed with JIS X 0213:2004 or with font
// versions (option 1: all 169; option 2: the 122 changed in the standard).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class CharDependedOnEnvFunc : public ProofFunctionImpl {
public:
    CharDependedOnEnvFunc();
    explicit CharDependedOnEnvFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // Selection bits of a kanji (1: font versions, 3: also the standard), 0 for any other character.
    static std::uint32_t selectionOf(char16_t c);

private:
    std::uint32_t mode_ = 0;
};

}  // namespace zmprf
