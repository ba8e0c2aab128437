#include "engine/rules/style/punct_char_func.h"

#include <string_view>

#include "engine/core/rule_messages.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {

// The eight punctuation characters, numbered 1-8.
constexpr char16_t kMarks[9] = {0, u'.', u'．', u'｡', u'。', u',', u'，', u'､', u'、'};

// One style of a mark: its full-width and half-width characters (numbers 1-8).
struct MarkStyle {
    std::uint32_t bit;
    int full;
    int half;
    int otherFull;
    int otherHalf;
};

constexpr MarkStyle kStyles[4] = {
    {PunctCharFunc::kStopPeriod, 2, 1, 4, 3},
    {PunctCharFunc::kStopMaru, 4, 3, 2, 1},
    {PunctCharFunc::kCommaComma, 6, 5, 8, 7},
    {PunctCharFunc::kCommaTen, 8, 7, 6, 5},
};

std::u16string mark(int number) { return std::u16string(1, kMarks[number]); }

bool isJapaneseLetter(char16_t c) {
    return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

// ASCII signs that only notation uses between letters: a path, a time, an assignment, a pattern.
bool isNotationSign(char16_t c) {
    return c != 0 && std::u16string_view(u"/\\:;=<>|$#@%&*+~^_`[]{}").find(c) != std::u16string_view::npos;
}

// Whether the ASCII comma or period at `at` belongs to a notation written between a half-width "(" and its ")"
// in the sentence, such as (月/日 時:分, 年), (式, 式 ...) or (x, y): the parentheses hold a notation sign or an
// ASCII ellipsis, or no Japanese text at all. Japanese words listed in half-width parentheses, (山田さん,佐藤さん),
// are prose: their comma is the sentence's punctuation.
bool notationInHalfWidthParentheses(const CharIterator& at) {
    bool opened = false;
    bool japanese = false;
    bool sign = false;
    for (std::int32_t step = -1;; --step) {
        const char16_t c = *at.charAt(step);
        if (c == 0 || c == u')') break;
        if (c == u'(') {
            opened = true;
            break;
        }
        japanese = japanese || isJapaneseLetter(c);
        sign = sign || isNotationSign(c) || (c == u'.' && *at.charAt(step - 1) == u'.');
        if (at.index() < static_cast<std::uint32_t>(-step)) break;
    }
    if (!opened) return false;
    for (std::int32_t step = 1;; ++step) {
        const char16_t c = *at.charAt(step);
        // The sentence may end inside the parentheses at an ASCII ellipsis (…(式, 式 ...) なら): the sign decides.
        if (c == 0) return sign;
        if (c == u'(') return false;
        if (c == u')') return sign || !japanese;
        japanese = japanese || isJapaneseLetter(c);
        sign = sign || isNotationSign(c) || (c == u'.' && *at.charAt(step + 1) == u'.');
    }
}

bool isAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether the ASCII period or comma at `at` belongs to a notation: the dot of a file name or its extension
// (Packages.gz, ….gz"), a version or host name, or a comma between ASCII words (uid=0,gid=0): the mark
// stands right before an ASCII letter or digit, with no blank after it. A sentence's mark is followed by a
// blank, a line end or Japanese text.
bool joinsAsciiNotation(const CharIterator& at) {
    const char16_t c = *at.text();
    if (c != u'.' && c != u',') return false;
    if (!isAsciiAlnum(*at.charAt(1))) return false;
    return c == u'.' || isAsciiAlnum(*at.charAt(-1));
}

// Whether the period at `at` (a morpheme of `length` units) belongs to dots written as an ellipsis: two or more
// in a row (あと少し...), or spaced (あと少し. . .), where a full stop put for one of them would leave the others
// standing (あと少し。 . .).
bool isEllipsisDot(const CharIterator& at, std::uint32_t length) {
    const char16_t c = *at.text();
    if (c != u'.' && c != u'．') return false;
    if (length >= 2) return true;
    for (const std::int32_t step : {-1, 1}) {
        std::int32_t i = step;
        if (*at.charAt(i) == u' ' || *at.charAt(i) == u'\u3000') i += step;
        if (*at.charAt(i) == c) return true;
    }
    return false;
}

}  // namespace

bool punctuationMessages(std::uint32_t mode, std::u16string& title, std::u16string& explanation) {
    const std::uint32_t stop = mode & (PunctCharFunc::kStopPeriod | PunctCharFunc::kStopMaru);
    const std::uint32_t comma = mode & (PunctCharFunc::kCommaComma | PunctCharFunc::kCommaTen);
    const std::uint32_t width = mode & (PunctCharFunc::kHalfWidth | PunctCharFunc::kFullWidth);
    const std::uint32_t known = PunctCharFunc::kStopPeriod | PunctCharFunc::kStopMaru | PunctCharFunc::kCommaComma |
                                PunctCharFunc::kCommaTen | PunctCharFunc::kHalfWidth | PunctCharFunc::kFullWidth;
    const bool oneStop = stop == PunctCharFunc::kStopPeriod || stop == PunctCharFunc::kStopMaru;
    const bool oneComma = comma == PunctCharFunc::kCommaComma || comma == PunctCharFunc::kCommaTen;
    if ((mode & ~known) != 0 || !oneStop || !oneComma || width == 0) return false;
    const bool halfOnly = width == PunctCharFunc::kHalfWidth;
    const bool fullOnly = width == PunctCharFunc::kFullWidth;
    std::u16string marks = halfOnly   ? ruleMessage("PunctCharFunc", "marks.half")
                           : fullOnly ? ruleMessage("PunctCharFunc", "marks.full")
                                      : u"";
    if (stop == PunctCharFunc::kStopPeriod) {
        marks += halfOnly ? u"." : u"．";
    } else {
        marks += halfOnly ? u"｡" : u"。";
    }
    if (comma == PunctCharFunc::kCommaComma) {
        marks += halfOnly ? u"," : u"，";
    } else {
        marks += halfOnly ? u"､" : u"、";
    }
    title = formatString(ruleMessage("PunctCharFunc", "reason").c_str(), marks);
    explanation = formatString(ruleMessage("PunctCharFunc", "detail").c_str(), marks);
    return true;
}

PunctCharFunc::PunctCharFunc() : PunctCharFunc(rosterEntry("PunctCharFunc")) {}

PunctCharFunc::PunctCharFunc(const RosterEntry& entry)
    : PunctCharFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

PunctCharFunc::PunctCharFunc(std::uint16_t functionId, const std::u16string& name, std::uint32_t needsMorphAnalysis,
                             CheckRuleID level)
    : ProofFunctionImpl(functionId, name, needsMorphAnalysis, level) {}

void PunctCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    punctuationMode_ = integerOptionOr(options, u"字種統一（句読点）");
    std::u16string title;
    std::u16string explanation;
    if (!punctuationMessages(punctuationMode_, title, explanation)) {
        setEnabled(false);
        return;
    }
    title_ = title;
    explanation_ = explanation;
    setEnabled(true);
}

bool PunctCharFunc::acceptMorpheme(MorphemeIterator& morpheme) {
    const std::uint32_t code = (*morpheme).posCode();
    if (code != pos::kFullStop && code != pos::kComma) return false;
    const CharIterator sentence = morpheme.charIterator(true);
    const char16_t c = *sentence.text();
    if ((c == u',' || c == u'.') && notationInHalfWidthParentheses(sentence)) return false;
    const auto length = static_cast<std::uint32_t>((*morpheme).text().size());
    if (isEllipsisDot(sentence, length)) return false;
    endsInNotation_ = length != 0 && joinsAsciiNotation(sentence + static_cast<std::int32_t>(length - 1));
    return true;
}

bool PunctCharFunc::findPunctuationCandidates(int character, PunctuationCandidates& out) const {
    const bool halfAllowed = (punctuationMode_ & kHalfWidth) != 0;
    const bool fullAllowed = (punctuationMode_ & kFullWidth) != 0;
    for (const MarkStyle& style : kStyles) {
        if ((punctuationMode_ & style.bit) == 0) continue;
        if (halfAllowed && fullAllowed) {
            // Either width: only the other style is flagged; the replacement in its width comes first.
            if (character == style.otherHalf) {
                out = {mark(style.half), mark(style.full), ruleMessage("PunctCharFunc", "comment.half"),
                       ruleMessage("PunctCharFunc", "comment.full")};
                return true;
            }
            if (character == style.otherFull) {
                out = {mark(style.full), mark(style.half), ruleMessage("PunctCharFunc", "comment.full"),
                       ruleMessage("PunctCharFunc", "comment.half")};
                return true;
            }
        } else if (halfAllowed) {
            if (character == style.full || character == style.otherFull || character == style.otherHalf) {
                out = {mark(style.half), u"", ruleMessage("PunctCharFunc", "comment.half"), u""};
                return true;
            }
        } else if (character == style.half || character == style.otherFull || character == style.otherHalf) {
            out = {mark(style.full), u"", ruleMessage("PunctCharFunc", "comment.full"), u""};
            return true;
        }
    }
    return false;
}

bool PunctCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    const char16_t c = *chars.text();
    const std::int32_t cls = classifyChar(c, 0);
    if (cls != charclass::kFullStop && cls != -charclass::kFullStop && cls != charclass::kComma &&
        cls != -charclass::kComma) {
        return false;
    }
    int number = 0;
    for (int i = 1; i <= 8; ++i) {
        if (kMarks[i] == c) number = i;
    }
    if (number == 0) return false;
    // A period inside a morpheme (a run of dots) counts only at its end.
    if ((number == 1 || number == 2) && !chars.isLast()) return false;
    if (chars.isLast() && endsInNotation_) return false;
    PunctuationCandidates candidates;
    if (!findPunctuationCandidates(number, candidates)) return false;

    counted_ptr<ProofElementImpl> element(createElement());
    element->reason = title_;
    element->detail = explanation_;
    const ElementRange range = chars.range();
    element->range = {range.position, range.length};
    element->text = std::u16string(1, c);
    addCandidateWord(CandidateWordImpl(candidates.first, candidates.firstComment), element->candidates);
    if (!candidates.second.empty()) {
        addCandidateWord(CandidateWordImpl(candidates.second, candidates.secondComment), element->candidates);
    }
    element->key.textKey = element->text;
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
