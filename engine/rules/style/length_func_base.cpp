#include "engine/rules/style/length_func_base.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/format_string.h"
#include "engine/options/option_map.h"
#include "engine/text/iterator.h"

namespace zmprf {

LengthFuncBase::LengthFuncBase(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis,
                               CheckRuleID level)
    : ProofFunctionImpl(functionId, name, needsMorphAnalysis, level) {
    bindCheckRule();
}

void LengthFuncBase::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    limit_ = integerOptionOr(options, optionName());
    setEnabled(limit_ >= 1 && limit_ <= 999);
}

bool LengthFuncBase::checkChars(CharIterator& chars, EventManager& events) {
    while (!isTargetChar(chars.text())) {
        if (!chars.forward(1)) break;
    }
    if (!chars.isValid()) return false;
    const CharIterator start = chars;
    uint32_t run = 1;
    while (chars.forward(1) && isContinuationChar(chars.text())) ++run;
    chars.backward(1);
    if (run <= limit_) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    setMessages(*element);
    element->setRange(start, chars);
    setLengthComment(*element, messageClass(), limit_, run);
    events.notifyElement(element);
    return !element->rejected;
}

namespace {

bool isQuestionOrExclamation(char16_t c) { return c == u'?' || c == u'!' || c == u'？' || c == u'！'; }

bool isHiragana(char16_t c) { return c >= 0x3041 && c <= 0x309F; }

// Whether a bracket opened before the character in its sentence is still open there.
bool insideOpenBracket(const CharIterator& at) {
    const char16_t* sentence = at.text() - at.index();
    int depth = 0;
    for (std::uint32_t i = 0; i < at.index(); ++i) {
        const std::int32_t k = std::abs(classifyChar(sentence[i]));
        if (k == charclass::kOpenBracket) {
            ++depth;
        } else if (k == charclass::kCloseBracket && depth > 0) {
            --depth;
        }
    }
    return depth > 0;
}

// Whether the text after the mark and its blanks goes on with the same sentence: a particle that never opens
// a sentence follows (…ですか? と聞かれた, 何をすべきか? を考える, 本当? という声): を, が, に, へ, の, って,
// という, とか, との, など, なんて, or と before a word that is not kana (と言った, と「…」). A word that only
// begins with と (とても, ところで) opens a sentence.
bool continuesAfterBlank(const CharIterator& mark) {
    const char16_t* text = mark.text();
    std::uint32_t i = 1;
    const std::uint32_t rest = mark.restLength();
    while (i < rest && isLengthWhiteSpace(text[i])) ++i;
    if (i >= rest) return false;
    const std::u16string_view after(text + i, rest - i);
    static constexpr std::u16string_view kParticles[] = {u"って", u"という", u"とか", u"との", u"など", u"なんて"};
    for (std::u16string_view particle : kParticles) {
        if (after.starts_with(particle)) return true;
    }
    const char16_t first = after[0];
    if (first == u'を' || first == u'が' || first == u'に' || first == u'へ' || first == u'の') return true;
    return first == u'と' && (after.size() == 1 || !isHiragana(after[1]));
}

}  // namespace

bool endsSentenceBeforeBlank(const CharIterator& chars) {
    if (!chars.isValid() || chars.restLength() < 2 || chars.index() == 0) return false;
    const char16_t c = *chars.text();
    if (!isQuestionOrExclamation(c) || !isLengthWhiteSpace(chars.text()[1])) return false;
    // A mark inside a bracket that is still open (「もう終わりですか! まだ続けますか?」と) ends a sentence of the
    // quotation, not the one that holds it.
    if (insideOpenBracket(chars)) return false;
    // The mark closes a word (動きますか? / work?), a closing bracket or another mark; after a blank or an
    // opening bracket it is an operator or a sign (! -perm /111, (! expr)).
    if (continuesAfterBlank(chars)) return false;
    const char16_t before = *chars.charAt(-1);
    if (isQuestionOrExclamation(before)) return true;
    switch (std::abs(classifyChar(before))) {
        case charclass::kHiragana:
        case charclass::kKatakana:
        case charclass::kKanji:
        case charclass::kDigit:
        case charclass::kKanjiNumeral:
        case charclass::kLatin:
        case charclass::kCloseBracket:
        case charclass::kLongVowel:
            return true;
        default:
            return false;
    }
}

bool isLengthWhiteSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

bool isAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Signs that English prose does not use: paths, prompts, pipes, redirections, brackets of a synopsis,
// assignments, a home folder, identifiers.
bool isNotationSign(char16_t c) {
    return c != 0 && std::u16string_view(u"/\\$#|<>{}[]=~^_`").find(c) != std::u16string_view::npos;
}

}  // namespace

void NotationTally::add(char16_t c) {
    if (isLengthWhiteSpace(c)) {
        beforePrevious_ = previous_;
        previous_ = u' ';
        return;
    }
    ++counted_;
    if (c >= 0x21 && c <= 0x7E) ++ascii_;
    if (isHiragana(c)) ++hiragana_;
    if (isNotationSign(c)) sign_ = true;
    // A dot, colon or semicolon between letters or digits (a file name, a time, a list: foo.deb, 19:05,
    // html;text), and a hyphen that opens a word (an option: -l, --help).
    if (isAsciiAlnum(c) && isAsciiAlnum(beforePrevious_) &&
        (previous_ == u'.' || previous_ == u':' || previous_ == u';')) {
        sign_ = true;
    }
    if ((isAsciiAlnum(c) || c == u'-') && previous_ == u'-' && (beforePrevious_ == u' ' || beforePrevious_ == 0)) {
        sign_ = true;
    }
    // A parenthesis right after a letter or digit: a manual page's section or a call (passwd(1), printf()).
    if (c == u'(' && isAsciiAlnum(previous_)) sign_ = true;
    beforePrevious_ = previous_;
    previous_ = c;
}

void PathRuns::add(char16_t c) {
    if (c >= 0x21 && c <= 0x7E) {
        ++run_;
        if (c == u'/') slash_ = true;
        return;
    }
    excess_ += runExcess();
    run_ = 0;
    slash_ = false;
}

void setLengthComment(ProofElementImpl& element, std::string_view ruleClass, uint32_t limit, uint32_t count) {
    element.comment = formatString(ruleMessage(ruleClass, "comment"), limit, count);
}

}  // namespace zmprf
