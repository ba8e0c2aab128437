// Context words next to a name, over sentences in the compact notation: the name is the first morpheme.
#include "engine/rules/notation/context_word.h"

#include <gtest/gtest.h>

#include "engine/text/tests/support/sentence_builder.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

struct Case {
    const char16_t* notation;
    uint32_t nameMorpheme;  // index of the name's morpheme in the sentence
    uint32_t nameLength;
    ContextWord word;
    bool matches;
};

const Case kCases[] = {
    // After the name, in the next phrase, with or without a dot phrase between.
    {u"マドラス:20 / シャツ:2", 0, 4, {u"シャツ", 1, 1, 1}, true},
    {u"マドラス:20 / ・:668 / シャツ:2", 0, 4, {u"シャツ", 1, 1, 1}, true},
    {u"マドラス:20 / ・:668 / シャツ:2", 0, 4, {u"シャツ", 1, 0, 1}, false},
    // Inside the name's phrase: only with mask 1.
    {u"セイロン:20 ティー:2", 0, 4, {u"ティー", 1, 1, 1}, true},
    {u"セイロン:20 ティー:2", 0, 4, {u"ティー", 1, 1, 0x200}, false},
    // Joined by の.
    {u"ビルマ:20 の:493[ノ] / 竪琴:1", 0, 3, {u"竪琴", 1, 0, 0x200}, true},
    {u"ビルマ:20 の:493[ノ] / 竪琴:1", 0, 3, {u"竪琴", 1, 0, 1}, false},
    {u"ビルマ:20 が:492[ガ] / 竪琴:1", 0, 3, {u"竪琴", 1, 0, 0x200}, false},
    // Before the name: the name must begin its phrase.
    {u"ミス:2 / ・:668 / サイゴン:20", 2, 4, {u"ミス", 0, 1, 1}, true},
    {u"ミス:2 サイゴン:20", 1, 4, {u"ミス", 0, 1, 1}, false},
    // Full width: half-width text matches the full-width word.
    {u"マドラス:20 / ｼｬﾂ:2", 0, 4, {u"シャツ", 1, 0, 1}, true},
    // The word must be the head of the phrase, not a part of it.
    {u"マドラス:20 / シャツ地:2", 0, 4, {u"シャツ", 1, 0, 1}, false},
    // Nothing after the name.
    {u"マドラス:20", 0, 4, {u"シャツ", 1, 0, 1}, false},
    // A separator rule other than 0, 1 and 2 never matches.
    {u"マドラス:20 / シャツ:2", 0, 4, {u"シャツ", 1, 7, 1}, false},
};

TEST(ContextWordTest, WordsBesideAName) {
    for (const Case& c : kCases) {
        auto sentence = testsupport::SentenceBuilder(c.notation).build(0);
        MorphemeIterator name = PhraseIterator(sentence.get(), 0).firstMorpheme();
        ASSERT_TRUE(name.nextInSentence(static_cast<int32_t>(c.nameMorpheme)) || c.nameMorpheme == 0);
        EXPECT_EQ(matchesContextWord(c.word, name, c.nameLength), c.matches)
            << ferro::platform::toUtf8(c.notation) << " " << ferro::platform::toUtf8(c.word.word);
    }
}

}  // namespace
}  // namespace zmprf
