// The digit-kind rule over sentences in the compact analysis notation, its settings, which numerals it
// judges written otherwise, and the order of its candidate formats.
#include "engine/rules/style/number_char_func.h"

#include <gtest/gtest.h>

#include "engine/rules/notation/numeral/numeral_expression.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using namespace numeral_format;
using styletest::check;
using styletest::configure;

// One rule object takes the values in turn, so 0 after 3 also checks that an enabled rule goes off
// again.
TEST(NumberCharFuncTest, Settings) {
    NumberCharFunc rule;
    // The element type is deduced from the first entry, so that one has to name std::pair; the
    // bare braces after it convert to the same type.
    for (const auto& [value, enabled] : {std::pair{1u, true}, {2u, true}, {3u, true}, {0u, false}, {4u, false}}) {
        configure(rule, u"字種統一（数字）", value);
        EXPECT_EQ(rule.isEnabled(), enabled) << value;
    }
}

// Builds the shapes by hand, without a sentence or a numeral reader, so the decision and the
// format lists are tested apart from how a numeral is recognised.
TEST(NumberCharFuncTest, WhatIsWrittenOtherwise) {
    NumeralShape ascii;
    ascii.ascii = true;
    NumeralShape full;
    full.fullwidth = true;
    NumeralShape kanji;
    kanji.kanji = true;
    // Stands for a numeral such as 5万: ASCII digits followed by a kanji unit. The unit alone makes
    // it a mismatch at setting 1, where the plain ASCII shape passes.
    NumeralShape fiveMan = ascii;
    fiveMan.largeUnit = true;
    fiveMan.unitWord = u'万';
    EXPECT_FALSE(NumberCharFunc::mismatches(1, ascii));
    EXPECT_TRUE(NumberCharFunc::mismatches(1, full));
    EXPECT_TRUE(NumberCharFunc::mismatches(1, kanji));
    EXPECT_TRUE(NumberCharFunc::mismatches(1, fiveMan));
    EXPECT_TRUE(NumberCharFunc::mismatches(2, ascii));
    EXPECT_FALSE(NumberCharFunc::mismatches(2, full));
    EXPECT_FALSE(NumberCharFunc::mismatches(3, kanji));
    EXPECT_TRUE(NumberCharFunc::mismatches(3, full));

    // Vector equality checks the order as well as the content, and that order is the rank of the
    // candidates.
    EXPECT_EQ(NumberCharFunc::arabicFormats(1, full),
              (std::vector<std::uint32_t>{kTransliterate | kAscii, kTransliterate | kAscii | kPlainUnits,
                                          kPlain | kAscii, kSeparated | kAscii}));
    // More formats are listed than candidates need result: 5万 in the end-to-end test ends with
    // just 50000 and 50,000.
    EXPECT_EQ(NumberCharFunc::arabicFormats(1, fiveMan),
              (std::vector<std::uint32_t>{kPlain | kAscii, kSeparated | kAscii, kPlainWithUnit | kAscii,
                                          kSeparatedWithUnit | kAscii, kPlainWithUnit | kAscii | kPlainUnits,
                                          kSeparatedWithUnit | kAscii | kPlainUnits}));
    // A leading zero brings in the formats with kKeepZeros ahead of the same ones without it,
    // which is why 007 offers 〇〇七 before 七.
    NumeralShape zero = ascii;
    zero.startsWithZero = true;
    EXPECT_EQ(NumberCharFunc::kanjiFormats(zero),
              (std::vector<std::uint32_t>{kTransliterate | kKanji, kPlain | kKanji | kKeepZeros,
                                          kPlain | kDaiji | kKeepZeros, kPlain | kKanji, kPlain | kDaiji}));
}

// In the notation a space separates morphemes, " / " separates phrases and the number after the
// colon is the part-of-speech code. Positions count characters of the text alone: １２３ follows 価格は,
// hence 3+3. The last case has two numerals, and just the full-width one at 2 is reported.
TEST(NumberCharFuncTest, Sentences) {
    NumberCharFunc rule;
    const struct {
        uint32_t target;
        const char16_t* notation;
        std::vector<std::string> expected;
    } cases[] = {
        {1, u"価格:1 は:514 / １２３:57 円:131", {"3+3 １２３ → 123"}},
        {1, u"価格:1 は:514 / 123:57 円:131", {}},
        {1, u"１，０００:57 円:131", {"0+5 １，０００ → 1，000 | 1,000 | 1000"}},
        {2, u"１２３:57 円:131", {}},
        {3, u"123:57 円:131", {"0+3 123 → 一二三 | 百二十三 | 壱百弐拾参"}},
        {3, u"三億五千万:57 円:131", {}},
        {1, u"1:57 と:1 ２:57", {"2+1 ２ → 2"}},
    };
    // The rule object is reused, so it must be configured before each check.
    for (const auto& c : cases) {
        configure(rule, u"字種統一（数字）", c.target);
        auto sentence = testsupport::SentenceBuilder(c.notation).build(0);
        EXPECT_EQ(check(rule, *sentence), c.expected) << styletest::u8(c.notation);
    }
}

}  // namespace
}  // namespace zmprf
