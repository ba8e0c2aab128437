// Writing a numeral's value in a notation and layout.
#include <gtest/gtest.h>

#include "engine/rules/notation/numeral/numeral_expression.h"
#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

using namespace numeral_format;

// The numeral at the start of text written with flags.
std::string formatted(const char* utf8, std::uint32_t flags, char16_t markA = 0, char16_t unit = 0,
                      std::int32_t power = 0) {
    NumberAnalizer analyser;
    const std::u16string text = u16(utf8);
    EXPECT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), true)) << utf8;
    NumeralExpression expression;
    // The expression is given pointers to the analyser's parts and fraction digits, so the
    // analyser has to stay alive and unchanged until format has run.
    expression.setSource(analyser.start(), analyser.integerEnd(), &analyser.parts(), &analyser.fractionDigits());
    expression.setMarkA(markA);
    std::u16string out;
    // True is expected for the rows with an empty result as well, so a caller learns that nothing
    // was written from the text and not from the return value.
    EXPECT_TRUE(expression.format(flags, out, unit, power));
    return u8(out);
}

// One row: the flags combine an alphabet with a layout and, where needed, modifiers.
struct FormatCase {
    const char* text;
    std::uint32_t flags;
    const char* expected;
};

TEST(NumeralFormat, Layouts) {
    // Groups are four digits wide. 10001 becomes 1万1, or 1万0001 when padded, and a group that is
    // zero disappears with its unit, so 10000 is 1万. In kanji unit words a one is left out before
    // 十, 百 and 千 (1100 is 千百) but kept before 万 and 億; kExplicitOne writes it, and the formal
    // numerals show it in 壱拾壱. 10000000000000000 has 17 digits and would need a fifth group: the
    // grouped layout gives nothing, the plain one all digits.
    const FormatCase cases[] = {
        {"123456789", kAscii | kPlain, "123456789"},
        {"123456789", kAscii | kSeparated, "123,456,789"},
        {"123456789", kAscii | kGroups, "1億2345万6789"},
        {"123456789", kKanji | kUnitWords, "一億二千三百四十五万六千七百八十九"},
        {"123456789", kAscii | kSeparatedGroups, "1億2,345万6,789"},
        {"123456789", kAscii | kPaddedGroups, "1億2345万6789"},
        {"123456789", kAscii | kSeparatedPaddedGroups, "1億2,345万6,789"},
        {"123456789", kFullwidth | kPlain, "１２３４５６７８９"},
        {"0", kAscii | kPlain, "0"},
        {"0", kKanji | kPlain, "〇"},
        {"0.5", kAscii | kPlain, "0.5"},
        {"3.25", kKanji | kPlain, "三．二五"},
        {"1億5万", kAscii | kSeparatedPaddedGroups, "1億0,005万"},
        {"1億5万", kAscii | kSeparatedGroups, "1億5万"},
        {"10000", kAscii | kGroups, "1万"},
        {"10000", kKanji | kUnitWords, "一万"},
        {"10001", kAscii | kGroups, "1万1"},
        {"10001", kAscii | kPaddedGroups, "1万0001"},
        {"1000", kAscii | kSeparated, "1,000"},
        {"100", kAscii | kSeparated, "100"},
        {"10", kKanji | kUnitWords, "十"},
        {"15", kKanji | kUnitWords, "十五"},
        {"1100", kKanji | kUnitWords, "千百"},
        {"20300", kKanji | kUnitWords, "二万三百"},
        {"100000000", kKanji | kUnitWords, "一億"},
        {"11", kDaiji | kUnitWords, "壱拾壱"},
        {"二十", kAscii | kUnitWords | kTensToDigits, "20"},
        {"百", kKanji | kUnitWords | kExplicitOne, "一百"},
        {"10000000000000000", kAscii | kGroups, ""},
        {"10000000000000000", kAscii | kPlain, "10000000000000000"},
        {"123", kAscii, ""},  // no layout bit: nothing
    };
    // The flags are printed too, because many rows share one text.
    for (const FormatCase& c : cases) EXPECT_EQ(formatted(c.text, c.flags), c.expected) << c.text << " " << c.flags;
}

TEST(NumeralFormat, MarksAndUnits) {
    // The mark set on the expression replaces the comma, unless kOwnMarks keeps the comma.
    EXPECT_EQ(formatted("1000", kAscii | kSeparated, u'、'), "1、000");
    EXPECT_EQ(formatted("1000", kAscii | kSeparated | kOwnMarks, u'、'), "1,000");
    // The power is the number of decimal places the unit stands for: 50000 with power 4 leaves 5
    // before 万.
    EXPECT_EQ(formatted("50000", kAscii | kPlainWithUnit, 0, u'万', 4), "5万");
    EXPECT_EQ(formatted("50000", kAscii | kPlainWithUnit | kPlainUnits, 0, u'萬', 4), "5万");
    EXPECT_EQ(formatted("5000000", kAscii | kSeparatedWithUnit, 0, u'万', 4), "500万");
    // Separators go into what remains after the unit is taken out: 50000000 leaves 5000, written
    // 5,000, while 5000000 above leaves 500 and needs none.
    EXPECT_EQ(formatted("50000000", kAscii | kSeparatedWithUnit, 0, u'万', 4), "5,000万");
}

TEST(NumeralFormat, TransliterationKeepsEverythingButDigits) {
    struct Case {
        const char* text;
        std::uint32_t notation;
        std::uint32_t extra;
        const char* expected;
    } rows[] = {
        {"二〇二〇年", 1, 0, "2020年"},
        {"壹萬", 4, kPlainUnits, "一万"},
        {"壹萬", 4, 0, "一萬"},
        {"1,234.5", 2, 0, "１,２３４.５"},
        {"零", 8, 0, "〇"},
        {"二十五", 1, kTensToDigits, "25"},
    };
    for (const Case& c : rows) {
        const std::u16string text = u16(c.text);
        NumeralExpression expression;
        std::u16string out;
        // Rows without extra flags go through formatRange, which takes the notation number; the
        // others build the flags themselves and call format. Both ways end one past the last
        // character, so the whole text is covered.
        if (c.extra == 0) {
            expression.formatRange(NumeralCursor(CharIterator(0, text, 0)),
                                   NumeralCursor(CharIterator(0, text, static_cast<std::uint32_t>(text.size()))),
                                   c.notation, out);
        } else {
            // No digit maps are passed: transliteration works on the characters between the two
            // cursors.
            expression.setSource(NumeralCursor(CharIterator(0, text, 0)),
                                 NumeralCursor(CharIterator(0, text, static_cast<std::uint32_t>(text.size()))), nullptr,
                                 nullptr);
            // Covers just the notations used by rows with extra flags, 4 and 1.
            const std::uint32_t alphabet = c.notation == 4 ? kKanji : kAscii;
            expression.format(alphabet | kTransliterate | c.extra, out);
        }
        EXPECT_EQ(u8(out), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace zmprf::numeraltest
