// The rule matcher over a dictionary built in the test: runs of morphemes, context steps outside the range,
// optional first steps, sentence marks, numeral conditions and duplicate spans.
#include <gtest/gtest.h>

#include "engine/ruledic/rule_matcher.h"
#include "ruledic_test_util.h"

using namespace zmprf;
using namespace ruledictest;

namespace {

// A sentence as "surface/pos surface/pos …" (pos defaults to 1); numerals as "13/57#".
struct Sentence {
    std::u16string text;
    std::vector<RuleMatchMorpheme> morphemes;
};

Sentence sentence(std::initializer_list<std::pair<std::u16string, uint16_t>> parts) {
    Sentence s;
    for (const auto& [surface, pos] : parts) {
        RuleMatchMorpheme m;
        m.start = static_cast<uint32_t>(s.text.size());
        m.length = static_cast<uint32_t>(surface.size());
        m.pos = pos;
        if (pos == 57) {
            m.hasNumeral = true;
            m.numeralText = surface;
        }
        s.text += surface;
        s.morphemes.push_back(m);
    }
    return s;
}

std::vector<std::u16string> spans(RuleMatcher& matcher, const Sentence& s) {
    std::vector<RuleMatchResult> results;
    matcher.match(s.text, s.morphemes, results);
    std::vector<std::u16string> out;
    for (const auto& r : results) out.push_back(s.text.substr(r.start, r.length) + u"|" + r.info->reason());
    return out;
}

class RuleMatcherTest : public ::testing::Test {
protected:
    void SetUp() override { path = tempPath("matcher.dic"); }
    void TearDown() override { std::remove(narrow(path).c_str()); }
    RuleMatcher& build(const std::vector<RRuleData>& rules) {
        buildDictionary(path, rules);
        matcher = std::make_unique<RuleMatcher>(path, 0);
        matcher->open();
        return *matcher;
    }
    std::u16string path;
    std::unique_ptr<RuleMatcher> matcher;
};

TEST_F(RuleMatcherTest, StepsMatchRunsOfMorphemesAndOnlyMarkedStepsMakeTheRange) {
    RuleMatcher& m = build({
        makeRule({{u"することができる", u"することができ"}}, u"回りくどい"),
        // A context step outside the range (value 0), then the reported step.
        makeRule({{u"検討"}, {u"する"}}, u"文脈", {}, {0x0000, 0x8100}),
    });
    EXPECT_EQ(spans(m, sentence({{u"検討", 1}, {u"する", 2}, {u"こと", 3}, {u"が", 4}, {u"できる", 5}, {u"。", 6}})),
              (std::vector<std::u16string>{u"することができる|回りくどい", u"する|文脈"}));
    EXPECT_EQ(spans(m, sentence({{u"する", 2}, {u"こと", 3}, {u"が", 4}, {u"でき", 5}, {u"ます", 6}})),
              (std::vector<std::u16string>{u"することができ|回りくどい"}));
    // A key must end where a morpheme ends: "できる" is not cut to "でき".
    EXPECT_EQ(spans(m, sentence({{u"する", 2}, {u"こと", 3}, {u"が", 4}, {u"できるだけ", 5}})),
              std::vector<std::u16string>{});
    EXPECT_TRUE(spans(m, sentence({{u"説明", 1}, {u"する", 2}})).empty()) << "the context step is required";
}

TEST_F(RuleMatcherTest, OptionalFirstStepAndSentenceStart) {
    RRuleData atStart = makeRule({{}, {u"はい"}}, u"文頭", {}, {0x0000, 0x8100});
    atStart.unspecifics[0]->push_back({u"", 0xa008, 0});
    RuleMatcher& m = build({
        makeRule({{u"ご"}, {u"確認"}}, u"省略可", {}, {0x0104, 0x8100}),
        atStart,
    });
    EXPECT_EQ(spans(m, sentence({{u"ご", 1}, {u"確認", 1}})), (std::vector<std::u16string>{u"ご確認|省略可"}));
    EXPECT_EQ(spans(m, sentence({{u"確認", 1}})), (std::vector<std::u16string>{u"確認|省略可"}));
    EXPECT_EQ(spans(m, sentence({{u"はい", 1}, {u"。", 6}})), (std::vector<std::u16string>{u"はい|文頭"}));
    EXPECT_TRUE(spans(m, sentence({{u"いいえ", 1}, {u"はい", 1}})).empty());
    EXPECT_TRUE(spans(m, sentence({})).empty());
}

// The sentence's end ($) is also where a bracketed aside or leaders that close the sentence begin; a bracket or
// leaders that the sentence goes on after, or a bracket without its opening, leave the end where it is.
TEST_F(RuleMatcherTest, SentenceEndAlsoBeforeAClosingAside) {
    RRuleData atEnd = makeRule({{u"であろう"}, {}}, u"文末", {}, {0x0100, 0x8000});
    atEnd.unspecifics[1]->push_back({u"", 0xa010, 0});
    RuleMatcher& m = build({atEnd});
    const std::vector<std::u16string> found = {u"であろう|文末"};
    EXPECT_EQ(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}})), found);
    EXPECT_EQ(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}, {u"（", 676}, {u"見方", 1}, {u"）", 677}, {u"。", 668}})),
              found);
    EXPECT_EQ(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}, {u"(", 676}, {u"注", 1}, {u"(", 676}, {u"1", 1},
                                 {u")", 677}, {u")", 677}})),
              found);
    EXPECT_TRUE(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}, {u"（", 676}, {u"見方", 1}, {u"）", 677}, {u"が", 1},
                                   {u"。", 668}}))
                    .empty());
    EXPECT_EQ(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}, {u"……", 670}, {u"。", 668}})), found);
    EXPECT_TRUE(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}, {u"……", 670}, {u"が", 1}, {u"。", 668}})).empty());
    EXPECT_TRUE(spans(m, sentence({{u"雨", 1}, {u"であろう", 1}, {u"見方", 1}, {u"）", 677}})).empty());
    EXPECT_TRUE(spans(m, sentence({{u"（", 676}, {u"であろう", 1}, {u"）", 677}})).empty());
}

// A numeral step is filled by a numeral that meets its condition, not by one that does not.
TEST_F(RuleMatcherTest, NumeralStepsAreFilledByNumeralsThatMeetTheirCondition) {
    RRuleData month = makeRule({{}, {u"月"}}, u"存在しない月");
    month.numeralStep = 0;
    month.numeralPattern.resize(65);
    month.numeralPattern.resize(wcsToPackedDecimal(u"13", 2, month.numeralPattern.data(), 65));
    RuleMatcher& m = build({month});
    EXPECT_TRUE(m.usesNumerals()) << "the engine passes numeral details only to matchers that use them";
    EXPECT_EQ(spans(m, sentence({{u"13", 57}, {u"月", 1}})), (std::vector<std::u16string>{u"13月|存在しない月"}));
    EXPECT_TRUE(spans(m, sentence({{u"12", 57}, {u"月", 1}})).empty());
    EXPECT_TRUE(spans(m, sentence({{u"13", 1}, {u"月", 1}})).empty()) << "only numeral morphemes";
}

// A word listed twice in one step (under two part-of-speech conditions that both accept it) makes two chains
// with one range; with two occurrences in a sentence the copies interleave (ends 3, 7, 3, 7). Each range is
// reported once.
TEST_F(RuleMatcherTest, TheSameRangeIsReportedOnce) {
    RRuleData twice = makeRule({{u"ご"}, {u"確認"}}, u"一度");
    twice.notations[1]->push_back({u"確認", 0x9000, 1});
    RuleMatcher& m = build({twice});
    EXPECT_EQ(spans(m, sentence({{u"ご", 1}, {u"確認", 1}, {u"と", 4}, {u"ご", 1}, {u"確認", 1}})),
              (std::vector<std::u16string>{u"ご確認|一度", u"ご確認|一度"}));
    std::vector<RuleMatchResult> results;
    const Sentence s = sentence({{u"ご", 1}, {u"確認", 1}, {u"と", 4}, {u"ご", 1}, {u"確認", 1}});
    m.match(s.text, s.morphemes, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].start, 0u);
    EXPECT_EQ(results[1].start, 4u);
}

// The matcher keeps its per-rule storage from sentence to sentence: what one sentence left (partial matches,
// rules of high numbers, a failed prefix) must not reach the next. A run of sentences through one matcher gives
// what a fresh matcher gives for each, and the rules come out in rule order.
TEST_F(RuleMatcherTest, EachSentenceIsMatchedAsByAFreshMatcher) {
    std::vector<RRuleData> rules = {
        makeRule({{u"することができる", u"することができ"}}, u"回りくどい"),
        makeRule({{u"検討"}, {u"する"}}, u"文脈", {}, {0x0000, 0x8100}),
        makeRule({{u"ご"}, {u"確認"}}, u"省略可", {}, {0x0104, 0x8100}),
        makeRule({{u"確認"}}, u"確認語"),
        makeRule({{u"こと"}, {u"が"}}, u"ことが"),
    };
    for (int i = 0; i < 40; ++i) rules.push_back(makeRule({{u"語" + std::u16string(1, static_cast<char16_t>(u'a' + i))}}, u"埋め"));
    rules.push_back(makeRule({{u"確認"}, {u"する"}}, u"末尾の規則"));
    const std::vector<Sentence> run = {
        sentence({{u"検討", 1}, {u"する", 2}, {u"こと", 3}, {u"が", 4}, {u"できる", 5}, {u"。", 6}}),
        sentence({{u"ご", 1}, {u"確認", 1}, {u"する", 2}}),
        sentence({{u"検討", 1}}),
        sentence({{u"する", 2}, {u"こと", 3}}),
        sentence({}),
        sentence({{u"が", 4}, {u"できる", 5}, {u"確認", 1}}),
        sentence({{u"ご", 1}, {u"確認", 1}, {u"する", 2}}),
    };
    RuleMatcher& shared = build(rules);
    EXPECT_EQ(spans(shared, run[1]), (std::vector<std::u16string>{u"ご確認|省略可", u"確認|確認語", u"確認する|末尾の規則"}));
    for (const Sentence& s : run) {
        RuleMatcher fresh(path, 0);
        fresh.open();
        EXPECT_EQ(spans(shared, s), spans(fresh, s)) << narrow(s.text);
    }
}

TEST_F(RuleMatcherTest, AClosedDictionaryReportsNothing) {
    RuleMatcher& m = build({makeRule({{u"語"}}, u"r")});
    EXPECT_FALSE(m.usesNumerals());
    m.close();
    EXPECT_TRUE(spans(m, sentence({{u"語", 1}})).empty());
}

}  // namespace
