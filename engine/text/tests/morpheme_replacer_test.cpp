/*
 * Replaces words in small annotated sentences and checks that the new word takes the form of the
 * old one. SentenceBuilder turns the notation into a sentence, find() picks the target, and
 * analyzeRange() returns success, fills the variants and sets the first and last morpheme they
 * cover. The later tests check the two parts beneath this: detectFollowingForm(), which works out
 * the form that the next morpheme calls for, and MorphemeCursor, which walks either an array
 * closed by null morphemes or the morphemes of one phrase.
 */
#include <gtest/gtest.h>

#include "engine/text/morpheme_cursor.h"
#include "engine/text/morpheme_replacer.h"
#include "support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

// Copies the variants into strings so that they compare by content, not by pointer.
std::vector<std::u16string> variants(const MorphemeReplacer& r) {
    std::vector<std::u16string> out;
    for (std::int32_t i = 0; i < r.variantCount(); ++i) out.push_back(r.variantAt(i));
    return out;
}

// The first morpheme of phrase `phrase` whose surface is `surface`.
MorphemeIterator find(const ConstructionImpl& sentence, std::uint32_t phrase, const std::u16string& surface) {
    // If the surface does not occur, the returned iterator is not valid, so callers taking it from
    // a table must check it before use.
    MorphemeIterator it = sentence.phraseAt(phrase).firstMorpheme();
    while (it.isValid() && (*it).text() != surface) it.forward(1);
    return it;
}

// Replacing the word at `target` with (code, text) gives the variants, covering the morphemes from
// `firstCovered` to `lastCovered`.
struct ReplaceCase {
    const char* name;
    // Each morpheme is written as surface:code, and a slash starts a new phrase.
    std::u16string sentence;
    // Phrases count from 0.
    std::uint32_t phrase;
    std::u16string target;
    std::uint32_t code;
    std::u16string text;
    // A false result still leaves a variant to show, marked with ※ at its end.
    bool result;
    std::vector<std::u16string> variants;
    std::u16string firstCovered;
    std::u16string lastCovered;
};

// How far the covered range reaches depends on what has to change. For 書いた with 泳 the voiced
// ending turns た into だ, so the range runs to た and the variant is 泳いだ. For 行った with 歩 the past た
// stays as it is, so the range ends at っ and the variant is 歩い. When the code does not change, the
// endings still fit and the stem alone is covered.
const ReplaceCase kReplaceCases[] = {
    {"past after い-sound change, voiced",
     u"手紙:1 を:494 / 書:697[カ] い:831 た:400 / 。:668",
     1,
     u"書",
     699,
     u"泳",
     true,
     {u"泳いだ"},
     u"書",
     u"た"},
    {"voiced past back to plain",
     u"海:1 で:499 / 泳:699[オヨ] い:831 だ:404 / 。:668",
     1,
     u"泳",
     697,
     u"書",
     true,
     {u"書いた"},
     u"泳",
     u"だ"},
    {"っ-sound change to い",
     u"学校:1 へ:498 / 行:720[イ] っ:834 た:400",
     1,
     u"行",
     697,
     u"歩",
     true,
     {u"歩い"},
     u"行",
     u"っ"},
    {"irrealis before ない",
     u"雨:1 が:502 / 降:711[フ] ら:824 ない:351{0x1000}",
     1,
     u"降",
     697,
     u"書",
     true,
     {u"書か"},
     u"降",
     u"ら"},
    {"to a one-step verb", u"書:697[カ] か:775 ない:351{0x1000}", 0, u"書", 147, u"見", true, {u"見"}, u"書", u"か"},
    {"same code replaces only the stem",
     u"書:697[カ] い:831 た:400",
     0,
     u"書",
     697,
     u"描",
     true,
     {u"描"},
     u"書",
     u"書"},
    {"na-adjective to adjective",
     u"静か:204 な:292 / 部屋:1",
     0,
     u"静か",
     190,
     u"美し",
     true,
     {u"美しい"},
     u"静か",
     u"な"},
    {"copula である merged",
     u"静か:204 で:289 あ:729 る:827",
     0,
     u"静か",
     190,
     u"美し",
     true,
     {u"美しい"},
     u"静か",
     u"る"},
    {"たり-type として merged",
     u"堂々:205 と:296 し:244 て:591",
     0,
     u"堂々",
     190,
     u"美し",
     true,
     {u"美しく"},
     u"堂々",
     u"て"},
    {"noun for a verb cannot conjugate",
     u"書:697[カ] い:831 た:400",
     0,
     u"書",
     1,
     u"手紙",
     false,
     {u"手紙※"},
     u"書",
     u"い"},  // the end had moved onto the ending before the failure
    {"verb for a noun falls back to its dictionary form",
     u"手紙:1 を:494",
     0,
     u"手紙",
     697,
     u"書",
     false,
     {u"書く※"},
     u"手紙",
     u"手紙"},
    {"adverb for na-adjective before に",
     u"静か:204 に:290 話:701 す:792",
     0,
     u"静か",
     66,
     u"そっと",
     true,
     {u"そっと"},
     u"静か",
     u"に"},
};

TEST(MorphemeReplacer, ReplacementConjugatedLikeTheReplacedWord) {
    // The ※ in the expected variants depends on a global option, so the test stops here if that
    // option is off.
    ASSERT_TRUE(candidateMarkEnabled());
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        counted_ptr<ConstructionImpl> sentence = SentenceBuilder(c.sentence).build();
        MorphemeIterator first = find(*sentence, c.phrase, c.target);
        ASSERT_TRUE(first.isValid());
        // A new replacer for each row keeps the variants of one case out of the next.
        MorphemeReplacer replacer;
        MorphemeIterator start, end;
        EXPECT_EQ(replacer.analyzeRange(first, &start, &end, c.code, c.text.c_str()), c.result);
        EXPECT_EQ(variants(replacer), c.variants);
        // Both ends are read after a false result too, so analyzeRange() must set them even when
        // it fails.
        EXPECT_EQ((*start).text(), c.firstCovered);
        EXPECT_EQ((*end).text(), c.lastCovered);
        // The index just past the last variant gives null, not an error.
        EXPECT_EQ(replacer.variantAt(replacer.variantCount()), nullptr);
    }
}

TEST(MorphemeReplacer, MarkOptionOff) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"書:697 い:831 た:400").build();
    MorphemeReplacer replacer;
    // The option is shared by the whole program. The result is kept in a local and the option
    // switched back on before any check, so that other tests find it as they expect.
    setCandidateMarkEnabled(false);
    // Both range pointers may be null when the caller does not need the range.
    const bool result = replacer.analyzeRange(sentence->firstPhrase().firstMorpheme(), nullptr, nullptr, 1, u"手紙");
    setCandidateMarkEnabled(true);
    EXPECT_FALSE(result);
    EXPECT_EQ(variants(replacer), std::vector<std::u16string>{u"手紙"});
}

TEST(MorphemeReplacer, HonorificPrefixFromTheDictionary) {
    // Knows a single word, 手紙, and gives it the word id 0x3000. The cast requires the caller to
    // pass an AddInfoTangoID record.
    struct Lookup : WordIdLookup {
        bool lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, std::uint32_t,
                           const std::u16string&) override {
            if (notation != u"手紙") return false;
            static_cast<AddInfoTangoID&>(record).setNumbers({0x3000});
            return true;
        }
    } lookup;
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"ご:95 連絡:29 を:494").build();
    MorphemeReplacer replacer;
    // The replacer gets a pointer to the lookup, which is declared first and so outlives it.
    replacer.setMorphEngine(&lookup);
    MorphemeIterator start, end;
    EXPECT_TRUE(replacer.analyzeRange(find(*sentence, 0, u"連絡"), &start, &end, 1, u"手紙"));
    EXPECT_EQ(variants(replacer), std::vector<std::u16string>{u"お手紙"});
    // The prefix changes from ご to お along with the noun, so the range starts one morpheme before
    // the target.
    EXPECT_EQ((*start).text(), u"ご");
    EXPECT_EQ((*end).text(), u"連絡");
}

TEST(MorphemeReplacer, AnalyzeAtGivesTheFormsOfAWord) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"書:697[カ] い:831 た:400").build();
    MorphemeReplacer replacer;
    MorphemeIterator it = sentence->firstPhrase().firstMorpheme();
    ASSERT_TRUE(replacer.analyzeAt(it, 0x20));
    EXPECT_EQ(variants(replacer), std::vector<std::u16string>{u"書く"});
    EXPECT_EQ((*it).text(), u"い");  // moved to the ending

    // analyzeAt() moves the iterator it is given, so it has to be set again before each call.
    it = sentence->firstPhrase().firstMorpheme();
    ASSERT_TRUE(replacer.analyzeAt(it, 0));
    // With form 0 the stem comes back without an ending.
    EXPECT_EQ(variants(replacer), std::vector<std::u16string>{u"書"});
    it = sentence->firstPhrase().firstMorpheme() + 2;
    ASSERT_TRUE(replacer.analyzeAt(it, 0x20));  // not an ending: the text itself
    EXPECT_EQ(variants(replacer), std::vector<std::u16string>{u"た"});
}

TEST(DetectFollowingForm, WhatTheNextMorphemeAsks) {
    struct Case {
        std::u16string sentence;
        std::uint32_t expected;
    };
    // The same ending gives different answers depending on what follows: か before ない gives
    // 0x00200000 and before せる 0x00800000. With nothing after it, く gives 0x20, the value that
    // made analyzeAt() return 書く.
    const Case cases[] = {
        {u"書:697 き:777 ます:392", 0x80000000},      {u"書:697 い:831 た:400", 0x08000000},
        {u"書:697 か:775 ない:351", 0x00200000},      {u"書:697 か:775 せる:326", 0x00800000},
        {u"書:697 こ:776 う:413", 0x01000000},        {u"書:697 い:831 て:591", 0x04000000},
        {u"書:697 く:778 か:563", 0x02000000},        {u"書:697 く:778", 0x20},
        {u"書:697 け:781 よ:585", 0x00040000},        {u"書:697 け:781", 0x04},
        {u"書:697 い:831 て:233 る:250", 0x00010000}, {u"手紙:1", 0},
    };
    for (const Case& c : cases) {
        counted_ptr<ConstructionImpl> sentence = SentenceBuilder(c.sentence).build();
        MorphemeCursor cursor(sentence->firstPhrase().firstMorpheme() + 1);
        // The cursor normally starts on the ending, the second morpheme. A sentence of one
        // morpheme has none, so it starts on that morpheme instead.
        if (!cursor.isValid()) cursor = MorphemeCursor(sentence->firstPhrase().firstMorpheme());
        EXPECT_EQ(detectFollowingForm(cursor, false), c.expected) << &c - cases;
    }
}

TEST(MorphemeCursor, ArrayModeStopsAtTheSentinels) {
    MORPHINFO a, b, c;
    a.assign(1, u"一");
    b.assign(1, u"二");
    c.assign(1, u"三");
    const Morpheme* null = &NullMorpheme::instance();
    // The null morphemes at both ends are the sentinels that stop the cursor, since no length is
    // passed.
    const Morpheme* array[] = {null, &a, &b, &c, null};
    MorphemeCursor cursor(array, 1);
    EXPECT_TRUE(cursor.isValid());
    EXPECT_EQ(&cursor.at(5), null);
    // From index 1 a move by 5 would reach 6, but it stops at the closing sentinel, index 4.
    EXPECT_EQ((cursor + 5).arrayPosition(), array + 4);
    EXPECT_EQ(&cursor.at(-1), null);
    EXPECT_EQ(cursor.at(2).text(), u"三");
    EXPECT_EQ((cursor + 2) - 1, MorphemeCursor(array, 2));
    ++cursor;
    EXPECT_EQ((*cursor).text(), u"二");
    // From index 2 this would reach -1, so the cursor stops on the opening sentinel.
    cursor.advance(-3);
    EXPECT_EQ(cursor.arrayPosition(), array);
    EXPECT_FALSE(cursor.isValid());
}

// A cursor on a sentinel never leaves the array: a move outwards, ++ or -- keeps it there (a tail looked for
// after the last morpheme of a copy stood on the closing sentinel and read one element past the array).
TEST(MorphemeCursor, ArrayModeNeverLeavesTheArray) {
    MORPHINFO a, b;
    a.assign(1, u"一");
    b.assign(1, u"二");
    const Morpheme* null = &NullMorpheme::instance();
    const Morpheme* array[] = {null, &a, &b, null};
    const MorphemeCursor closing(array, 3);
    EXPECT_FALSE(closing.isValid());
    EXPECT_EQ((closing + 1).arrayPosition(), array + 3);
    EXPECT_EQ(&closing.at(2), null);
    // Moves back into the array still work from a sentinel.
    EXPECT_EQ(closing.at(-1).text(), u"二");
    const MorphemeCursor opening(array, 0);
    EXPECT_EQ((opening - 1).arrayPosition(), array);
    EXPECT_EQ(opening.at(1).text(), u"一");
    MorphemeCursor moved = closing;
    ++moved;
    ++moved;
    EXPECT_EQ(moved.arrayPosition(), array + 3);
    moved = opening;
    --moved;
    EXPECT_EQ(moved.arrayPosition(), array);
    // an index past the end stands on the last element
    EXPECT_EQ(MorphemeCursor(array, 9).arrayPosition(), array + 3);
}

TEST(MorphemeCursor, IteratorModeStaysInThePhrase) {
    counted_ptr<ConstructionImpl> sentence = SentenceBuilder(u"手紙:1 を:494 / 書:697 い:831").build();
    MorphemeCursor cursor(sentence->firstPhrase().lastMorpheme());
    EXPECT_TRUE(cursor.isValid());
    // The next phrase starts with 書, but looking past the last morpheme of this phrase gives the
    // null morpheme.
    EXPECT_EQ(&cursor.at(1), &NullMorpheme::instance());
    EXPECT_EQ(cursor.at(-1).text(), u"手紙");
    ++cursor;
    EXPECT_FALSE(cursor.isValid());
    // Stepping past the end does not lose the place: one step back lands on the last morpheme
    // again.
    --cursor;
    EXPECT_EQ((*cursor).text(), u"を");
    // equality is by morpheme, whatever the modes
    const Morpheme* null = &NullMorpheme::instance();
    const Morpheme* array[] = {null, &*sentence->firstPhrase().firstMorpheme(), null};
    EXPECT_EQ(MorphemeCursor(array, 1), MorphemeCursor(sentence->firstPhrase().firstMorpheme()));
    MorphemeCursor empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(&*empty, &NullMorpheme::instance());
}

}  // namespace
}  // namespace zmprf
