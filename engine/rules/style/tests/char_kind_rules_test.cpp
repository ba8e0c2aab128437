// The rules on single characters: machine-dependent, user-defined and application-dependent characters,
// kanji whose glyph depends on the environment, and kanji outside the print-standard forms.
#include <gtest/gtest.h>

#include "engine/dicstore/info_tables.h"
#include "engine/foundation/cp932_class.h"
#include "engine/rules/style/char_depended_on_env_func.h"
#include "engine/rules/style/dependence_char_func.h"
#include "engine/rules/style/non_standard_kanji_on_press.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::check;
using styletest::u16;
using testsupport::SentenceBuilder;

// Findings come back as strings of the form "start+length text → candidates", so they stay usable
// after the local sentence is gone.
std::vector<std::string> run(ProofFunction& rule, const std::u16string& text) {
    auto sentence = SentenceBuilder(text + u":1").build();
    return check(rule, *sentence);
}

TEST(Cp932Kinds, VendorRowsPrivateUseAndOutside) {
    EXPECT_EQ(classifyCp932Char(u'あ'), kCp932Ordinary);
    // ≒ and √ occur in a vendor row but also in JIS X 0208, so they must stay ordinary; ∑ below
    // has only the vendor position.
    EXPECT_EQ(classifyCp932Char(u'≒'), kCp932Ordinary);
    EXPECT_EQ(classifyCp932Char(u'√'), kCp932Ordinary);
    EXPECT_EQ(classifyCp932Char(0), kCp932Ordinary);
    EXPECT_EQ(classifyCp932Char(u'①'), kCp932MachineDependent);
    EXPECT_EQ(classifyCp932Char(u'㈱'), kCp932MachineDependent);
    EXPECT_EQ(classifyCp932Char(u'∑'), kCp932MachineDependent);
    EXPECT_EQ(classifyCp932Char(u'髙'), kCp932MachineDependent);  // an IBM extension kanji
    EXPECT_EQ(classifyCp932Char(0xE000), kCp932UserDefined);
    EXPECT_EQ(classifyCp932Char(u'é'), kCp932ApplicationDependent);
    // The classifier sees one UTF-16 unit at a time, so half of a surrogate pair must already give
    // a kind.
    EXPECT_EQ(classifyCp932Char(0xD83D), kCp932ApplicationDependent);
}

TEST(DependenceCharFunc, KindsByOptionAndCandidates) {
    EXPECT_EQ(dependentCharTableSize(), 670u);
    struct Case {
        std::uint32_t option;
        std::u16string text;
        std::vector<std::string> expected;
    };
    // Option 1 reports all three kinds, 2 only user-defined characters, 4 only
    // application-dependent ones, and 6 is 2 and 4 together. Lengths are in UTF-16 units: the
    // emoji is a single finding of length 2.
    const Case cases[] = {
        {1, u"①と㈱", {"0+1 ① → (1) | （１）", "2+1 ㈱ → (株) | （株）"}},
        {1, u"\uE000", {"0+1 \uE000 →"}},
        {1, u"\U0001F600", {"0+2 \U0001F600 →"}},
        {1, u"café", {"3+1 é → e | ｅ"}},
        {1, u"㌀㏘㎡", {"0+1 ㌀ → アパート", "1+1 ㏘ → p.m.", "2+1 ㎡ → 平方メートル | 平米 | m^2"}},
        {1, u"髙橋", {"0+1 髙 →"}},
        {1, u"≒√", {}},
        // The characters in which JIS and the code page differ get the code page's form.
        {4, u"1〜2", {"1+1 〜 → ～"}},
        {4, u"A—B", {"1+1 — → ― | －"}},
        {2, u"①\uE000é", {"1+1 \uE000 →"}},
        {4, u"①\uE000é", {"2+1 é → e | ｅ"}},
        {6, u"①\uE000é", {"1+1 \uE000 →", "2+1 é → e | ｅ"}},
    };
    for (const Case& c : cases) {
        // A new rule for each case keeps one option value from leaking into the next.
        DependenceCharFunc rule;
        styletest::configure(rule, u"機種依存文字", c.option);
        EXPECT_EQ(run(rule, c.text), c.expected) << styletest::u8(c.text) << " " << c.option;
    }
}

TEST(DependenceCharFunc, ReasonsOfTheThreeKinds) {
    DependenceCharFunc rule;
    styletest::configure(rule, u"機種依存文字", 1);
    // One character of each kind, in the order in which the reasons are compared below.
    auto sentence = SentenceBuilder(u"①\uE000é:1").build();
    EventManager events;
    // The strings from run() carry no reason text, so the elements themselves are collected here.
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    events.addListener(keeper);
    rule.checkSentence(sentence.get(), events);
    // Stops the test on a wrong count, since the lines below index the findings.
    ASSERT_EQ(keeper->found.size(), 3u);
    EXPECT_EQ(styletest::u8(keeper->found[0]->reason), "機種依存文字です");
    EXPECT_EQ(styletest::u8(keeper->found[1]->reason), "ユーザー作成外字です");
    EXPECT_EQ(styletest::u8(keeper->found[2]->reason), "アプリケーション依存文字です");
    EXPECT_EQ(keeper->found[0]->key.textKey, u"①");
}

TEST(CharDependedOnEnvFunc, TheTwoSelections) {
    // The options are choices, not a bit mask: 辻 has selection 3 and appears under options 1 and
    // 2, 兎 has 1 and appears only under 1, yet option 3 reports neither.
    const std::pair<std::uint32_t, std::vector<std::string>> cases[] = {
        {1, {"0+1 辻 →", "1+1 兎 →"}},
        {2, {"0+1 辻 →"}},
        {3, {}},
    };
    for (const auto& [option, expected] : cases) {
        CharDependedOnEnvFunc rule;
        styletest::configure(rule, u"環境依存文字", option);
        EXPECT_EQ(run(rule, u"辻兎かな"), expected) << option;
    }
    EXPECT_EQ(CharDependedOnEnvFunc::selectionOf(u'辻'), 3u);
    EXPECT_EQ(CharDependedOnEnvFunc::selectionOf(u'兎'), 1u);
}

TEST(NonStandardKanjiOnPress, BuiltInPairsByGroup) {
    struct Case {
        std::uint32_t option;
        std::u16string text;
        std::vector<std::string> expected;
    };
    // The low five bits choose groups of pairs: 麹 answers to 1 but not to 0x10, and 靭 to 2 but not
    // to 1.
    const Case cases[] = {
        {1, u"麹", {"0+1 麹 → 麴"}},    {1, u"靭", {}},
        {2, u"靭", {"0+1 靭 → 靱"}},    {0x1F, u"臈", {"0+1 臈 → \uFA1F"}},
        {0x1F, u"剥", {"0+1 剥 → 剝"}}, {0x10, u"麹", {}},
    };
    for (const Case& c : cases) {
        NonStandardKanjiOnPress rule;
        // Adds the bit that makes the rule read all morphemes, so 1 becomes 0x101 and the outcome
        // depends on the group bits alone.
        styletest::configure(rule, u"非印刷標準字体", c.option | 0x100);
        EXPECT_EQ(run(rule, c.text), c.expected) << styletest::u8(c.text) << " " << c.option;
    }
    // All 64 pairs under 0x1F.
    int pairs = 0;
    // The bound has to stay below 0xFFFF: a char16_t wraps from there to 0, so a loop with <=
    // would never end. The range runs past the main kanji block and so includes compatibility
    // forms.
    for (char16_t c = 0x4E00; c < 0xFFFF; ++c) {
        char16_t form = 0;
        std::uint16_t groups = 0;
        if (NonStandardKanjiOnPress::builtinForm(c, form, groups)) ++pairs;
    }
    EXPECT_EQ(pairs, 64);
}

TEST(NonStandardKanjiOnPress, TheCommentAndTheDictionaryTables) {
    NonStandardKanjiOnPress rule;
    styletest::configure(rule, u"非印刷標準字体", 0x101);
    TblInfoKanjiOnPress press;
    // The form is a full code point, so the candidate has to come out as a surrogate pair.
    press.glyphs[u'麹'] = {0x20000, 1};   // a supplementary-plane form
    // Unicode ends at 0x10FFFF, so this form cannot be written and 鴎 must give no finding at all.
    press.glyphs[u'鴎'] = {0x110000, 1};  // no character
    TblInfoKanjiKijyun standard;
    // A kanji listed in the standard is left alone; the second run below relies on this for 噛.
    standard.firstKanjiSet = {u'噛'};
    rule.setTables(&press, &standard);
    EXPECT_EQ(run(rule, u"麹鴎"), (std::vector<std::string>{"0+1 麹 → \U00020000"}));
    // The built-in pairs apply when the dictionary's table is empty; the kanji standard still wins.
    TblInfoKanjiOnPress empty;
    rule.setTables(&empty, &standard);
    EXPECT_EQ(run(rule, u"麹噛"), (std::vector<std::string>{"0+1 麹 → 麴"}));

    // Uses the same rule, still with the empty table, so the comment is checked on a built-in
    // pair.
    auto sentence = SentenceBuilder(u"麹:1").build();
    EventManager events;
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    events.addListener(keeper);
    rule.checkSentence(sentence.get(), events);
    ASSERT_EQ(keeper->found.size(), 1u);
    EXPECT_EQ(styletest::u8(keeper->found[0]->comment), "印刷標準字体への訂正候補があります");
}

TEST(NonStandardKanjiOnPress, WhichMorphemesAreRead) {
    // Bit 0x100 alone decides: 0x201 sets 0x200 without it and stays false, while 0x301 holds both
    // and is true.
    const std::pair<std::uint32_t, bool> cases[] = {{1, false}, {0x101, true}, {0x201, false}, {0x301, true}};
    for (const auto& [option, all] : cases) {
        NonStandardKanjiOnPress rule;
        styletest::configure(rule, u"非印刷標準字体", option);
        EXPECT_EQ(rule.checksAllMorphemes(), all) << option;
    }
}

}  // namespace
}  // namespace zmprf
