// The punctuation style rule: its settings and messages, and marks the analyser gives as punctuation
// morphemes of their own.
#include <gtest/gtest.h>

#include "engine/rules/style/punct_char_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::check;
using styletest::u8;
using testsupport::SentenceBuilder;

// The values are sums of bits, as the table shows: 1 for ．, 2 for 。, 4 for ，, 8 for 、, 16 for half
// width and 32 for full width. So 58 is 32+16+8+2, the pair 。、 in either width, and 42 is the same
// pair without the half-width bit. A valid value has one full stop, one comma and at least one
// width.
TEST(PunctCharFunc, TheTwelveSettingsAndTheirTitles) {
    const std::pair<std::uint32_t, const char16_t*> settings[] = {
        {58, u"（。、）"},       {53, u"（．，）"},       {54, u"（。，）"},       {57, u"（．、）"},
        {26, u"（半角の｡､）"},   {21, u"（半角の.,）"},   {22, u"（半角の｡,）"},   {25, u"（半角の.､）"},
        {42, u"（全角の。、）"}, {37, u"（全角の．，）"}, {38, u"（全角の。，）"}, {41, u"（全角の．、）"},
    };
    for (const auto& [value, marks] : settings) {
        PunctCharFunc rule;
        styletest::configure(rule, u"字種統一（句読点）", value);
        EXPECT_TRUE(rule.isEnabled()) << value;
        EXPECT_EQ(u8(rule.title()), u8(u"句読点が設定" + std::u16string(marks) + u"と異なっています"));
        EXPECT_EQ(u8(rule.explanation()),
                  u8(u"句読点が現在の設定" + std::u16string(marks) + u"と異なっています。\n確認・訂正してください。"));
    }
    // No width, two full stops, a stray bit, nothing.
    for (std::uint32_t value : {0u, 10u, 59u, 51u, 58u | 64u, 63u}) {
        // A fresh rule for each value, so a disabled result cannot be left over from the value
        // before.
        PunctCharFunc rule;
        styletest::configure(rule, u"字種統一（句読点）", value);
        EXPECT_FALSE(rule.isEnabled()) << value;
    }
}

// Here the same object is configured twice, to show that an invalid value clears an earlier valid
// one.
TEST(PunctCharFunc, SettingTheRuleOffAgainDisablesIt) {
    PunctCharFunc rule;
    styletest::configure(rule, u"字種統一（句読点）", 58);
    styletest::configure(rule, u"字種統一（句読点）", 0);
    EXPECT_FALSE(rule.isEnabled());
}

// The sentence starts at offset 10, so the comma after 本 is at 11 and the period after the second
// 本 at 13. Both widths are allowed by 58, and the half-width candidate comes first for a
// half-width mark.
TEST(PunctCharFunc, AsciiMarksInPunctuationMorphemes) {
    PunctCharFunc rule;
    styletest::configure(rule, u"字種統一（句読点）", 58);
    auto sentence = SentenceBuilder(u"本:1 ,:669 / 本:1 .:668").build(10);
    EXPECT_EQ(check(rule, *sentence),
              (std::vector<std::string>{"11+1 , → ､ (半角) | 、 (全角)", "13+1 . → ｡ (半角) | 。 (全角)"}));
}

// Periods in a row or spaced are an ellipsis, which a full stop for the last one would break (．。, あと少し。 . .);
// ｡ counts wherever it stands, and a period alone is judged.
TEST(PunctCharFunc, PeriodsWrittenAsAnEllipsisAreNotJudged) {
    PunctCharFunc rule;
    styletest::configure(rule, u"字種統一（句読点）", 42);
    // The two ．． at 1 and 2 give nothing, while each ｡ is reported by itself, at 3 and 4. Setting
    // 42 allows full width alone, so there is one candidate.
    auto sentence = SentenceBuilder(u"本:1 ．．:668 / ｡｡:668").build();
    EXPECT_EQ(check(rule, *sentence), (std::vector<std::string>{"3+1 ｡ → 。 (全角)", "4+1 ｡ → 。 (全角)"}));
    // Built with add because a space in the notation would separate morphemes and could not be a
    // morpheme itself.
    auto spaced = SentenceBuilder().add(u"本", 1).add(u".", 668).add(u" ", 673).add(u".", 679).build();
    EXPECT_TRUE(check(rule, *spaced).empty());
    // The counterpart of the two checks above: a single period gets a finding, so their silence
    // comes from the ellipsis.
    auto alone = SentenceBuilder(u"本:1 ．:668").build();
    EXPECT_EQ(check(rule, *alone), (std::vector<std::string>{"1+1 ． → 。 (全角)"}));
}

// The code of the morpheme decides, not the character: ． is inside a numeral, and ， stands alone
// but with code 689, where the reported marks above carry 668 or 669.
TEST(PunctCharFunc, MarksInsideOtherWordsAreNotLookedAt) {
    PunctCharFunc rule;
    styletest::configure(rule, u"字種統一（句読点）", 58);
    auto sentence = SentenceBuilder(u"3．5:57 キロ:131 / ，:689").build();
    EXPECT_TRUE(check(rule, *sentence).empty());
}

// A full stop ． does not fit 58, so the rule raises a finding, and the listener refuses it. The
// false result shows that checkSentence reports accepted findings, not attempted ones.
TEST(PunctCharFunc, ARejectedFindingIsNotCounted) {
    PunctCharFunc rule;
    styletest::configure(rule, u"字種統一（句読点）", 58);
    auto sentence = SentenceBuilder(u"本:1 ．:668").build();
    EventManager events;
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    keeper->reject = {u"．"};
    events.addListener(keeper);
    EXPECT_FALSE(rule.checkSentence(sentence.get(), events));
}

}  // namespace
}  // namespace zmprf
