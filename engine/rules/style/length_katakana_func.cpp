/*
 * Supplies the character tests, the option key and the messages with which the shared scan of
 * LengthFuncBase finds long katakana runs, in either width.
 */
#include "engine/rules/style/length_katakana_func.h"

#include <cstdlib>

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

LengthKatakanaFunc::LengthKatakanaFunc() : LengthKatakanaFunc(rosterEntry("LengthKatakanaFunc")) {}
LengthKatakanaFunc::LengthKatakanaFunc(const RosterEntry& entry)
    : LengthFuncBase(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool LengthKatakanaFunc::isTargetChar(const char16_t* c) const {
    // The sign of a class tells the two widths apart; dropping it lets a half-width run start as
    // well.
    return std::abs(classifyCharAt(c)) == charclass::kKatakana;
}

bool LengthKatakanaFunc::isContinuationChar(const char16_t* c) const {
    // Half-width katakana write the voiced sound as a separate mark (ｶﾞ is two units), so the
    // marks must continue a run, though they cannot open one.
    const int32_t k = std::abs(classifyCharAt(c, charclass::kDashAsLongVowel));
    return k == charclass::kKatakana || k == charclass::kVoicedMark || k == charclass::kSemiVoicedMark ||
           k == charclass::kLongVowel;
}

void LengthKatakanaFunc::setMessages(ProofElementImpl& element) const {
    element.reason = ruleMessage("LengthKatakanaFunc", "reason");
    element.detail = ruleMessage("LengthKatakanaFunc", "detail");
}

const std::u16string& LengthKatakanaFunc::optionName() const {
    static const std::u16string name = u"長さチェック（カタカナ）";
    return name;
}

}  // namespace zmprf
