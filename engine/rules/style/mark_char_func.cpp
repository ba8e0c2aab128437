/*
 * Reports a symbol whose width differs from the one chosen in the options and offers its partner
 * as the only candidate. configure fixes the mode and the matching messages; checkChars then asks
 * partnerOf about one character at a time, and 0 means that there is nothing to report.
 */
#include "engine/rules/style/mark_char_func.h"

#include <string_view>

#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

// The full-width symbols that have a half-width partner of their own (punctuation marks excepted).
constexpr std::u16string_view kFullWidthSymbols = u"！”＃＄％＆（）＊＋－＝＞？＠［］＾＿｀｛｜｝￣￥’「」・：；／＜";

}  // namespace

MarkCharFunc::MarkCharFunc() : MarkCharFunc(rosterEntry("MarkCharFunc")) {}

MarkCharFunc::MarkCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void MarkCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"字種統一（記号）");
    // A value other than 1 or 2 turns the rule off and leaves the message texts as they were.
    if (mode_ != 1 && mode_ != 2) {
        setEnabled(false);
        return;
    }
    const bool half = mode_ == 1;
    reason_ = ruleMessage("MarkCharFunc", half ? "reason.half" : "reason.full");
    detail_ = ruleMessage("MarkCharFunc", half ? "detail.half" : "detail.full");
    setEnabled(true);
}

char16_t MarkCharFunc::partnerOf(char16_t c) const {
    const std::int32_t cls = classifyChar(c, 0);
    if (mode_ == 1) {
        // Full-width classes are positive and half-width ones negative, so with mode 1 a symbol
        // that is half-width already drops out here.
        if (cls != charclass::kSymbol && cls != charclass::kOpenBracket && cls != charclass::kCloseBracket) return 0;
        if (kFullWidthSymbols.find(c) == std::u16string_view::npos) return 0;
        return toHalfWidthSymbol(c);
    }
    if (cls != -charclass::kSymbol && cls != -charclass::kOpenBracket && cls != -charclass::kCloseBracket) return 0;
    const char16_t partner = toFullWidthSymbol(c);
    // The list holds full-width forms only, so in this direction the partner is looked up and not
    // c: ( gives （, which is listed.
    if (partner == 0 || kFullWidthSymbols.find(partner) == std::u16string_view::npos) return 0;
    return partner;
}

bool MarkCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    const char16_t partner = partnerOf(*chars.text());
    if (partner == 0) return false;
    CharFinding finding;
    finding.reason = reason_;
    finding.detail = detail_;
    finding.candidates = {std::u16string(1, partner)};
    // The same iterator serves as start and end: the finding covers one character.
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
