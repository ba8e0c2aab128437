#include "engine/rules/style/yakumono_delete_space_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

YakumonoDeleteSpaceFunc::YakumonoDeleteSpaceFunc() : YakumonoDeleteSpaceFunc(rosterEntry("YakumonoDeleteSpaceFunc")) {}

YakumonoDeleteSpaceFunc::YakumonoDeleteSpaceFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void YakumonoDeleteSpaceFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（空白を削除）");
    setEnabled(mode_ != 0);
}

bool YakumonoDeleteSpaceFunc::checkChars(CharIterator& chars, EventManager& events) {
    const char16_t bracket = *chars.text();
    const std::int32_t cls = classifySymbolChar(bracket, 0);
    if (cls != charclass::kCloseBracket && cls != -charclass::kCloseBracket) return false;
    char16_t before = 0;
    std::uint32_t beforePosition = 0;
    events.getPrecedingChar(chars.range().position, before, beforePosition, false);
    if (before != u' ' && before != u'\u3000') return false;
    CharFinding finding;
    finding.reason = ruleMessage("YakumonoDeleteSpaceFunc", "reason");
    finding.detail = ruleMessage("YakumonoDeleteSpaceFunc", "detail");
    finding.candidates = {std::u16string(1, bracket)};
    finding.textKey = std::u16string(1, bracket);
    finding.postCheck = PostCheckBlanksBeforeClosing;
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
