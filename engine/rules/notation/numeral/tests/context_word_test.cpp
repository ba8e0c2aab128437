// The context-word test on sentences in the compact analysis notation.
#include <gtest/gtest.h>

#include "engine/rules/notation/numeral/context_word.h"
#include "engine/text/tests/support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

struct ContextCase {
    const char16_t* sentence;
    std::int32_t name;  // morpheme index of the name's first morpheme in the sentence
    std::uint16_t length;
    ContextWord record;
    bool matches;
};

bool alwaysClause(const PhraseIterator&) { return true; }

TEST(ContextWord, WordsBeforeAndAfterTheName) {
    const ContextWord teaAfter{u"茶", 1, 0, 1};
    const ContextWord teaAfterDot{u"茶", 1, 1, 1};
    const ContextWord oldBefore{u"旧", 0, 0, 0x200};
    const ContextCase cases[] = {
        // The word inside the name's phrase, right after it.
        {u"静岡:1 茶:1 を:494[ヲ]", 0, 2, teaAfter, true},
        {u"静岡:1 紅茶:1", 0, 2, teaAfter, false},
        // In the next phrase, directly or after a dot phrase.
        {u"静岡:1 / ・:671 / 茶:1", 0, 2, teaAfterDot, true},
        {u"静岡:1 / ・:671 / 茶:1", 0, 2, teaAfter, false},
        {u"静岡:1 / 茶:1", 0, 2, teaAfter, true},
        {u"静岡:1 / 緑茶:1", 0, 2, teaAfter, false},
        // A particle after the name that the mask does not allow.
        {u"静岡:1 の:493[ノ] / 茶:1", 0, 2, teaAfter, false},
        {u"静岡:1 の:493[ノ] / 茶:1", 0, 2, ContextWord{u"茶", 1, 0, 0x200}, true},
        // Before the name, joined by の.
        {u"旧:1 の:493[ノ] / 静岡:1", 2, 2, oldBefore, true},
        {u"旧:1 が:502[ガ] / 静岡:1", 2, 2, oldBefore, false},
        // The name must begin its phrase.
        {u"旧:1 の:493[ノ] / 新:1 静岡:1", 3, 2, oldBefore, false},
        // The last phrase has nothing after it.
        {u"静岡:1", 0, 2, teaAfter, false},
        // An unknown separator rule never matches.
        {u"静岡:1 / 茶:1", 0, 2, ContextWord{u"茶", 1, 7, 1}, false},
    };
    for (const ContextCase& c : cases) {
        auto sentence = SentenceBuilder(c.sentence).build();
        const MorphemeIterator name = sentence->firstPhrase().firstMorpheme().locate(c.name, true);
        ASSERT_TRUE(name.isValid()) << static_cast<int>(c.name);
        EXPECT_EQ(matchesContextWord(c.record, name, c.length), c.matches)
            << "case " << (&c - cases);
    }
}

TEST(ContextWord, AClausePhraseMayStandBetweenUnderRuleTwo) {
    auto sentence = SentenceBuilder(u"静岡:1 / 産:1 / 茶:1").build();
    const MorphemeIterator name = sentence->firstPhrase().firstMorpheme();
    const ContextWord record{u"茶", 1, 2, 1};
    EXPECT_TRUE(matchesContextWord(record, name, 2, &alwaysClause));
    EXPECT_FALSE(matchesContextWord(record, name, 2));
}

}  // namespace
}  // namespace zmprf
