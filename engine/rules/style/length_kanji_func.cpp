/*
 * Supplies the character tests, the option key and the messages with which the shared scan of
 * LengthFuncBase finds long kanji runs.
 */
#include "engine/rules/style/length_kanji_func.h"

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

LengthKanjiFunc::LengthKanjiFunc() : LengthKanjiFunc(rosterEntry("LengthKanjiFunc")) {}
LengthKanjiFunc::LengthKanjiFunc(const RosterEntry& entry)
    : LengthFuncBase(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool LengthKanjiFunc::isTargetChar(const char16_t* c) const {
    const int32_t k = classifyCharAt(c);
    // Numerals written in kanji have a class of their own; without the second test they would
    // split a run.
    return k == charclass::kKanji || k == charclass::kKanjiNumeral;
}

// Start and continuation share one test, so no character can continue a run that could not also
// open one.
bool LengthKanjiFunc::isContinuationChar(const char16_t* c) const { return isTargetChar(c); }

void LengthKanjiFunc::setMessages(ProofElementImpl& element) const {
    element.reason = ruleMessage("LengthKanjiFunc", "reason");
    element.detail = ruleMessage("LengthKanjiFunc", "detail");
}

const std::u16string& LengthKanjiFunc::optionName() const {
    static const std::u16string name = u"長さチェック（漢字）";
    return name;
}

}  // namespace zmprf
