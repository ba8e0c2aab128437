/*
 * Counts the characters of sentences by kind into a shared record, then derives average lengths
 * and script shares from the totals. ReadabilityFunc::configure zeroes the record, checkChars adds
 * one sentence at a time, and compute turns the sums into figures. checkChars never touches the
 * sentence and paragraph counts, so they must be filled in before compute runs.
 */
#include "engine/core/readability.h"

#include <cwctype>

#include "engine/foundation/char_class.h"
#include "engine/text/iterator.h"

namespace zmprf {

void ReadabilityResultImpl::compute() {
    sentenceLength = sentences == 0 ? 0.0 : static_cast<double>(total) / sentences;
    // With total 100, 4 sentences, 4 periods and 6 commas, d is 10 and the result is (100 - 4 - 6)
    // / 10 = 9.
    const double d = static_cast<double>(sentences) + commas;
    punctuationLength = d == 0 ? 0.0 : (static_cast<double>(total) - periods - commas) / d;
    // Only the three scripts form the base, so other counted characters do not lower the shares:
    // 30 kanji, 60 hiragana and 10 katakana give 30 and 10 percent.
    const double k = static_cast<double>(hiragana) + kanji + katakana;
    kanjiRate = k == 0 ? 0.0 : kanji / k * 100;
    katakanaRate = k == 0 ? 0.0 : katakana / k * 100;
    computed = true;
}

bool isBlankText(std::u16string_view text) {
    for (char16_t c : text) {
        if (c != u' ' && c != u'\u3000' && !std::iswspace(static_cast<wint_t>(c))) return false;
    }
    return true;
}

ReadabilityFunc::ReadabilityFunc(ReadabilityResultImpl* record)
    : ProofFunctionImpl(3, u"読みやすさ", 0, CheckSurfaceChars), record_(record) {}

void ReadabilityFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    record_->reset();
    setEnabled(integerOptionOr(options, u"読みやすさ") != 0);
}

bool ReadabilityFunc::checkChars(CharIterator& chars, EventManager& events) {
    (void)events;
    ReadabilityResultImpl& r = *record_;
    int32_t previous = 0;
    auto longMark = [](const CharIterator& it) {
        if (!it.isValid()) return false;
        const int32_t k = classifyCharAt(it.text(), charclass::kDashAsLongVowel);
        return k == 10 || k == -10;
    };
    while (chars.isValid()) {
        const char16_t c = *chars.text();
        const int32_t k = classifyCharAt(chars.text(), charclass::kDashAsLongVowel);
        // Skipped characters include the box-drawing and private-use ranges; they still become
        // previous for the next character.
        const bool skip = k == 0 || k == 11 || k == -11 || std::iswcntrl(static_cast<wint_t>(c)) ||
                          (c >= 0x2500 && c <= 0x257F) || (c >= 0xE000 && c <= 0xF8FF);
        if (!skip) {
            ++r.total;
            if (k == 3 || k == 5) {
                ++r.kanji;
            } else if (k == 2 || k == -2 || k == -14 || k == -15 || k == 1) {
                uint32_t& kind = k == 1 ? r.hiragana : r.katakana;
                ++kind;
                // Long marks count as the kind of the character before them: one hiragana with two
                // marks adds 3 to both total and hiragana. Moving chars along keeps the outer loop
                // from counting them again.
                CharIterator next = chars + 1;
                while (longMark(next)) {
                    ++r.total;
                    ++kind;
                    chars = next;
                    next = chars + 1;
                }
            } else if (c == u'。' || (c == u'．' && chars.isLast())) {
                ++r.periods;
            } else if (k == 13 || k == -13) {
                const CharIterator next = chars + 1;
                const int32_t after = next.isValid() ? classifyCharAt(next.text()) : 0;
                // A mark next to a character of class 4 or -4 on either side stays in total but is
                // no comma.
                if (previous != 4 && previous != -4 && after != 4 && after != -4) ++r.commas;
            }
        }
        previous = k;
        if (!chars.forward(1)) break;
    }
    return false;
}

}  // namespace zmprf
