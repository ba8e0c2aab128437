/*
 * Copies the phrases of built sentences into a phrase sequence and checks what the copies report.
 * A helper walks a sentence's phrase iterator and hands each valid position to addPhrase; the
 * tests then read texts, codes and class bits back through at and morphemeAt. These reads come
 * after the sentence has been released, so the sequence has to hold its own data.
 */
#include <gtest/gtest.h>

#include "engine/text/analysis_result.h"
#include "support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

// Adds every phrase of a sentence, as the phrase-sequence function does.
void addSentence(PhraseInfoSequenceImpl& sequence, const Construction& sentence) {
    for (PhraseIterator it = sentence.firstPhrase(); it.isValid(); it.forward(1)) sequence.addPhrase(it);
}

TEST(AnalysisResults, SnapshotsOutliveTheSentence) {
    PhraseInfoSequenceImpl sequence;
    {
        // The inner scope drops this reference before the first check, so anything in the sequence
        // still pointing into the sentence would dangle.
        counted_ptr<ConstructionImpl> sentence =
            SentenceBuilder(u"雨:1[アメ] が:502 / 降:711[フ] ら:824 ない:351").build();
        addSentence(sequence, *sentence);
    }
    ASSERT_EQ(sequence.count(), 2u);
    // An index equal to the count answers null instead of throwing; morphemeAt does the same.
    EXPECT_EQ(sequence.at(2), nullptr);
    const PhraseInfo& verb = *sequence.at(1);
    EXPECT_EQ(verb.text(), u"降らない");  // the surface, not the head word 降る
    EXPECT_EQ(verb.posCode(), 24u);
    ASSERT_EQ(verb.morphemeCount(), 3u);
    EXPECT_EQ(verb.morphemeAt(3), nullptr);
    const MorphemeInfo& stem = *verb.morphemeAt(0);
    EXPECT_EQ(stem.text(), u"降");
    EXPECT_EQ(stem.reading(), u"フ");
    EXPECT_EQ(stem.baseText(), u"降る");
    EXPECT_EQ(stem.posCode(), 711u);
    EXPECT_EQ(stem.baseClass(), 0x4000);
    EXPECT_EQ(stem.conjugationType(), 0x8000);
    EXPECT_EQ(stem.conjugationRow(), 0x0080);
    const MorphemeInfo& particle = *sequence.at(0)->morphemeAt(1);
    EXPECT_EQ(particle.particleClass(), 0x2000);
    EXPECT_EQ(particle.taigenClass(), 0);
    EXPECT_EQ(sequence.at(0)->morphemeAt(0)->taigenClass(), 0x8000);
}

TEST(AnalysisResults, EmptyEndingsAreReported) {
    PhraseInfoSequenceImpl sequence;
    // The built sentence is a temporary that ends with this statement, so the loop reads copies.
    addSentence(sequence, *SentenceBuilder(u"見:147 ない:351 / 見:147{4867}").build());
    ASSERT_EQ(sequence.count(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const MorphemeInfo& empty = *sequence.at(i)->morphemeAt(1);
        EXPECT_EQ(empty.text(), u"");
        EXPECT_EQ(empty.posCode(), 0u);
        EXPECT_EQ(empty.baseClass(), 0x1000);
        EXPECT_EQ(empty.conjugationType(), 0x4000);
        // The empty ending's form depends on how its phrase was written: 0xC0 before ない, 4 for
        // {4867}.
        EXPECT_EQ(empty.conjugationForm(), i == 0 ? 0xC0 : 4);
    }
    // a second run replaces the first one's phrases
    sequence.clear();
    EXPECT_EQ(sequence.count(), 0u);
    addSentence(sequence, *SentenceBuilder(u"雨:1").build());
    EXPECT_EQ(sequence.count(), 1u);
}

}  // namespace
}  // namespace zmprf
