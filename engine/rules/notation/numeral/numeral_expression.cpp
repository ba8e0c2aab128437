/*
 * Writes a numeral from its digit maps or, for transliteration, from its source text. The format
 * word picks an alphabet row and one layout; the matching branch writes the integer part, then the
 * fraction follows, and two optional rewrites run over the finished text. The digits are borrowed
 * through setSource, so their owner must outlive each call that reads them. A range
 * transliteration replaces the stored source cursors and then takes the same path.
 */
#include "engine/rules/notation/numeral/numeral_expression.h"

#include <array>
#include <string_view>

namespace zmprf {

using namespace numeral_format;

namespace {

// 0-9 digits, 10 decimal point, 11 separator, 12-14 十 百 千, 15-17 万 億 兆, 18 the value zero.
using Alphabet = std::u16string_view;
// Each row must keep the same column order, since a column found in one row is used to index
// another. Only rows 0 to 3 are chosen for output; the rest let transliteration recognise further
// forms, as 壹, found in row 5 at column 1, is written 1 in ASCII.
constexpr std::array<Alphabet, 7> kAlphabets = {
    u"0123456789.,十百千万億兆0",
    u"０１２３４５６７８９．，十百千万億兆０",
    u"〇一二三四五六七八九．、十百千万億兆〇",
    u"〇壱弐参四五六七八九．、拾百千萬億兆零",
    u"〇弌弍参四五六七八九．、拾百千萬億兆零",
    u"〇壹貳参四五六七八九．、拾百千萬億兆零",
    u"〇壹貮参四五六七八九．、拾百千萬億兆零",
};
// The value zero has its own column because the formal rows write it 零, while a 0 inside a number
// is 〇.
constexpr std::size_t kPoint = 10, kSeparator = 11, kZero = 18;

// The lowest alphabet bit wins when several are set, and with none of the first three the formal
// row is used.
const Alphabet& alphabetFor(std::uint32_t flags) {
    if (flags & kAscii) return kAlphabets[0];
    if (flags & kFullwidth) return kAlphabets[1];
    if (flags & kKanji) return kAlphabets[2];
    return kAlphabets[3];
}

std::int32_t digitAt(const DigitMap& digits, std::int32_t power) {
    auto it = digits.find(power);
    return it != digits.end() ? it->second : 0;
}

// Without the range test a stray digit such as 12 would pick a unit character from the later
// columns.
char16_t digitChar(const Alphabet& alphabet, std::int32_t digit) {
    return digit >= 0 && digit <= 9 ? alphabet[static_cast<std::size_t>(digit)] : u'?';
}

char16_t plainUnit(char16_t c, std::uint32_t flags) {
    if (flags & kPlainUnits) {
        if (c == u'拾') return u'十';
        if (c == u'萬') return u'万';
    }
    return c;
}

// The zero column is tested separately because 零 is not among the first ten characters of the
// formal rows.
bool isAlphabetDigit(const Alphabet& alphabet, char16_t c) {
    return c != 0 && (alphabet.substr(0, 10).find(c) != Alphabet::npos || c == alphabet[kZero]);
}

// The lowest layout bit among 19-28, or 0.
std::uint32_t layoutOf(std::uint32_t flags) {
    for (std::uint32_t bit = 19; bit <= 28; ++bit) {
        if (flags & (1u << bit)) return 1u << bit;
    }
    return 0;
}

// Large units are not in the tested set, so only a bare 十, 拾, 百 or 千 gains a one: 百二十 becomes
// 一百二十, where 十 already has its 二.
std::u16string explicitOnes(const std::u16string& text, const Alphabet& alphabet) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (std::u16string_view(u"十拾百千").find(c) != std::u16string_view::npos &&
            (i == 0 || !isAlphabetDigit(alphabet, text[i - 1]))) {
            out.push_back(alphabet[1]);
        }
        out.push_back(c);
    }
    return out;
}

// A 十 stands for whichever digits its neighbours leave out: 十五 becomes 一五, 二十 becomes 二〇, 二十五
// becomes 二五 and 十 alone becomes 一〇.
std::u16string tensToDigits(const std::u16string& text, const Alphabet& alphabet) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'十' && c != u'拾') {
            out.push_back(c);
            continue;
        }
        const bool before = i > 0 && isAlphabetDigit(alphabet, text[i - 1]);
        const bool after = i + 1 < text.size() && isAlphabetDigit(alphabet, text[i + 1]);
        if (!before) out.push_back(alphabet[1]);
        if (!after) out.push_back(alphabet[0]);
    }
    return out;
}

}  // namespace

// The source cursors stay as they were; until setSource is called again both digit maps read as
// empty.
void NumeralExpression::clear() {
    markA_ = markB_ = 0;
    digits_ = nullptr;
    fraction_ = nullptr;
}

void NumeralExpression::setSource(const NumeralCursor& first, const NumeralCursor& last, const NumeralParts* digits,
                                  const DigitMap* fraction) {
    first_ = first;
    last_ = last;
    digits_ = digits;
    fraction_ = fraction;
}

bool NumeralExpression::format(std::uint32_t flags, std::u16string& output, char16_t unit,
                               std::int32_t unitPower) const {
    output.clear();
    const Alphabet& alphabet = alphabetFor(flags);
    const std::uint32_t layout = layoutOf(flags);
    static const DigitMap kEmpty;
    const DigitMap& integer = digits_ != nullptr ? digits_->integerDigits : kEmpty;
    const DigitMap& fraction = fraction_ != nullptr ? *fraction_ : kEmpty;
    const bool keepZeros = (flags & kKeepZeros) != 0;
    // With 007, kKeepZeros starts at power 2 and can write all three digits; otherwise writing
    // starts at the 7. The floor of 0 covers a value without a non-zero digit, for which the
    // search returns -1.
    const std::int32_t startPower = keepZeros ? highestExponent(integer) : std::max(highestNonzeroExponent(integer), 0);
    const char16_t separator = (flags & kOwnMarks) || markA_ == 0 ? alphabet[kSeparator] : markA_;
    const char16_t point = (flags & kOwnMarks) || markB_ == 0 ? alphabet[kPoint] : markB_;

    auto writeUnit = [&] {
        if (unit != 0) output.push_back(plainUnit(unit, flags));
    };

    // These layouts have large units only up to 兆 at power 12, so power 15 is the highest they can
    // hold; a larger value is left unwritten.
    const bool grouped = layout == kGroups || layout == kUnitWords || layout == kSeparatedGroups ||
                         layout == kPaddedGroups || layout == kSeparatedPaddedGroups;
    const bool zero = isIntegerZero(integer);
    if (layout == 0) {
        // No layout: nothing is written.
    } else if (layout == kTransliterate) {
        if (first_.iterator().isValid()) {
            // The inner minimum stops the unsigned subtraction from wrapping when the last cursor
            // lies before the first, and the outer one keeps the read inside the text.
            const std::uint32_t length = std::min(last_.position() - std::min(last_.position(), first_.position()),
                                                  first_.iterator().restLength());
            const char16_t* text = first_.iterator().text();
            for (std::uint32_t i = 0; i < length; ++i) {
                const char16_t c = text[i];
                bool found = false;
                for (const Alphabet& source : kAlphabets) {
                    std::size_t index = source.substr(0, 10).find(c);
                    if (index == Alphabet::npos && c == source[kZero]) index = 0;
                    if (index != Alphabet::npos) {
                        output.push_back(alphabet[index]);
                        found = true;
                        break;
                    }
                }
                if (!found) output.push_back(plainUnit(c, flags));
            }
        }
    } else if (zero && !keepZeros) {
        output.push_back(alphabet[kZero]);
    } else if (grouped && highestNonzeroExponent(integer) > 15) {
        // Too large for the grouped layouts: nothing.
    } else if (layout == kPlain || layout == kPlainWithUnit) {
        // With a unit the digits stop at its power: 12000 with 千 and power 3 writes the digits at
        // powers 4 and 3, then the unit, giving 12千.
        const std::int32_t low = layout == kPlain ? 0 : unitPower;
        for (std::int32_t p = startPower; p >= low; --p) output.push_back(digitChar(alphabet, digitAt(integer, p)));
        if (layout == kPlainWithUnit) writeUnit();
    } else if (layout == kSeparated || layout == kSeparatedWithUnit) {
        const std::int32_t low = layout == kSeparated ? 0 : unitPower;
        // Counts the digits still to come after the current one, measured from the last digit
        // written and not from power 0, so 1234000 with 千 and power 3 gives 1,234千.
        std::int32_t c = startPower - low;
        for (std::int32_t p = startPower; p >= low; --p, --c) {
            output.push_back(digitChar(alphabet, digitAt(integer, p)));
            if (c > 0 && c % 3 == 0) output.push_back(separator);
        }
        if (layout == kSeparatedWithUnit) writeUnit();
    } else if (layout == kUnitWords) {
        std::int32_t p = startPower;
        if (keepZeros) {
            // Leading zeros have no unit word, so they are written as digits first: 0012 in kanji
            // gives 〇〇十二.
            for (; p >= 0 && digitAt(integer, p) == 0; --p) output.push_back(alphabet[0]);
        }
        std::u16string group;
        std::int32_t sum = 0;
        for (; p >= 0; --p) {
            const std::int32_t d = digitAt(integer, p);
            if (d != 0) {
                // A one is left out before 十, 百 and 千 unless the formal bit is set, but it is kept
                // at the foot of a group, so 10000 is 一万.
                if (!(d == 1 && p % 4 != 0) || (flags & kDaiji)) group.push_back(digitChar(alphabet, d));
                if (p % 4 != 0) group.push_back(alphabet[11 + static_cast<std::size_t>(p % 4)]);
            }
            sum += d;
            if (p == 4 || p == 8 || p == 12) {
                // A group of zeros drops its large unit too: 100000005 gives 一億五, with no 万.
                if (sum != 0) {
                    output += group;
                    output.push_back(alphabet[15 + static_cast<std::size_t>(p / 4 - 1)]);
                }
                group.clear();
                sum = 0;
            }
        }
        if (sum != 0) output += group;
    } else {
        // Four-digit groups joined by large units, optionally padded and separated.
        const bool padded = layout == kPaddedGroups || layout == kSeparatedPaddedGroups;
        const bool separated = layout == kSeparatedGroups || layout == kSeparatedPaddedGroups;
        std::u16string group;
        std::int32_t sum = 0;
        for (std::int32_t p = startPower; p >= 0; --p) {
            const std::int32_t d = digitAt(integer, p);
            sum += d;
            // Padded: every digit (the first group starts at its first non-zero digit); else from the group's
            // first non-zero digit on.
            if (padded || sum != 0) {
                // For 100005 the unpadded layouts give 10万5 and the padded ones keep the zeros of
                // the lower group, 10万0005. The separator follows the thousands digit of a group,
                // as in 1,234万5,678.
                group.push_back(digitChar(alphabet, d));
                if (separated && p % 4 == 3) group.push_back(separator);
            }
            if (p == 4 || p == 8 || p == 12) {
                if (sum != 0) {
                    output += group;
                    output.push_back(alphabet[15 + static_cast<std::size_t>(p / 4 - 1)]);
                }
                group.clear();
                sum = 0;
            }
        }
        if (sum != 0 || (!separated && zero)) output += group;
    }

    // The test for empty output keeps a value that was too large for its layout from appearing as
    // a bare fraction. The loop runs to the lowest stored power, so a fraction of 50 keeps its
    // final zero.
    if (layout != 0 && layout != kTransliterate && !output.empty() && !fraction.empty()) {
        output.push_back(point);
        for (std::int32_t p = -1; p >= lowestExponent(fraction); --p) {
            output.push_back(digitChar(alphabet, digitAt(fraction, p)));
        }
    }
    // A 十 that has just gained its one is not given a second by the next step: 十五 becomes 一十五,
    // then 一五.
    if (flags & kExplicitOne) output = explicitOnes(output, alphabet);
    if (flags & kTensToDigits) output = tensToDigits(output, alphabet);
    return true;
}

void NumeralExpression::formatRange(const NumeralCursor& first, const NumeralCursor& last, std::uint32_t notation,
                                    std::u16string& output) {
    first_ = first;
    last_ = last;
    const std::uint32_t alphabet = notation == 2   ? kFullwidth
                                   : notation == 4 ? kKanji
                                   : notation == 8 ? kDaiji
                                                   : kAscii;
    format(alphabet | kTransliterate, output);
}

}  // namespace zmprf
