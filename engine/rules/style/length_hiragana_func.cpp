/*
 * Supplies the character tests, the option key and the messages with which the shared scan of
 * LengthFuncBase finds long hiragana runs.
 */
#include "engine/rules/style/length_hiragana_func.h"

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

LengthHiraganaFunc::LengthHiraganaFunc() : LengthHiraganaFunc(rosterEntry("LengthHiraganaFunc")) {}
LengthHiraganaFunc::LengthHiraganaFunc(const RosterEntry& entry)
    : LengthFuncBase(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool LengthHiraganaFunc::isTargetChar(const char16_t* c) const { return classifyCharAt(c) == charclass::kHiragana; }

bool LengthHiraganaFunc::isContinuationChar(const char16_t* c) const {
    // The start test passes no dash flag and accepts the hiragana class alone, so a long vowel
    // mark can continue a run but cannot open one. Both signs of the long vowel class are accepted
    // here.
    const int32_t k = classifyCharAt(c, charclass::kDashAsLongVowel);
    return k == charclass::kHiragana || k == charclass::kLongVowel || k == -charclass::kLongVowel;
}

void LengthHiraganaFunc::setMessages(ProofElementImpl& element) const {
    element.reason = ruleMessage("LengthHiraganaFunc", "reason");
    element.detail = ruleMessage("LengthHiraganaFunc", "detail");
}

const std::u16string& LengthHiraganaFunc::optionName() const {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::u16string name = u"長さチェック（ひらがな）";
    return name;
}

}  // namespace zmprf
