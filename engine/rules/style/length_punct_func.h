// "長さチェック（句読点）": text longer than the limit the user set (option of the same name, 1 to 999).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class LengthPunctFunc : public ProofFunctionImpl {
public:
    LengthPunctFunc();
    explicit LengthPunctFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // A character that ends a stretch: 。 and ｡; a comma unless between digits; a period unless after a letter
    // or digit inside the sentence.
    static bool isPunctuationMark(const CharIterator& chars);
    uint32_t limit() const { return limit_; }

private:
    uint32_t limit_ = 0;
};

}  // namespace zmprf
