/*
 * Reports a full stop that stands before a closing bracket and offers the bracket alone as the
 * correction. configure reads the option and switches the rule on or off. checkChars acts only
 * when the current character is a closing bracket, then looks backwards through the EventManager
 * for the stop, so a finding is anchored at the bracket and not at the stop.
 */
#include "engine/rules/style/yakumono_punctuation_surface_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

YakumonoPunctuationSurfaceFunc::YakumonoPunctuationSurfaceFunc()
    : YakumonoPunctuationSurfaceFunc(rosterEntry("YakumonoPunctuationSurfaceFunc")) {}

YakumonoPunctuationSurfaceFunc::YakumonoPunctuationSurfaceFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void YakumonoPunctuationSurfaceFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（句点）");
    // Only the value 1 enables this rule; 2 selects the other house style, which asks for the stop
    // instead.
    setEnabled(mode_ == 1);
}

bool YakumonoPunctuationSurfaceFunc::checkChars(CharIterator& chars, EventManager& events) {
    const char16_t bracket = *chars.text();
    const std::int32_t cls = classifySymbolChar(bracket, 0);
    // Both signs of the class count as brackets: ), ], } and ｣ carry the negative one.
    if (cls != charclass::kCloseBracket && cls != -charclass::kCloseBracket) return false;
    char16_t stop = 0;
    std::uint32_t stopPosition = 0;
    events.getPrecedingChar(chars.range().position, stop, stopPosition, true);
    const std::int32_t stopClass = classifySymbolChar(stop, 0);
    if (stop == 0 || (stopClass != charclass::kFullStop && stopClass != -charclass::kFullStop)) return false;
    // "." before ")", "]" or "}" ends an abbreviation or a number, not a sentence.
    if (stop == u'.' && cls == -charclass::kCloseBracket && bracket != u'｣') return false;
    const bool maru = stop == u'。' || stop == u'｡';
    CharFinding finding;
    finding.reason = ruleMessage("YakumonoPunctuationSurfaceFunc", maru ? "reason.maru" : "reason.period");
    finding.detail = ruleMessage("YakumonoPunctuationSurfaceFunc", maru ? "detail.maru" : "detail.period");
    // For です。」 the text key is 。」 and the sole candidate is 」, which has no stop.
    finding.candidates = {std::u16string(1, bracket)};
    finding.textKey = std::u16string{stop, bracket};
    finding.postCheck = PostCheckFullStopBeforeClosing;
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
