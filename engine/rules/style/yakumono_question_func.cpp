#include "engine/rules/style/yakumono_question_func.h"

#include <string_view>

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

bool isMark(char16_t c) {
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

bool isSpace(char16_t c) { return c == u' ' || c == u'\u3000'; }

bool isClosingBracket(char16_t c) {
    const std::int32_t cls = classifySymbolChar(c, 0);
    return cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket;
}

// Particles that quote what the marks end (本当？という, 何？って, 嘘！なんて): they follow the marks without a
// space, as a closing bracket does. ところ starts a new sentence (本当？ところで…), not a quotation.
bool startsQuotative(const CharIterator& at) {
    static constexpr std::u16string_view kQuotatives[] = {u"と", u"って", u"なんて", u"など"};
    const std::u16string_view rest(at.text(), at.restLength());
    if (rest.substr(0, 3) == u"ところ") return false;
    for (std::u16string_view particle : kQuotatives)
        if (rest.substr(0, particle.size()) == particle) return true;
    return false;
}

}  // namespace

YakumonoQuestionFunc::YakumonoQuestionFunc() : YakumonoQuestionFunc(rosterEntry("YakumonoQuestionFunc")) {}

YakumonoQuestionFunc::YakumonoQuestionFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void YakumonoQuestionFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（疑問符・感嘆符）");
    setEnabled(mode_ != 0);
}

bool YakumonoQuestionFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (!isMark(*chars.text())) return false;
    const bool ascii = *chars.text() == u'!' || *chars.text() == u'?';
    const CharIterator start = chars;
    CharIterator it = chars;
    std::size_t count = 1;
    while (true) {
        // A run of marks that ends the sentence needs no space.
        if (!it.forward(1)) {
            chars = it;
            chars.backward(1);
            return false;
        }
        if (!isMark(*it.text())) break;
        ++count;
    }
    CharIterator last = it;
    last.backward(1);
    // A single ASCII mark is left alone (English text, URLs).
    if (ascii && count == 1) {
        chars = last;
        return false;
    }
    bool spaced = false;
    CharIterator lastSpace = last;
    while (isSpace(*it.text())) {
        spaced = true;
        lastSpace = it;
        if (!it.forward(1)) {
            chars = lastSpace;
            return false;
        }
    }
    const bool closing = isClosingBracket(*it.text()) || (!spaced && startsQuotative(it));
    if (closing != spaced) {
        chars = spaced ? lastSpace : last;
        return false;
    }
    std::u16string marks;
    getText(marks, start, last);
    CharFinding finding;
    const char* kind = spaced ? "needless" : "missing";
    finding.reason = ruleMessage("YakumonoQuestionFunc", std::string("reason.") + kind);
    finding.detail = ruleMessage("YakumonoQuestionFunc", std::string("detail.") + kind);
    finding.candidates = {spaced ? marks : marks + u"\u3000"};
    const CharIterator end = spaced ? lastSpace : last;
    chars = end;
    std::u16string text;
    getText(text, start, end);
    finding.textKey = trimTrailingBlanks(text);
    return reportCharFinding(*this, events, start, end, finding);
}

}  // namespace zmprf
