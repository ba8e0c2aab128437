#include "engine/rules/grammar/douon_igigo_func.h"

#include <gtest/gtest.h>

#include "engine/dicstore/info_tables.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::runRule;
using testsupport::SentenceBuilder;
using Examples = std::vector<DouonIgigoFunc::Example>;

TblInfoDouonYourei makeTable() {
    TblInfoDouonYourei table;
    for (auto [head, example] : {std::pair{u"計-る", u"時間を計る"},
                                 {u"測-る", u"長さを測る"},
                                 {u"量-る", u"　体重を量る"},
                                 {u"図-る", u"合理化を図る"}}) {
        table.examples.emplace(1, TblInfoDouonYourei::Example{head, example});
    }
    table.examples.emplace(2, TblInfoDouonYourei::Example{u"意外", u"意外な結果"});
    table.examples.emplace(2, TblInfoDouonYourei::Example{u"以外", u"それ以外"});
    return table;
}

AddInfoDouonYoureiNo number(uint32_t n) {
    AddInfoDouonYoureiNo record;
    record.setValue(n);
    return record;
}

TEST(DouonIgigoFuncTest, WordsOfAGroupListEveryWrittenForm) {
    const TblInfoDouonYourei table = makeTable();
    DouonIgigoFunc rule;
    rule.setTable(&table);
    const AddInfoDouonYoureiNo one = number(1), two = number(2);
    struct Case {
        SentenceBuilder sentence;
        const char* expected;
    };
    const Case cases[] = {
        // The written word moves to the front; its ending follows every candidate; the examples are comments.
        {SentenceBuilder()
             .add({u"長さ", 3})
             .add({u"を", 494})
             .phrase()
             .add({u"測", 711, u"ハカ"}, {&one})
             .add({u"る", 827}),
         "3+2 測る | 同音異義語・同訓異字語があります | 測る 計る 量る 図る | 計る、測る、量る、図る"},
        // Written in kana: replaced whole by each written form.
        {SentenceBuilder().add({u"はか", 711, u"ハカ"}, {&one}).add({u"る", 827}),
         "0+3 はかる | 同音異義語・同訓異字語があります | 計る 測る 量る 図る | 計る、測る、量る、図る"},
        // A prefix before the word joins the range and every candidate.
        {SentenceBuilder().add({u"ご", 95}).add({u"意外", 204}, {&two}),
         "0+3 ご意外 | 同音異義語・同訓異字語があります | ご意外 ご以外 | 意外、以外"},
        // Words without a number, or a number the table lacks.
        {SentenceBuilder().add({u"長さ", 3}), ""},
        {SentenceBuilder().add({u"測", 711}, {&two}).add({u"る", 827}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(runRule(rule, c.sentence.build()), c.expected) << c.expected;
}

TEST(DouonIgigoFuncTest, CommentsAreTheUsageExamples) {
    const TblInfoDouonYourei table = makeTable();
    DouonIgigoFunc rule;
    rule.setTable(&table);
    const AddInfoDouonYoureiNo one = number(1);
    EventManager events;
    auto* collector = new grammartest::Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    rule.setEnabled(true);
    auto sentence = SentenceBuilder().add({u"量", 711, u"ハカ"}, {&one}).add({u"る", 827}).build();
    rule.checkSentence(sentence.get(), events);
    ASSERT_EQ(collector->elements.size(), 1u);
    const CandidateList& candidates = collector->elements[0]->candidates;
    ASSERT_EQ(candidates.size(), 4u);
    // One leading ideographic space of an example is dropped.
    EXPECT_EQ(candidates[0].comments().front(), u"体重を量る");
    EXPECT_EQ(candidates[1].comments().front(), u"時間を計る");
}

TEST(DouonIgigoFuncTest, LocatingTheWrittenWord) {
    struct Case {
        Examples examples;
        std::u16string key;
        bool located;
        std::u16string prefix, suffix, listing, first;
    };
    const Case cases[] = {
        // Marks: 【 dropped, the head ends before 】, "-" parts stem and ending.
        {{{u"【収め-る】（成果を）", u"成功を収める"}, {u"納め-る", u"税を納める"}},
         u"納め",
         true,
         u"",
         u"",
         u"収める、納める",
         u"納め"},
        // The key holds more than the stem: the rest joins prefix and suffix.
        {{{u"会-う", u""}, {u"合-う", u""}}, u"出会", true, u"出", u"", u"会う、合う", u"会"},
        // No stem in the key: the first character that occurs is replaced.
        {{{u"暖か-い", u""}, {u"温か-い", u""}}, u"温っか", true, u"", u"っか", u"暖かい、温かい", u"温"},
        // Neither: not located.
        {{{u"暖か-い", u""}, {u"温か-い", u""}}, u"熱", false, u"", u"", u"暖かい、温かい", u""},
    };
    for (const Case& c : cases) {
        Examples examples = c.examples;
        std::u16string prefix, suffix, listing;
        EXPECT_EQ(DouonIgigoFunc::locateExample(examples, c.key, prefix, suffix, listing), c.located)
            << ferro::platform::toUtf8(c.key);
        EXPECT_EQ(listing, c.listing);
        if (!c.located) continue;
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(suffix, c.suffix);
        EXPECT_EQ(examples.front().first, c.first);
    }
}

}  // namespace
}  // namespace zmprf
