#include "engine/rules/grammar/idiom_func.h"

#include <gtest/gtest.h>

#include "engine/dicstore/idiom_table.h"
#include "engine/text/morpheme_replacer.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::runRule;

// A small idiom table: wrong form → comment and candidates.
TblInfoKanyouAyamari makeTable() {
    auto entry = [](const char16_t* wrong, const char16_t* comment, std::initializer_list<const char16_t*> words) {
        CommonReplaceData data;
        data.setComment(comment);
        for (const char16_t* w : words) {
            ReplaceData item;
            item.setWord(w);
            data.addReplaceData(item);
        }
        return std::make_pair(std::u16string(wrong), serialiseIdiomValue(data));
    };
    TblInfoKanyouAyamari table;
    EXPECT_TRUE(table.trie.build({
        entry(u"的を得", u"射るもの", {u"的を射"}),
        entry(u"汚名挽回", u"返上するもの", {u"汚名返上", u"名誉挽回"}),
        entry(u"汚名", u"短い鍵", {u"名誉"}),
        entry(u"間が持たな", u"持てない", {u"間が持てな"}),
        entry(u"一目置", u"そのまま", {u"一目置"}),
        entry(u"青田", u"候補なし", {}),
        entry(u"上には上がいる", u"ある", {u"上には上がある"}),
    }));
    return table;
}

struct Case {
    const char16_t* notation;
    const char* expected;
};

const Case kCases[] = {
    // The verb's ending follows the candidate; the ignore key has the verb's base form.
    {u"的:1 を:494 / 得:149[エ] た:400 。:668", "0+4 的を得た | 慣用表現の誤りです | 的を射た | 的を得る"},
    // The longest wrong form wins over a shorter one at the same morpheme.
    {u"汚名:1 挽回:29 / する:169", "0+4 汚名挽回 | 慣用表現の誤りです | 汚名返上 名誉挽回 | 汚名挽回"},
    // A wrong form ending inside an inflecting auxiliary takes the auxiliary whole; the key is the wrong form.
    {u"間:1 が:502 / 持:697[モ] た:831 ない:351 。:668",
     "0+6 間が持たない | 慣用表現の誤りです | 間が持てない | 間が持たな"},
    // ... but not inside a word of another kind.
    {u"間:1 が:502 / 持:697[モ] たなか:1 。:668", ""},
    // A candidate that is already written there: no finding.
    {u"一目:1 置:697[オ] く:831", ""},
    // A record without candidates still gives a finding.
    {u"青田:1 刈り:1", "0+2 青田 | 慣用表現の誤りです | | 青田"},
    // Words the lookup never starts at: particles.
    {u"を:494 得:149 た:400", ""},
};

TEST(IdiomFuncTest, SentencesFlaggedAndNot) {
    const TblInfoKanyouAyamari table = makeTable();
    IdiomFunc rule;
    rule.setTable(&table);
    setCandidateMarkEnabled(false);
    for (const Case& c : kCases) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

// The ※ mark the host asks for is a note in each candidate's comment; the candidate's text stays insertable.
TEST(IdiomFuncTest, CandidateMarkIsANoteNotPartOfTheWord) {
    const TblInfoKanyouAyamari table = makeTable();
    IdiomFunc rule;
    rule.setTable(&table);
    setCandidateMarkEnabled(true);
    EventManager events;
    auto* collector = new grammartest::Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    rule.setEnabled(true);
    rule.checkSentence(testsupport::SentenceBuilder(u"汚名:1 挽回:29 / する:169").build(0).get(), events);
    ASSERT_EQ(collector->elements.size(), 1u);
    const CandidateList& candidates = collector->elements[0]->candidates;
    ASSERT_EQ(candidates.size(), 2u);
    const char16_t* words[] = {u"汚名返上", u"名誉挽回"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(candidates[i].getHyoki(), words[i]);
        ASSERT_EQ(candidates[i].comments().size(), 1u);
        EXPECT_EQ(candidates[i].comments()[0].substr(0, 1), u"※");
    }
    // The comparison with the text uses the plain candidate.
    EXPECT_EQ(runRule(rule, u"一目:1 置:697[オ] く:831"), "");
    setCandidateMarkEnabled(false);
}

TEST(IdiomFuncTest, EveryOccurrenceIsReportedOnItsOwn) {
    const TblInfoKanyouAyamari table = makeTable();
    IdiomFunc rule;
    rule.setTable(&table);
    setCandidateMarkEnabled(false);
    EXPECT_EQ(runRule(rule, u"汚名:1 挽回:29 と:504 / 汚名:1 挽回:29"),
              "0+4 汚名挽回 | 慣用表現の誤りです | 汚名返上 名誉挽回 | 汚名挽回\n"
              "5+4 汚名挽回 | 慣用表現の誤りです | 汚名返上 名誉挽回 | 汚名挽回");
}

TEST(IdiomFuncTest, NoTableNoFinding) {
    IdiomFunc rule;
    EXPECT_EQ(runRule(rule, u"的:1 を:494 / 得:149 た:400"), "");
}

}  // namespace
}  // namespace zmprf
