#include "engine/rules/style/yakumono_delete_space_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

bool isAsciiOpening(char16_t c) { return c == u'(' || c == u'[' || c == u'{'; }
bool isAsciiClosing(char16_t c) { return c == u')' || c == u']' || c == u'}'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == 0x16 || c == 0x17 || c == 0x18; }

enum class Enclosed { notation, prose, unknown };

// What the ASCII bracket closing at `closing` encloses: ASCII notation such as a command synopsis
// ([ -u user ], { -l | -r | -e }) or a shell test ([ "$x" = "Mon" ]), whose blanks inside the brackets are its
// own, or prose. Walks back to the matching opening bracket (or the start of the sentence) over printable
// ASCII and blanks; a bracket around Japanese text, and every full-width bracket, is prose. Nothing but
// blanks before it in the sentence (a synopsis that "..." split into sentences) is unknown.
Enclosed enclosedText(const CharIterator& closing) {
    if (!isAsciiClosing(*closing.text())) return Enclosed::prose;
    std::uint32_t depth = 0;
    bool content = false;
    for (std::uint32_t step = 1; step <= closing.index(); ++step) {
        const char16_t c = *closing.charAt(-static_cast<std::int32_t>(step));
        if (isBlank(c)) continue;
        if (c < 0x21 || c > 0x7E) return Enclosed::prose;
        if (isAsciiClosing(c)) {
            ++depth;
        } else if (isAsciiOpening(c)) {
            if (depth == 0) return content ? Enclosed::notation : Enclosed::prose;
            --depth;
        }
        content = true;
    }
    return content ? Enclosed::notation : Enclosed::unknown;
}

}  // namespace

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
    const Enclosed enclosed = enclosedText(chars);
    if (enclosed == Enclosed::notation) return false;
    if (enclosed == Enclosed::unknown) {
        // The sentence starts with the blank: the character before it in the paragraph decides.
        char16_t earlier = 0;
        std::uint32_t earlierPosition = 0;
        events.getPrecedingChar(beforePosition, earlier, earlierPosition, true);
        if (earlier >= 0x21 && earlier <= 0x7E) return false;
    }
    CharFinding finding;
    finding.reason = ruleMessage("YakumonoDeleteSpaceFunc", "reason");
    finding.detail = ruleMessage("YakumonoDeleteSpaceFunc", "detail");
    finding.candidates = {std::u16string(1, bracket)};
    finding.textKey = std::u16string(1, bracket);
    finding.postCheck = PostCheckBlanksBeforeClosing;
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
