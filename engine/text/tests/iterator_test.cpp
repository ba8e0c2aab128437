/*
 * Checks how phrase, morpheme and character iterators move through a sentence and what they answer
 * outside it. A sentence gives phrase iterators, these give morpheme iterators, and these give
 * character iterators. The first two hold positions and look up the element at each access, so
 * they follow a change of phrases. A move past an end answers false instead of throwing, and
 * reading there gives a shared null element or an empty range. Most tests use one fixture sentence
 * with an empty phrase in it.
 */
#include <gtest/gtest.h>

#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme_predicates.h"
#include "support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

// 手紙を書いた。 at paragraph position 10, in three phrases, with a phrase without morphemes before the last.
class SentenceIterators : public ::testing::Test {
protected:
    // Without the offset the units are 手紙 at 0, を at 2, 書 at 3, い at 4, た at 5 and 。 at 6. Ranges
    // add the 10 given to build, so を covers {12, 1}, while character indexes do not.
    counted_ptr<ConstructionImpl> sentence =
        SentenceBuilder(u"手紙:1 を:494 / 書:697[カ] い:831 た:400 / / 。:668").build(10);
    // The tests compare addresses with this one, because the null morpheme is a single shared
    // object.
    const Morpheme& null = NullMorpheme::instance();
};

TEST_F(SentenceIterators, PhraseIteratorPositionsAndEnds) {
    ASSERT_EQ(sentence->phraseCount(), 4u);
    PhraseIterator it = sentence->firstPhrase();
    EXPECT_TRUE(it.isFirst());
    EXPECT_EQ(it.range(), (ElementRange{10, 3}));
    // restLength runs to the end of the sentence, not of the phrase: 7 units here and 4 after one
    // step. Read text together with it.
    EXPECT_EQ(std::u16string(it.text(), it.restLength()), u"手紙を書いた。");
    ASSERT_TRUE(it.forward(1));
    EXPECT_EQ(it.range(), (ElementRange{13, 3}));
    EXPECT_EQ(it.restLength(), 4u);
    // The phrase's text is the head word 書く, not the surface 書いた; partText(0) gives the surface.
    EXPECT_EQ((*it).text(), u"書く");
    // Subscripts count from the current phrase, here 1: -1 is phrase 0, and -2 lies before the
    // sentence.
    EXPECT_EQ(it[-1].partText(0), u"手紙を");
    EXPECT_EQ(&it[-2], &NullPhrase::instance());
    EXPECT_EQ(it[1].morphemeCount(), 0u);
    EXPECT_EQ(it[2].partText(0), u"。");
    EXPECT_EQ(&it[3], &NullPhrase::instance());

    PhraseIterator empty = it + 1;  // a phrase without morphemes sits at the sentence offset
    EXPECT_EQ(empty.range(), (ElementRange{10, 0}));
    PhraseIterator last = sentence->phraseAt(3);
    EXPECT_TRUE(last.isLast());
    EXPECT_EQ(last.range(), (ElementRange{16, 1}));

    // past either end: invalid, null phrase, {0, 0}, no exception
    for (PhraseIterator outside : {last + 1, sentence->firstPhrase() - 1, sentence->phraseAt(100)}) {
        EXPECT_FALSE(outside.isValid());
        EXPECT_EQ(&*outside, &NullPhrase::instance());
        EXPECT_EQ(outside.range(), ElementRange{});
        // Outside the sentence text is a null pointer for phrase and morpheme iterators, so test
        // isValid before reading it.
        EXPECT_EQ(outside.text(), nullptr);
        EXPECT_EQ(outside.restLength(), 0u);
        EXPECT_FALSE(outside.lastMorpheme().isValid());
    }
    // The iterator moves even though the answer is false. It now stands one past phrase 3, and one
    // step back makes it valid again.
    EXPECT_FALSE(last.forward(1));
    EXPECT_TRUE(last.backward(1));
    EXPECT_FALSE(sentence->firstPhrase().backward(1));

    // An iterator without a sentence still answers true to isFirst, so that answer alone does not
    // prove there is a phrase.
    PhraseIterator none;
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(none.isFirst());
    EXPECT_FALSE(none.isLast());
    EXPECT_EQ(none.range(), ElementRange{});
    EXPECT_EQ(none.text(), nullptr);
    EXPECT_EQ(&none[0], &NullPhrase::instance());
}

TEST_F(SentenceIterators, MorphemeIteratorInsideAPhrase) {
    MorphemeIterator it = sentence->phraseAt(1).firstMorpheme();
    EXPECT_EQ((*it).text(), u"書");
    EXPECT_TRUE(it.isFirst());
    EXPECT_EQ(it.range(), (ElementRange{13, 1}));
    EXPECT_EQ(std::u16string(it.text(), it.restLength()), u"書いた。");
    EXPECT_EQ(it[2].text(), u"た");
    EXPECT_EQ(&it[3], &null);
    EXPECT_EQ(&it[-1], &null);  // [] stays inside the phrase

    ASSERT_TRUE(it.forward(2));
    EXPECT_TRUE(it.isLast());
    // た has index 2, so this step stops at 3, from where one step back finds た again.
    EXPECT_FALSE(it.forward(1));  // leaves the phrase: invalid, in the same phrase
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.phraseIterator().index(), 1u);
    EXPECT_EQ(&*it, &null);
    EXPECT_EQ(it.range(), ElementRange{});
    EXPECT_EQ(it.text(), nullptr);
    EXPECT_EQ(it.restLength(), 0u);
    EXPECT_TRUE(it.backward(1));
    EXPECT_EQ((*it).text(), u"た");

    MorphemeIterator last = sentence->phraseAt(0).lastMorpheme();
    EXPECT_EQ((*last).text(), u"を");
    EXPECT_TRUE(last.isLast());  // last of its phrase, not of the sentence
    // Phrase 2 has no morphemes, so there is no last one to stand on.
    EXPECT_FALSE(sentence->phraseAt(2).lastMorpheme().isValid());
}

TEST_F(SentenceIterators, MovingThroughTheSentence) {
    MorphemeIterator it = sentence->phraseAt(0).lastMorpheme();  // を
    // Unlike forward, which stops at the phrase's end, nextInSentence goes on into the next phrase
    // and changes the phrase iterator with it.
    ASSERT_TRUE(it.nextInSentence(1));
    EXPECT_EQ((*it).text(), u"書");
    EXPECT_EQ(it.phraseIterator().index(), 1u);
    ASSERT_TRUE(it.nextInSentence(3));  // い, た, then over the empty phrase to 。
    EXPECT_EQ((*it).text(), u"。");
    EXPECT_EQ(it.phraseIterator().index(), 3u);
    EXPECT_FALSE(it.nextInSentence(1));
    EXPECT_FALSE(it.isValid());

    MorphemeIterator first = sentence->firstPhrase().firstMorpheme();
    // Counted from 手紙, を is 1, 書 2, い 3, た 4 and 。 5; the empty phrase takes no number, and 6 is
    // past the end. With false as second argument the search stays in the phrase, so 2 finds
    // nothing.
    EXPECT_EQ(first.at(5).text(), u"。");
    EXPECT_EQ(first.at(2).text(), u"書");
    EXPECT_EQ(&first.at(2, false), &null);
    EXPECT_EQ(&first.at(-1), &null);
    EXPECT_EQ(&first.at(6), &null);
    EXPECT_EQ(sentence->phraseAt(3).firstMorpheme().at(-1).text(), u"た");
    // offset answers a new iterator and leaves first where it is. When it fails the result has
    // lost its sentence, so it cannot be moved back, unlike an iterator that nextInSentence took
    // past the end.
    EXPECT_FALSE(first.offset(-1).isValid());
    EXPECT_EQ(first.offset(-1).phraseIterator().sentence(), nullptr);  // the empty iterator
    EXPECT_EQ((*first.offset(3)).text(), u"い");
    // prevInSentence moves the iterator itself, so a copy is used.
    MorphemeIterator back = first;
    EXPECT_FALSE(back.prevInSentence(1));
    EXPECT_EQ(back.range(), ElementRange{});

    MorphemeIterator end = sentence->phraseAt(3).firstMorpheme();
    // Four steps back from 。 pass た, い and 書 and end on を, skipping the empty phrase.
    EXPECT_TRUE(end.prevInSentence(4));
    EXPECT_EQ((*end).text(), u"を");
}

// The iterators ask the sentence for its phrases at every access: an iterator made before the phrases were
// attached, or before they were replaced, sees the current ones.
TEST(SentenceIteratorsOfPhrases, FollowTheSentencesCurrentPhrases) {
    ConstructionImpl sentence(0, u"手紙を書いた。");
    // The sentence has no phrases yet, so both iterators name a position with nothing behind it.
    const PhraseIterator phrase = sentence.firstPhrase();
    const MorphemeIterator morpheme = phrase.firstMorpheme();
    EXPECT_FALSE(phrase.isValid());
    EXPECT_FALSE(morpheme.isValid());
    EXPECT_EQ(&*morpheme, &NullMorpheme::instance());
    // morpheme answers a null pointer where dereferencing gives the null morpheme, so the two
    // cannot be exchanged without a check.
    EXPECT_EQ(morpheme.morpheme(), nullptr);

    sentence.setPhrases(SentenceBuilder(u"手紙:1 を:494 / 書:697 い:831 た:400 。:668").phrases());
    EXPECT_TRUE(phrase.isValid());
    EXPECT_EQ((*morpheme).text(), u"手紙");
    EXPECT_TRUE((phrase + 1).isLast());

    // Now there is one phrase instead of two: index 0, which was not the last before, becomes the
    // last, and index 1 becomes invalid.
    sentence.setPhrases(SentenceBuilder(u"本:1").phrases());
    EXPECT_TRUE(phrase.isLast());
    EXPECT_EQ((*morpheme).text(), u"本");
    EXPECT_FALSE((phrase + 1).isValid());
    EXPECT_EQ((phrase + 1).range(), ElementRange{});
}

// A sentence of another class that keeps no phrases but counts some: its phrase iterators are valid by its
// count and give the null phrase; no morpheme is found in them.
TEST(SentenceIteratorsOfPhrases, ASentenceThatOnlyCountsPhrases) {
    class Counted : public Construction {
    public:
        // The count alone decides validity: indexes 0 and 1 are valid although no phrase object
        // stands behind them.
        std::uint32_t phraseCount() const override { return 2; }
        PhraseIterator phraseAt(std::uint32_t index) const override { return PhraseIterator(this, index); }
        PhraseIterator firstPhrase() const override { return phraseAt(0); }
        CharIterator chars() const override { return CharIterator(0, text_, 0); }
        const std::u16string& text() const override { return text_; }
        std::uint32_t offset() const override { return 0; }

    private:
        std::u16string text_ = u"文。";
    } sentence;
    PhraseIterator phrase = sentence.firstPhrase();
    EXPECT_TRUE(phrase.isValid());
    EXPECT_FALSE(phrase.isLast());
    EXPECT_EQ(&*phrase, &NullPhrase::instance());
    EXPECT_EQ(phrase.phrase(), nullptr);
    EXPECT_FALSE(phrase.firstMorpheme().isValid());
    // Even a move by 0 answers false here: the answer tells whether the position reached holds a
    // morpheme, not whether the iterator moved.
    EXPECT_FALSE(MorphemeIterator(phrase, 0).forward(0));
    EXPECT_TRUE(phrase.forward(1));
    EXPECT_TRUE(phrase.isLast());
    EXPECT_FALSE(phrase.forward(1));
}

TEST_F(SentenceIterators, FindMorpheme) {
    PhraseIterator phrase = sentence->phraseAt(1);
    // The search goes from the front: 書 does not match, い does.
    MorphemeIterator found = phrase.findMorpheme([](const Morpheme& m) { return m.testClass(kClassBase, 0x1000); });
    EXPECT_EQ((*found).text(), u"い");
    // This search starts at the phrase's end: た does not match, so it goes back to い.
    MorphemeIterator back =
        phrase.findMorphemeBackward([](const Morpheme& m) { return m.testClass(kClassBase, 0x7000); });
    EXPECT_EQ((*back).text(), u"い");
    MorphemeIterator none = phrase.findMorpheme(isFinalParticle);
    EXPECT_FALSE(none.isValid());
    // A failed search stops just outside the phrase on the side it was heading for: 3 after three
    // morphemes going forward, -1 going backward. The index is therefore signed.
    EXPECT_EQ(none.index(), 3);
    MorphemeIterator noneBack = phrase.findMorphemeBackward(isFinalParticle);
    EXPECT_EQ(noneBack.index(), -1);
    EXPECT_FALSE(sentence->phraseAt(2).findMorphemeBackward(isFinalParticle).isValid());
}

TEST_F(SentenceIterators, CharactersOfAMorpheme) {
    MorphemeIterator it = sentence->firstPhrase().firstMorpheme();
    it.nextInSentence(1);  // を at 2
    // With true the iterator runs over the sentence's text from the morpheme's place on; with
    // false it is limited to the morpheme's own characters, so を is the last one and forward
    // fails. The range is {12, 1} either way.
    CharIterator whole = it.charIterator(true);
    EXPECT_EQ(whole.index(), 2u);
    EXPECT_EQ(whole.range(), (ElementRange{12, 1}));
    EXPECT_TRUE(whole.forward(1));  // walks on into 書
    EXPECT_EQ(*whole.text(), u'書');

    CharIterator own = it.charIterator(false);
    EXPECT_EQ(own.range(), (ElementRange{12, 1}));
    EXPECT_TRUE(own.isLast());
    EXPECT_FALSE(own.forward(1));

    EXPECT_FALSE(MorphemeIterator().charIterator(true).isValid());
    CharIterator chars = sentence->chars();
    EXPECT_EQ(chars.range(), (ElementRange{10, 1}));
}

TEST(CharIterator, SurrogatePairsAreOneCharacter) {
    const std::u16string text = u"a\U00020BB7b";  // a, D842 DFB7, b
    ASSERT_EQ(text.size(), 4u);
    CharIterator it(20, text, 0);
    EXPECT_TRUE(it.isFirst());
    // Moves count characters while indexes count units: the first step goes from 0 to 1, the
    // second from 1 to 3 over both halves of the pair.
    ASSERT_TRUE(it.forward(1));
    EXPECT_EQ(it.index(), 1u);
    EXPECT_EQ(it.range(), (ElementRange{21, 2}));
    EXPECT_EQ(std::u16string(it.charAt(0), 2), u"\U00020BB7");
    ASSERT_TRUE(it.forward(1));
    EXPECT_EQ(it.index(), 3u);
    EXPECT_TRUE(it.isLast());
    // charAt counts characters too and points at the first unit of each. From b at 3, -1 gives
    // D842 at unit 1, not DFB7 at unit 2.
    EXPECT_EQ(*it.charAt(-1), 0xD842);
    EXPECT_EQ(*it.charAt(-2), u'a');
    EXPECT_TRUE(it.backward(1));
    EXPECT_EQ(it.index(), 1u);
    // Two characters on from the pair is past b. The index stops at the text's size, 4, so one
    // step back lands on b at 3.
    it.forward(2);
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.index(), 4u);
    EXPECT_EQ(it.range(), ElementRange{});
    EXPECT_EQ(it.restLength(), 0u);
    // Unlike the other two iterators, this one still gives a readable pointer when invalid: it
    // points at a zero unit.
    ASSERT_NE(it.text(), nullptr);
    EXPECT_EQ(*it.text(), 0);
    EXPECT_TRUE(it.backward(1));
    EXPECT_EQ(it.index(), 3u);

    CharIterator start(0, text, 0);
    EXPECT_FALSE(start.backward(1));  // wraps to an invalid index
    EXPECT_FALSE((CharIterator(0, text, 0) - 1).isValid());
    EXPECT_EQ(*CharIterator(0, text, 0).charAt(-1), 0);  // empty string, never null
    EXPECT_EQ(*CharIterator(0, text, 0).charAt(3), 0);
    EXPECT_EQ(*CharIterator(0, text, 0).charAt(2), u'b');
    EXPECT_EQ((CharIterator(0, text, 0) + 2).index(), 3u);
    EXPECT_EQ((CharIterator(0, text, 3) - 1).index(), 1u);
    // Adding a negative number steps back by characters just as subtraction does, from 3 over the
    // pair to 1.
    EXPECT_EQ((CharIterator(0, text, 3) + -1).index(), 1u);
    CharIterator far(0, text, 0);
    EXPECT_FALSE(far.forward(0xFFFFFFF0u));  // huge moves end at once

    // A default character iterator has no text behind it, yet it too answers a pointer to an empty
    // string.
    CharIterator empty;
    EXPECT_FALSE(empty.isValid());
    ASSERT_NE(empty.text(), nullptr);
    EXPECT_EQ(*empty.text(), 0);
    EXPECT_EQ(empty.range(), ElementRange{});
}

}  // namespace
}  // namespace zmprf
