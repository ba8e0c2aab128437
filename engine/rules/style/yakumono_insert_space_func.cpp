/*
 * Reports a missing blank at the start of a line, or a needless one when the line starts with an
 * opening bracket. checkChars first decides whether the character begins a line, then compares the
 * blank before it with what its class calls for. configure sets the mode, and zero switches the
 * rule off.
 */
#include "engine/rules/style/yakumono_insert_space_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

// Closing brackets count as well as full stops, so a line after a closed quotation is also
// checked.
bool isSentenceEnd(char16_t c) {
    const std::int32_t cls = classifySymbolChar(c, 0);
    if (cls == charclass::kFullStop || cls == -charclass::kFullStop || cls == charclass::kCloseBracket ||
        cls == -charclass::kCloseBracket) {
        return true;
    }
    switch (c) {
        case u'！':
        case u'？':
        case u'‼':
        case u'⁇':
        case u'⁈':
        case u'⁉':
        case u'!':
        case u'?':
            return true;
        default:
            return false;
    }
}

}  // namespace

YakumonoInsertSpaceFunc::YakumonoInsertSpaceFunc() : YakumonoInsertSpaceFunc(rosterEntry("YakumonoInsertSpaceFunc")) {}

YakumonoInsertSpaceFunc::YakumonoInsertSpaceFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void YakumonoInsertSpaceFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（空白を挿入）");
    setEnabled(mode_ != 0);
}

bool YakumonoInsertSpaceFunc::checkChars(CharIterator& chars, EventManager& events) {
    const std::uint32_t position = chars.range().position;
    if (!chars.isFirst()) {
        const CharIterator before = chars - 1;
        // Both are needed: a line break in the middle of a sentence does not start a line that
        // must be indented.
        if (!isSentenceEnd(*before.text()) || !events.isLineBreakAfter(before.range().position)) return false;
    } else if (position != 0) {
        // A sentence that starts later in the text has no preceding character here to judge by, so
        // only position 0 is accepted.
        return false;
    }
    const bool spaced = events.isSpaceBefore(position);
    const std::int32_t cls = classifySymbolChar(*chars.text(), 0);
    const bool opening = cls == charclass::kOpenBracket || cls == -charclass::kOpenBracket;
    // Opening with no blank and non-opening with a blank are the two correct states. Equal values
    // mean a fault: both true is a needless blank, both false a missing one.
    if (opening != spaced) return false;
    const std::u16string character = std::u16string(chars.text(), chars.charLength());
    CharFinding finding;
    finding.reason = ruleMessage("YakumonoInsertSpaceFunc", opening ? "reason.needless" : "reason.missing");
    finding.detail = ruleMessage("YakumonoInsertSpaceFunc", opening ? "detail.needless" : "detail.missing");
    finding.candidates = {opening ? character : u"\u3000" + character};
    finding.textKey = trimTrailingBlanks(character);
    // If the character is itself a blank, trimming leaves nothing, so the untrimmed text serves as
    // the key.
    if (finding.textKey.empty()) finding.textKey = character;
    if (opening) finding.postCheck = PostCheckIndentedOpening;
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
