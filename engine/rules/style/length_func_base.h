// The shared scan of the run-length rules (hiragana, katakana, kanji): a run starts at a target character and
// goes on over continuation characters; a run longer than the limit the user set is reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/proof_function.h"

namespace zmprf {

class LengthFuncBase : public ProofFunctionImpl {
public:
    LengthFuncBase(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis, CheckRuleID level);

    // The limit is the option named like the rule; enabled for 1 to 999.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    uint32_t limit() const { return limit_; }

protected:
    // A run may start at this character.
    virtual bool isTargetChar(const char16_t* c) const = 0;
    // The character continues a run.
    virtual bool isContinuationChar(const char16_t* c) const = 0;
    // Writes the rule's reason and detail.
    virtual void setMessages(ProofElementImpl& element) const = 0;
    // The option key holding the limit.
    virtual const std::u16string& optionName() const = 0;
    // The rule's class in the message table (its comment format).
    virtual std::string_view messageClass() const = 0;

private:
    uint32_t limit_ = 0;
};

// White space as the length rules skip it (ASCII white space, the ideographic space and the other Unicode
// spaces).
bool isLengthWhiteSpace(char16_t c);

// Fills the finding's comment with the limit and the counted length, by the rule's message key.
void setLengthComment(ProofElementImpl& element, std::string_view ruleClass, uint32_t limit, uint32_t count);

}  // namespace zmprf
