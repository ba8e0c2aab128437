// Recognition: where a numeral begins and ends, and its value digit by digit.
#include <gtest/gtest.h>

#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

struct RecognitionCase {
    const char* text;
    bool detailed;
    const char* numeral;  // nullptr: no numeral
    const char* value;
};

TEST(NumeralRecognition, FindsTheNumeralAndItsValue) {
    const RecognitionCase cases[] = {
        {"1億2345万6789", false, "1億2345万6789", "123456789"},
        {"20億円", false, "20億", "2000000000"},
        // Reading 1 stops at four digits; the digit run with its unit is longer.
        {"12345万", false, "12345万", "123450000"},
        {"12345", false, "12345", "12345"},
        {"2020年", false, "2020", "2020"},
        {"二〇二〇年", false, "二〇二〇", "2020"},
        {"十", false, "十", "10"},
        {"万", false, nullptr, ""},
        {"二千", false, "二千", "2000"},
        {"千二", false, "千二", "1002"},
        {"千百", false, "千百", "1100"},
        {"百十", false, "百十", "110"},
        {"二千三百四十五", false, "二千三百四十五", "2345"},
        {"5千万", false, "5千万", "50000000"},
        {"5千3百", false, "5千3百", "5300"},
        {"1億2千万", false, "1億2千万", "120000000"},
        {"壱萬弐千", false, "壱萬弐千", "12000"},
        // Separators: one kind per numeral, blocks of exactly three digits.
        {"1,234,567円", false, "1,234,567", "1234567"},
        {"1,234、567", false, "1,234", "1234"},
        {"1,2345", false, "1", "1"},
        {"1,234万", false, "1,234万", "12340000"},
        // Decimal points.
        {"3.14", false, "3.14", "3.14"},
        {"0.5", false, "0.5", "0.5"},
        {"3・14", false, "3", "3"},
        {"3・14", true, "3・14", "3.14"},
        {"三・一四", false, "三・一四", "3.14"},
        {"3.x", false, "3", "3"},
        // The start is searched: prose before the numeral is passed over.
        {"約300人", false, "300", "300"},
        {"人", false, nullptr, ""},
    };
    for (const RecognitionCase& c : cases) {
        NumberAnalizer analyser;
        const std::u16string text = u16(c.text);
        const bool found = analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), c.detailed);
        ASSERT_EQ(found, c.numeral != nullptr) << c.text;
        if (!found) continue;
        EXPECT_EQ(between(analyser.start(), analyser.end()), c.numeral) << c.text;
        EXPECT_EQ(valueOf(analyser), c.value) << c.text;
    }
}

TEST(NumeralRecognition, AUnitAfterADigitRunIsRecordedOnlyWhenTheRunWins) {
    struct UnitCase {
        const char* text;
        char16_t unit;
    } cases[] = {{"5万", u'万'}, {"二五万", u'万'}, {"五万", 0}, {"5千万", 0}, {"12345万", u'万'}};
    for (const UnitCase& c : cases) {
        NumberAnalizer analyser;
        const std::u16string text = u16(c.text);
        ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), false)) << c.text;
        EXPECT_EQ(analyser.attributes().unitAfterDigits, c.unit) << c.text;
    }
}

TEST(NumeralRecognition, AnalyzeTextAnswersOnlyForANumeralAtTheIndex) {
    NumberAnalizer analyser;
    std::u16string normalized = u"old";
    EXPECT_EQ(analyser.analyzeText(u16("約300"), 0, normalized), 0);
    EXPECT_EQ(normalized, u"");
    EXPECT_EQ(analyser.analyzeText(u16("約300"), 1, normalized), 3);
    EXPECT_EQ(normalized, u"300");
    EXPECT_EQ(analyser.analyzeText(u16("三・一四だ"), 0, normalized), 4);
    EXPECT_EQ(normalized, u"3.14");
    EXPECT_EQ(analyser.analyzeText(u16("1億5万人"), 0, normalized), 4);
    EXPECT_EQ(normalized, u"100050000");
    // The analyser keeps its own copy: the text may go away after the call.
    EXPECT_EQ(analyser.analyzeText(std::u16string(u"１２３"), 0, normalized), 3);
    EXPECT_EQ(u8(digitsToText(analyser.integerDigits())), "123");
}

TEST(NumeralRecognition, ANumeralLongerThanTheStepLimitIsRefusedNotCut) {
    NumberAnalizer analyser;
    std::u16string normalized;
    const std::u16string hundred(100, u'7');
    // Exactly at the limit: whole, at the end of the text or before a word.
    EXPECT_EQ(analyser.analyzeText(hundred, 0, normalized), 100);
    EXPECT_EQ(normalized, hundred);
    EXPECT_EQ(analyser.analyzeText(hundred + u"年", 0, normalized), 100);
    // Longer: refused as a whole, not 100 digits of a larger value.
    EXPECT_EQ(analyser.analyzeText(std::u16string(150, u'7'), 0, normalized), 0);
    EXPECT_EQ(normalized, u"");
    EXPECT_TRUE(analyser.integerDigits().empty());
    // A fraction beyond the limit is not dropped silently either.
    EXPECT_EQ(analyser.analyzeText(std::u16string(98, u'1') + u".55", 0, normalized), 0);
    // A numeral that begins late in a long text counts its steps from where the scan began.
    const std::u16string late = std::u16string(95, u'あ') + u"12345678";
    EXPECT_FALSE(analyser.analyze(NumeralCursor(CharIterator(0, late, 0)), false));
    EXPECT_EQ(analyser.analyzeText(late, 95, normalized), 8);
}

TEST(NumeralRecognition, RangeAndShortening) {
    NumberAnalizer analyser;
    const std::u16string text = u"12.34円";
    ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), false));
    CharIterator first, last;
    analyser.getNumeralRange(first, last);
    EXPECT_EQ(first.index(), 0u);
    EXPECT_EQ(last.index(), 4u);
    // Cutting the whole numeral leaves nothing to commit; cutting more than it holds changes nothing.
    const char* shortened[] = {"12.34", "12.3", "12", "12", "1", "", "12.34"};
    for (int n = 0; n <= 6; ++n) {
        ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), false));
        analyser.compareSpan(n);
        EXPECT_EQ(between(analyser.start(), analyser.end()), shortened[n]) << n;
        EXPECT_EQ(analyser.commitMatch(), n != 5) << n;
    }
    ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), false));
    analyser.compareSpan(2);
    ASSERT_TRUE(analyser.commitMatch());
    EXPECT_EQ(valueOf(analyser), "12");
}

TEST(NumeralDigits, CompareAndText) {
    const DigitMap twelve{{1, 1}, {0, 2}};
    const DigitMap twelveAndAHalf{{1, 1}, {0, 2}, {-1, 5}};
    const DigitMap nine{{0, 9}};
    EXPECT_EQ(compareDigitMaps(twelve, nine), 1);
    EXPECT_EQ(compareDigitMaps(nine, twelve), -1);
    EXPECT_EQ(compareDigitMaps(twelve, twelve), 0);
    EXPECT_EQ(compareDigitMaps(twelveAndAHalf, twelve), 1);
    EXPECT_EQ(highestNonzeroExponent(DigitMap{{2, 0}, {1, 3}}), 1);
    EXPECT_EQ(highestNonzeroExponent(DigitMap{}), -1);
    EXPECT_TRUE(isIntegerZero(DigitMap{{0, 0}}));
    EXPECT_EQ(u8(digitsToText(DigitMap{{3, 2}, {1, 2}})), "2020");
    EXPECT_EQ(u8(digitsToText(DigitMap{{-1, 1}, {-2, 4}})), "14");
    DigitMap carry{{0, 9}, {1, 9}};
    addDigitAt(carry, 0, 3);
    EXPECT_EQ(u8(digitsToText(carry)), "102");
}

}  // namespace
}  // namespace zmprf::numeraltest

namespace zmprf::numeraltest {
namespace {

// The analyser tests the characters it walks with predicates that decide without a scan; each must answer as
// the set it stands for, for every UTF-16 unit.
TEST(NumeralCharacters, ThePredicatesAnswerAsTheirSets) {
    using namespace numeral;
    const struct {
        const char* name;
        bool (*predicate)(char16_t);
        std::u16string_view set;
    } sets[] = {
        {"Arabic digits", isArabicDigit, ArabicDigits},       {"half-width digits", isHalfwidthDigit, HalfwidthDigits},
        {"full-width digits", isFullwidthDigit, FullwidthDigits}, {"kanji digits", isKanjiDigit, KanjiDigits},
        {"zeros", isZeroChar, ZeroChars},                    {"small units", isSmallUnit, SmallUnits},
        {"large units", isLargeUnit, LargeUnits},
    };
    for (const auto& s : sets) {
        for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
            const char16_t c = static_cast<char16_t>(u);
            ASSERT_EQ(s.predicate(c), inSet(s.set, c)) << s.name << " U+" << std::hex << u;
        }
    }
    for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        ASSERT_EQ(isNumeralDigitChar(c), inSet(ArabicDigits, c) || inSet(KanjiDigits, c)) << std::hex << u;
        ASSERT_EQ(isNumeralUnitChar(c), inSet(SmallUnits, c) || inSet(LargeUnits, c)) << std::hex << u;
    }
}

}  // namespace
}  // namespace zmprf::numeraltest
