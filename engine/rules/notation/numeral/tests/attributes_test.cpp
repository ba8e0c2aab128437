// How a numeral is written: digit kinds, marks, unit words, kanji or formal writing and the layouts.
#include <gtest/gtest.h>

#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

// The attributes as "name name … style=N kind=N sep=XX dec=XX", only the flags that are set.
std::string dump(const NumeralAttributes& a) {
    std::string out;
    // Each name brings its own trailing space, so the codes can be appended directly. The order of
    // the calls below is the order the expected strings must use.
    auto flag = [&](std::uint8_t v, const char* name) {
        if (v) out += std::string(name) + " ";
    };
    flag(a.hasDaijiForm, "daiji");
    flag(a.isKanjiForm, "kanji");
    flag(a.hasLargeUnit, "large");
    flag(a.hasSmallUnit, "small");
    flag(a.hasHalfwidthDigit, "half");
    flag(a.hasFullwidthDigit, "full");
    flag(a.hasHalfwidthMark, "halfMark");
    flag(a.hasFullwidthMark, "fullMark");
    flag(a.hasSeparator, "separator");
    flag(a.hasDecimalPoint, "point");
    flag(a.leadingZero, "zero");
    flag(a.bareUnit, "bare");
    flag(a.tensPair, "tens");
    flag(a.startsWithUnit, "unitFirst");
    char codes[64];
    std::snprintf(codes, sizeof codes, "style=%u kind=%u sep=%02X dec=%02X", a.styleMask, a.notationKind,
                  a.separatorCode, a.decimalCode);
    return out + codes;
}

// Analyses from index 0 and returns the attributes by value, since the analyser ends with the
// call. A failed analysis is recorded with the text and the function still returns, because an
// ASSERT macro cannot be used in a function that returns a value.
NumeralAttributes attributesOf(const char* utf8, bool detailed = true) {
    NumberAnalizer analyser;
    const std::u16string text = u16(utf8);
    EXPECT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, text, 0)), detailed)) << utf8;
    return analyser.attributes();
}

TEST(NumeralAttributes, DetailedAnalysisGivesTheNotationStyle) {
    // In these rows a numeral without a decimal point has dec=33, and one without a separator has
    // sep=43 or 73. With a separator the code follows the character: 11 for a half-width comma, 12
    // for a full-width one, 22 for 、. The style depends on more than the flags: 12345 gives 4 and
    // 2020 gives 5 with the same flags, and 1億2345万 gives 1 where 1億5万 gives 2. Likewise 百十 has
    // kind=5 without the daiji flag.
    const std::pair<const char*, const char*> cases[] = {
        {"1,234.5", "half halfMark separator point style=5 kind=2 sep=11 dec=11"},
        {"１２３", "full style=5 kind=3 sep=73 dec=33"},
        {"12345", "half style=4 kind=2 sep=43 dec=33"},
        {"１，２３４", "full fullMark separator style=5 kind=3 sep=12 dec=33"},
        {"1、234万", "large half fullMark separator style=1 kind=2 sep=22 dec=33"},
        {"3・14", "half fullMark point style=7 kind=2 sep=73 dec=22"},
        {"二千三百", "kanji large small style=2 kind=6 sep=43 dec=33"},
        {"四千", "daiji kanji large small style=2 kind=5 sep=43 dec=33"},
        {"一千", "kanji large small style=2 kind=6 sep=43 dec=33"},
        {"壱千", "daiji large small style=2 kind=5 sep=43 dec=33"},
        {"1億2345万", "large half style=1 kind=2 sep=43 dec=33"},
        {"1億5万", "large half style=2 kind=2 sep=43 dec=33"},
        {"5千3百万", "large small half style=2 kind=2 sep=43 dec=33"},
        {"十", "kanji large small bare unitFirst style=2 kind=6 sep=73 dec=33"},
        {"二十", "kanji large small tens style=2 kind=6 sep=73 dec=33"},
        {"百十", "kanji large small bare tens unitFirst style=2 kind=5 sep=73 dec=33"},
        {"〇五", "kanji zero style=5 kind=6 sep=73 dec=33"},
        {"2020", "half style=5 kind=2 sep=43 dec=33"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(dump(attributesOf(text)), expected) << text;
}

TEST(NumeralAttributes, PlainAnalysisLeavesTheStyleOut) {
    // The large flag is missing here too, although the detailed analysis sets it for the same
    // 二千三百.
    EXPECT_EQ(dump(attributesOf("二千三百", false)), "kanji small style=0 kind=0 sep=00 dec=00");
    EXPECT_EQ(dump(attributesOf("3.5", false)), "half halfMark point style=0 kind=0 sep=00 dec=00");
}

TEST(NumeralAttributes, HasAttributesTestsOnlyTheArgumentsThatAreNotNegative) {
    NumberAnalizer analyser;
    const std::u16string kanji = u"二千", arabic = u"2000", unit = u"5万";
    ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, kanji, 0)), false));
    // An argument of 1 asks for a set attribute, 0 for a clear one, and -1 skips the test, so six
    // times -1 holds for whatever was analysed.
    EXPECT_TRUE(analyser.hasAttributes(-1, -1, 1, -1, -1, -1));
    EXPECT_TRUE(analyser.hasAttributes(0, -1, 1, 0, 0, 0));
    EXPECT_TRUE(analyser.hasAttributes(-1, -1, -1, -1, -1, -1));
    ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, arabic, 0)), false));
    // The same analyser now answers for 2000: the third argument, which held for 二千, fails, so
    // nothing of the earlier analysis remains.
    EXPECT_FALSE(analyser.hasAttributes(-1, -1, 1, -1, -1, -1));
    ASSERT_TRUE(analyser.analyze(NumeralCursor(CharIterator(0, unit, 0)), false));
    EXPECT_TRUE(analyser.hasAttributes(-1, 1, -1, -1, -1, 1));
}

}  // namespace
}  // namespace zmprf::numeraltest
