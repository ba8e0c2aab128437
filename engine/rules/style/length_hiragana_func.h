// "長さチェック（ひらがな）": an unbroken run of hiragana longer than the limit the user set.
#pragma once

#include "engine/core/rule_roster.h"
#include "engine/rules/style/length_func_base.h"

namespace zmprf {

class LengthHiraganaFunc : public LengthFuncBase {
public:
    LengthHiraganaFunc();
    explicit LengthHiraganaFunc(const RosterEntry& entry);

protected:
    bool isTargetChar(const char16_t* c) const override;
    bool isContinuationChar(const char16_t* c) const override;
    void setMessages(ProofElementImpl& element) const override;
    const std::u16string& optionName() const override;
    std::string_view messageClass() const override { return "LengthHiraganaFunc"; }
};

}  // namespace zmprf
