// The style rule on analysed sentences written in the analyser's codes (the real analysis is tested in the
// end-to-end table).
#include <gtest/gtest.h>

#include "engine/rules/style/style_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::check;
using testsupport::SentenceBuilder;

struct Case {
    const char* name;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    std::uint32_t mode;
    const char16_t* sentence;
    std::vector<std::string> expected;
};

class StyleCases : public ::testing::TestWithParam<Case> {};

TEST_P(StyleCases, ReportsPhrasesOfTheOtherStyle) {
    const Case& c = GetParam();
    StyleFunc rule;
    styletest::configure(rule, u"文体の統一", c.mode);
    auto sentence = SentenceBuilder(c.sentence).build();
    EXPECT_EQ(check(rule, *sentence), c.expected) << styletest::u8(c.sentence);
}

// Codes as the analyser gives them: です 398, でし 397, でしょ 396 (word id 0x1107); だ 386, だっ 384, だろ 383
// (0x1001); ます 392 (0x1108), まし 391, ませ 389, ましょ 390; た 400; う 413; ん 411; ない 351.
const Case kCases[] = {
    {"PoliteCopulaUnderPlain", 2, u"これ:24 は:514 / 本:1 です:398{0x1107} / 。:668", {"3+3 本です → 本だ | 本である"}},
    {"PlainCopulaUnderPolite", 1, u"これ:24 は:514 / 本:1 だ:386{0x1001} / 。:668", {"3+2 本だ → 本です"}},
    {"PoliteCopulaUnderPolite", 1, u"これ:24 は:514 / 本:1 です:398{0x1107} / 。:668", {}},
    {"PlainCopulaUnderPlain", 2, u"これ:24 は:514 / 本:1 だ:386{0x1001} / 。:668", {}},
    {"MasuUnderPlain", 2, u"手紙:1 を:494 / 書:697 き:777 ます:392{0x1108} / 。:668", {"3+4 書きます → 書く"}},
    {"PlainVerbUnderPolite", 1, u"手紙:1 を:494 / 書:697 く:778 / 。:668", {"3+2 書く → 書きます"}},
    {"PastUnderPolite", 1, u"手紙:1 を:494 / 書:697 い:831 た:400 / 。:668", {"3+3 書いた → 書きました"}},
    {"PoliteNegativeUnderPlain", 2, u"行:720 き:777 ませ:389{0x1108} ん:411 / 。:668", {"0+5 行きません → 行かない"}},
    {"PlainNegativeUnderPolite", 1, u"行:720 か:775 ない:351{0x1000} / 。:668", {"0+4 行かない → 行きません"}},
    {"PolitePastCopulaUnderPlain",
     2,
     u"本:1 でし:397{0x1107} た:400 / 。:668",
     {"0+4 本でした → 本だった | 本であった"}},
    {"PlainPastCopulaUnderPolite", 1, u"本:1 だっ:384{0x1001} た:400 / 。:668", {"0+4 本だった → 本でした"}},
    {"DeshouUnderPlain",
     2,
     u"雨:1 が:502 / 降:711 る:827 でしょ:396{0x1107} う:413 / 。:668",
     {"2+6 降るでしょう → 降るだろう | 降るであろう"}},
    {"DarouUnderPolite",
     1,
     u"雨:1 が:502 / 降:711 る:827 だろ:383{0x1001} う:413 / 。:668",
     {"2+5 降るだろう → 降るでしょう"}},
    {"MashouUnderPlain", 2, u"行:720 き:777 ましょ:390{0x1108} う:413 / 。:668", {"0+6 行きましょう → 行こう"}},
};

INSTANTIATE_TEST_SUITE_P(Table, StyleCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zmprf

namespace zmprf {
namespace {

TEST(StyleFunc, OptionChoosesTheStyleOrTurnsTheRuleOff) {
    const std::pair<std::uint32_t, std::uint32_t> values[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto& [value, mode] : values) {
        StyleFunc rule;
        styletest::configure(rule, u"文体の統一", value);
        EXPECT_EQ(rule.styleMode(), mode) << value;
        EXPECT_EQ(rule.isEnabled(), mode != 0) << value;
    }
    StyleFunc rule;
    styletest::NoCommand command;
    OptionMap options;
    options[u"文体の統一"] = OptionValue{OptionValue::text, 0, u"1"};
    rule.configure(command, options);
    EXPECT_FALSE(rule.isEnabled());
}

// Sentences in the analyser's codes for cases that real text reaches only rarely.
const Case kEdgeCases[] = {
    // A question particle followed by another particle cancels the finding; alone it is converted.
    {"QuestionBeforeParticle", 1, u"行:720 く:778 か:563 は:514 / 。:668", {}},
    {"QuestionAtTheEnd", 1, u"行:720 く:778 か:563 / 。:668", {"0+3 行くか → 行きますか | 行くでしょうか"}},
    // でしょ at the end of a phrase is matched as if う followed it; the candidates carry the う.
    {"DeshoWithoutU", 2, u"本:1 でしょ:396{0x1107}", {"0+4 本でしょ → 本だろう | 本であろう"}},
    // A phrase of particles alone has no end word.
    {"ParticlesOnly", 2, u"本:1 です:398{0x1107} / は:514 / 。:668", {"0+3 本です → 本だ | 本である"}},
    // A plain imperative inside a sentence counts only before a symbol; before a comma it is left alone.
    {"ImperativeBeforeVerb", 1, u"書:697 け:781 / 言:695 っ:834 た:400 / 。:668", {"2+3 言った → 言いました"}},
    {"ImperativeBeforeBracket",
     1,
     u"書:697 け:781 / ）:677 / 言:695 っ:834 た:400 / 。:668",
     {"0+2 書け → 書きなさい | 書いてください | 書いて下さい", "3+3 言った → 言いました"}},
    // Speech quoted before と keeps its speaker's style in either setting.
    {"QuotedImperative", 1, u"書:697 け:781 / 」:677 / と:504", {}},
    {"QuotedPolite", 2, u"行:720 き:777 ます:392{0x1108} / 」:677 / と:504", {}},
    {"ImperativeBeforeComma", 1, u"書:697 け:781 / 、:669 / 言:695", {}},
    // The final particle changes with the style: な → ね, ぞ → よ.
    {"TailNa", 1, u"静か:204 だ:386{0x1001} な:586 / 。:668", {"0+4 静かだな → 静かですね"}},
};

INSTANTIATE_TEST_SUITE_P(Edges, StyleCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StyleFunc, ARejectedFindingIsNotCounted) {
    StyleFunc rule;
    styletest::configure(rule, u"文体の統一", 2);
    auto sentence = SentenceBuilder(u"本:1 です:398{0x1107} / 。:668").build();
    EventManager events;
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    keeper->reject = {u"本です"};
    events.addListener(keeper);
    EXPECT_FALSE(rule.checkSentence(sentence.get(), events));
    keeper->reject.clear();
    EXPECT_TRUE(rule.checkSentence(sentence.get(), events));
}

}  // namespace
}  // namespace zmprf
