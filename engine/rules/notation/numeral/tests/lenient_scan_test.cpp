// The lenient scan of the numeral-notation rule and the unit-order test.
#include <gtest/gtest.h>

#include "engine/rules/notation/numeral/lenient_numeral_scanner.h"
#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

// One row: the separators the scan may accept and the stretch it must find.
struct ScanCase {
    const char* text;
    std::u16string allowed;
    const char* numeral;  // start to end; nullptr: none
};

TEST(LenientNumeralScan, TakesWhatTheStrictScanWouldStopAt) {
    // Block lengths are not checked, so 12,34,567 and 3,5 are taken whole, and a unit may come
    // first, as in 万5. A separator still needs a digit after it, and one numeral keeps to one
    // kind: 1,000、000 ends before 、 although both marks are allowed. A point without a digit
    // behind it is left out, so 3.x gives 3.
    const ScanCase cases[] = {
        {"1,000万円", u",", "1,000万"},
        {"1、000", u",", "1"},
        {"1,000、000", u",、", "1,000"},
        {"1,000,", u",", "1,000"},
        {"12,34,567", u",", "12,34,567"},
        {"3,5", u",", "3,5"},
        {"万5", u"", "万5"},
        {"百千", u"", "百千"},
        {"5千3百", u"", "5千3百"},
        {"二千5百", u"", "二千5百"},
        {"円5", u"", "5"},
        {"3.14", u"", "3.14"},
        {"三・一四", u"", "三・一四"},
        {"3.x", u"", "3"},
        {"本", u"", nullptr},
    };
    for (const ScanCase& c : cases) {
        NumberAnalizerForSuusiAyamari scanner;
        // The allowed separators are an input of the scan and must be set before analyze.
        scanner.allowedSeparators.assign(c.allowed.begin(), c.allowed.end());
        const std::u16string text = u16(c.text);
        const bool found = scanner.analyze(NumeralCursor(CharIterator(0, text, 0)));
        ASSERT_EQ(found, c.numeral != nullptr) << c.text;
        if (found) {
            EXPECT_EQ(between(scanner.start(), scanner.end()), c.numeral) << c.text;
        }
    }
}

TEST(LenientNumeralScan, AFractionLeavesFractionStartOnThePoint) {
    NumberAnalizerForSuusiAyamari scanner;
    const std::u16string text = u"三・一四";
    ASSERT_TRUE(scanner.analyze(NumeralCursor(CharIterator(0, text, 0))));
    // The point is at index 1, where the integer part ends and fractionStart stays, so the
    // fraction's digits begin one further, at 2, and the end is 4.
    EXPECT_EQ(scanner.integerEnd().position(), 1u);
    EXPECT_EQ(scanner.fractionStart().position(), 1u);
    EXPECT_EQ(scanner.end().position(), 4u);
    EXPECT_EQ(scanner.attributes().decimalChar, u'・');
    // The rule computes the attributes afterwards, without the detailed style.
    scanner.computeAttributes(false);
    // Works on the range left by the last scan, so it comes before the next analyze.
    EXPECT_TRUE(scanner.attributes().hasDecimalPoint);
    EXPECT_TRUE(scanner.attributes().isKanjiForm);
    // The strict scan of the base class stays available.
    const std::u16string strict = u"1,000万";
    // The second argument selects the strict scan, which accepts the comma although
    // allowedSeparators was never filled: 1000 times 10000 gives the value below.
    ASSERT_TRUE(scanner.analyze(NumeralCursor(CharIterator(0, strict, 0)), false));
    EXPECT_EQ(valueOf(scanner), "10000000");
}

TEST(LenientNumeralScan, ANumeralLongerThanTheStepLimitIsRefused) {
    NumberAnalizerForSuusiAyamari scanner;
    const std::u16string hundred(100, u'5');
    EXPECT_TRUE(scanner.analyze(NumeralCursor(CharIterator(0, hundred, 0))));
    // 120 digits are refused outright, not cut to the 100 that were accepted above.
    const std::u16string longer = std::u16string(120, u'5');
    EXPECT_FALSE(scanner.analyze(NumeralCursor(CharIterator(0, longer, 0))));
}

TEST(NumeralUnitOrder, UnitsOutOfOrderAreFound) {
    // Small units must fall in value, and a repeated one, as in 十十, counts as an error. A large
    // unit starts the small ones afresh, so 千万千 is in order, while digits between do not help:
    // 5百5千 still rises.
    const std::pair<const char*, bool> cases[] = {
        {"百千", true},      {"十十", true},   {"万億", true}, {"千万千", false}, {"二千三百四十五", false},
        {"1億2千万", false}, {"5百5千", true},
    };
    NumberAnalizer analyser;
    for (const auto& [utf8, expected] : cases) {
        const std::u16string text = u16(utf8);
        const CharIterator first(0, text, 0);
        // The range includes its last character, hence size minus one; an empty text would wrap
        // around here.
        const CharIterator last(0, text, static_cast<std::uint32_t>(text.size() - 1));
        // Needs no earlier analyze; the two characters are all it is given.
        EXPECT_EQ(analyser.hasUnitOrderError(first, last), expected) << utf8;
    }
}

}  // namespace
}  // namespace zmprf::numeraltest
