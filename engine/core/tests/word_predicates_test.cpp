/*
 * Checks the word predicates on small sentences built from text, where each morpheme is written
 * with its part-of-speech code and a slash starts a new phrase. The tests take an iterator from
 * first(), move it to the morpheme of interest and check both the answer and what the call leaves
 * behind: the iterator's position and the output string. Several reuse one iterator or string
 * across calls, so the order of the checks matters.
 */
#include "engine/core/word_predicates.h"

#include <gtest/gtest.h>

#include "engine/dicstore/replace_data.h"
#include "engine/text/tests/support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

MorphemeIterator first(const counted_ptr<ConstructionImpl>& sentence) {
    return sentence->firstPhrase().firstMorpheme();
}

TEST(WordPredicates, Strings) {
    struct Case {
        std::u16string text;
        bool kana, singleKind, digitLatinDash;
    };
    const Case cases[] = {
        {u"", false, false, true},
        {u"ひらがな", true, true, false},
        {u"ｶﾀｶﾅｰ", true, true, false},             // half-width katakana with the half-width long-vowel mark
        {u"あア", true, false, false},             // hiragana then katakana: kana, not of one kind
        {u"コーヒー・ゼリー", true, true, false},  // the middle dot counts as kana
        {u"ABC-12", false, false, true},
        {u"ＡＢ１２", false, false, true},
        {u"漢字", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(isKanaString(c.text), c.kana);
        EXPECT_EQ(isSingleKanaKindString(c.text), c.singleKind);
        EXPECT_EQ(isDigitLatinDashString(c.text), c.digitLatinDash);
    }
    // Lists end with nullptr, so a list holding only the terminator is empty. A null text matches
    // nothing, not even that terminator.
    const char16_t* const list[] = {u"です", u"ます", nullptr};
    const char16_t* const empty[] = {nullptr};
    EXPECT_TRUE(equalsAnyOf(u"ます", list));
    EXPECT_FALSE(equalsAnyOf(u"ま", list));
    EXPECT_FALSE(equalsAnyOf(nullptr, list));
    EXPECT_FALSE(equalsAnyOf(u"", empty));
    std::u16string mapped;
    // The flag asks for full-width text. The letter ｶ and its sound mark join into one ガ, so three
    // units come back as two.
    mapStringByLocale(u"ｶﾞｰ", mapped, 0x00800000);
    EXPECT_EQ(mapped, u"ガー");
}

TEST(WordPredicates, PrefixAndContentWord) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"御:96 礼:1 を:494").build();
    MorphemeIterator it = first(sentence);
    EXPECT_EQ(prefixKind(*it), 1u);
    std::u16string prefix;
    // A match on a prefix moves the iterator on to the noun, which is why the text checked below
    // is 礼 and not 御.
    EXPECT_TRUE(matchContentWord(it, prefix));
    EXPECT_EQ(prefix, u"御");
    EXPECT_EQ((*it).text(), u"礼");
    // Started on the noun itself, the prefix's position handles the word.
    MorphemeIterator noun = first(sentence) + 1;
    EXPECT_FALSE(matchContentWord(noun, prefix));
    // The string still held 御 from the first call, so this shows that a failed match empties it.
    EXPECT_EQ(prefix, u"");
    MorphemeIterator particle = first(sentence) + 2;
    EXPECT_FALSE(matchContentWord(particle, prefix));
}

TEST(WordPredicates, TrailingKanaStopsBeforeAWordOfItsOwn) {
    MorphemeIterator it;
    std::u16string text;
    counted_ptr<ConstructionImpl> plain = SentenceBuilder(u"書:697 い:831 た:400 。:668").build();
    it = first(plain);
    // The iterator ends on the last morpheme taken, not behind it, and the closing 。 is not
    // collected.
    EXPECT_TRUE(collectTrailingKana(it, text, true));
    EXPECT_EQ(text, u"いた");
    EXPECT_EQ((*it).text(), u"た");

    AddInfoSystemReplace record;
    SystemReplaceData item;
    item.setReplaceKind(65);
    record.addSystemReplaceData(item);
    SentenceBuilder b;
    // Only the record on た differs from the plain sentence above. It makes た a word of its own, so
    // the walk ends one morpheme earlier.
    b.add(u"書", 697).add(u"い", 831).add({u"た", 400}, {&record});
    counted_ptr<ConstructionImpl> withRecord = b.build();
    it = first(withRecord);
    EXPECT_TRUE(collectTrailingKana(it, text, true));
    EXPECT_EQ(text, u"い");
    EXPECT_EQ((*it).text(), u"い");
    EXPECT_TRUE(hasSystemReplaceInfo(*(it + 1)));
}

TEST(WordPredicates, NotationAgainstTheTextAroundAMorpheme) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"大:1 学:1 / 院:1 生:1").build();
    const MorphemeIterator it = first(sentence) + 1;  // 学
    bool same = true;
    EXPECT_TRUE(matchMorphemesToText(it, u"大学院", &same));  // across the phrase boundary
    EXPECT_FALSE(same);
    EXPECT_TRUE(matchMorphemesToText(it, u"学", &same));
    EXPECT_TRUE(same);
    // 学院生 fits the sentence, but 徒 would lie behind its last morpheme.
    EXPECT_FALSE(matchMorphemesToText(it, u"学院生徒"));
    // The text may begin before the morpheme, but then what precedes must match as well: 大 stands
    // there, not 小.
    EXPECT_FALSE(matchMorphemesToText(it, u"小学"));
}

TEST(WordPredicates, SeekingByLength) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"大学:1 / 院:1 生:1").build();
    const MorphemeIterator start = first(sentence);
    EXPECT_EQ(seekMorpheme(start, 0), start);
    // A length that ends exactly on a morpheme's edge stays in that morpheme: 2 gives 大学, 3 gives
    // 院. The sentence has four characters, so 10 runs out and gives an invalid iterator.
    EXPECT_EQ((*seekMorpheme(start, 2)).text(), u"大学");
    EXPECT_EQ((*seekMorpheme(start, 3)).text(), u"院");
    EXPECT_FALSE(seekMorpheme(start, 10).isValid());
}

TEST(WordPredicates, ReadingInBracketsAfterAProperNoun) {
    struct Case {
        std::u16string sentence;
        std::u16string reading;
    };
    const Case cases[] = {
        {u"佐藤:30 （:676 サ:2 トウ:2 ）:677", u"サトウ"},
        {u"佐藤:30 （:676 さとう:2 ）:677", u"さとう"},
        {u"佐藤:30 （:676 サ:2 と:2 ウ:2 ）:677", u""},  // hiragana between katakana
        {u"佐藤:30 （:676 サトウ:2", u""},               // never closed
        {u"佐藤:30 （:676 佐藤:2 ）:677", u""},
    };
    for (const Case& c : cases) {
        counted_ptr<ConstructionImpl> sentence = SentenceBuilder(c.sentence).build();
        EXPECT_EQ(matchProperNounReading(first(sentence)), c.reading);
    }
}

TEST(WordPredicates, AbbreviationWalkThatAcceptsNothing) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"を:494 / 見:147 た:400").build();
    MorphemeIterator it = first(sentence);
    bool any = false;
    EXPECT_FALSE(isAbbreviationContext(it, any, true));
    EXPECT_FALSE(any);
    // A walk that accepts nothing must leave the iterator where it began.
    EXPECT_EQ(it, first(sentence));
}

}  // namespace
}  // namespace zmprf
