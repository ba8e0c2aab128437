// The punctuation-mark rules that need no text around the sentence: leaders and dashes in pairs and the
// space after question and exclamation marks. (The rules that read the source text around a sentence are
// tested through the engine in char_rules_end_to_end_test.cpp.)
#include <gtest/gtest.h>

#include "engine/rules/style/yakumono_leader_func.h"
#include "engine/rules/style/yakumono_question_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::check;
using styletest::u16;
using testsupport::SentenceBuilder;

// Checks one text with an already configured rule. Each string returned reads as start+length, the
// text found, an arrow, then the candidates separated by a bar, so "1+3" covers three characters
// from index 1.
std::vector<std::string> run(ProofFunction& rule, const std::string& text) {
    auto sentence = SentenceBuilder(u16(text) + u":1").build();
    return check(rule, *sentence);
}

TEST(YakumonoLeaderFunc, OddRunsByFamily) {
    struct Case {
        std::uint32_t mode;
        const char* text;
        std::vector<std::string> expected;
    };
    // Modes are bit sets: 3 turns on both leader families, and 16 names no family, so nothing is
    // found although the rule is enabled. Runs are made of one identical character. That is why
    // "―—" gives two findings of length 1 although both dashes belong to family 4, and "‥…" does
    // the same across two families.
    const Case cases[] = {
        {2, "あ……い", {}},
        {2, "あ…い", {"1+1 … → ……"}},
        {2, "あ………", {"1+3 ……… → …… | …………"}},
        {4, "―――", {"0+3 ――― → ―― | ――――"}},
        {4, "a—b", {"1+1 — → ——"}},
        {4, "―—", {"0+1 ― → ――", "1+1 — → ——"}},
        {1, "…―", {}},
        {3, "‥…", {"0+1 ‥ → ‥‥", "1+1 … → ……"}},
        {8, "〰", {"0+1 〰 → 〰〰"}},
        {16, "…", {}},
    };
    for (const Case& c : cases) {
        YakumonoLeaderFunc rule;
        styletest::configure(rule, u"約物チェック（リーダ・ダッシュ）", c.mode);
        EXPECT_EQ(run(rule, c.text), c.expected) << c.text << " " << c.mode;
    }
}

// The text holds the other dash character than the one named in the expected reason. Both share
// one message key, so the reason shows ― whichever was written.
TEST(YakumonoLeaderFunc, DashReasonNamesTheDash) {
    YakumonoLeaderFunc rule;
    styletest::configure(rule, u"約物チェック（リーダ・ダッシュ）", 4);
    auto sentence = SentenceBuilder(u"—:1").build();
    EventManager events;
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    events.addListener(keeper);
    rule.checkSentence(sentence.get(), events);
    ASSERT_EQ(keeper->found.size(), 1u);
    EXPECT_EQ(styletest::u8(keeper->found[0]->reason), "ダッシュ（―）が偶数個ありません");
}

TEST(YakumonoQuestionFunc, SpacesAfterMarks) {
    // The expectations work in both directions: a full-width mark followed by text gains a U+3000,
    // and a U+3000 between a mark and a closing bracket is taken out. A mark that ends the text is
    // left alone, as is a single half-width "?", while the half-width pair "?!" before Japanese
    // text is reported as one finding of length 2.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"本当！それは", {"2+1 ！ → ！\u3000"}},
        {"本当？！\u3000それは", {}},
        {"「本当！\u3000」", {"3+2 ！\u3000 → ！"}},
        {"「本当！」", {}},
        {"what?no", {}},
        {"本当?それ", {}},
        {"本当?!それ", {"2+2 ?! → ?!\u3000"}},
        {"本当！", {}},
        {"本当！\u3000\u3000", {}},
        {"あ！い！う", {"1+1 ！ → ！\u3000", "3+1 ！ → ！\u3000"}},
    };
    for (const auto& [text, expected] : cases) {
        YakumonoQuestionFunc rule;
        styletest::configure(rule, u"約物チェック（疑問符・感嘆符）", 1);
        EXPECT_EQ(run(rule, text), expected) << text;
    }
}

}  // namespace
}  // namespace zmprf
