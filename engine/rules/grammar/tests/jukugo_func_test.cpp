/*
 * Checks the compound rule from two sides: whole sentences built morpheme by morpheme and compared
 * with the dumped finding, and direct calls to the target test and message table. The sentence
 * test attaches the replacement record to the word itself, so no dictionary is read.
 */
#include "engine/rules/grammar/jukugo_func.h"

#include <gtest/gtest.h>

#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::replaceRecord;
using grammartest::runRule;
using testsupport::SentenceBuilder;

// Without a bound engine the rule uses its default message.
std::string check(const SentenceBuilder& builder) {
    JukugoFunc rule;
    rule.loadMessageTable();
    return runRule(rule, builder.build());
}

TEST(JukugoFuncTest, MarkedCompoundReportedWithItsCandidates) {
    const AddInfoSystemReplace record = replaceRecord(65, {{1, u"絶体絶命"}});
    SentenceBuilder b;
    b.add({u"絶対絶命", 1, u"ゼッタイゼツメイ"}, {&record}).add(u"の", 493).phrase().add(u"状況", 1).add(u"だ", 386);
    EXPECT_EQ(check(b), "0+4 絶対絶命 | 表記がまちがっています | 絶体絶命 | 絶対絶命");
}

TEST(JukugoFuncTest, OnlyContentWordsAreTargets) {
    // The codes sit on both sides of each limit (210/211, 666/667, 690/691, 694/695, 721/722), so
    // a limit moved by one fails a row.
    const struct {
        uint32_t code;
        bool target;
    } rows[] = {{1, true},    {210, true},  {211, false}, {666, false}, {667, true}, {690, true},
                {691, false}, {694, false}, {695, true},  {721, true},  {722, false}};
    JukugoFunc rule;
    for (const auto& row : rows) {
        SentenceBuilder b;
        b.add(u"語", row.code);
        const counted_ptr<ConstructionImpl> sentence = b.build();
        bool contentTest = false;
        EXPECT_EQ(rule.isTargetMorpheme(PhraseIterator(sentence.get(), 0).firstMorpheme(), contentTest), row.target)
            << row.code;
        // The flag starts false, so this shows the call sets it, for refused words too.
        EXPECT_TRUE(contentTest);
    }
}

TEST(JukugoFuncTest, DefaultMessageWhenTheDictionaryHasNone) {
    JukugoFunc rule;
    rule.loadMessageTable();
    ASSERT_EQ(rule.messages().size(), 1u);
    // 65 is also the id given to the record in the sentence test above.
    EXPECT_EQ(rule.messages().at(65).title, u"間違い熟語");
    EXPECT_EQ(rule.getFunctionId(), 256);
}

}  // namespace
}  // namespace zmprf
