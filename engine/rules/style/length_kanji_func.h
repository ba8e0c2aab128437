// "長さチェック（漢字）": an unbroken run of kanji longer than the limit the user set.
#pragma once

#include "engine/core/rule_roster.h"
#include "engine/rules/style/length_func_base.h"

namespace zmprf {

class LengthKanjiFunc : public LengthFuncBase {
public:
    LengthKanjiFunc();
    explicit LengthKanjiFunc(const RosterEntry& entry);

protected:
    bool isTargetChar(const char16_t* c) const override;
    bool isContinuationChar(const char16_t* c) const override;
    void setMessages(ProofElementImpl& element) const override;
    const std::u16string& optionName() const override;
    std::string_view messageClass() const override { return "LengthKanjiFunc"; }
};

}  // namespace zmprf
