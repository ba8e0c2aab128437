/*
 * Checks how inflected forms are put together from stems and a suffix. A Conjugator gets its stems
 * from set, or from analyze, which chooses them by a form mask and answers the morpheme they stand
 * for. prefixStems and setSuffix then complete the parts, and formAt joins them, voicing the start
 * of the suffix when the voiced flag is on. The functions for irregular stems, auxiliaries and
 * table entries are also checked on their own. Most word lists are tables of cases run through one
 * loop.
 */
#include <gtest/gtest.h>

#include "engine/text/conjugator.h"
#include "support/sentence_builder.h"

namespace zmprf {
namespace {

MORPHINFO word(std::uint32_t code, const std::u16string& text) {
    MORPHINFO m;
    m.assign(code, text);
    return m;
}

// A sound-changed ending (%5U) takes the conjugation row of its stem, as the analyser gives it.
MORPHINFO endingOfRow(std::uint32_t code, const std::u16string& text, std::uint16_t row) {
    // The row has to be set before the ending is looked up: code 831 without one has no
    // conjugation entry, as the last test shows.
    MORPHINFO m = word(code, text);
    m.setClass(kClassConjugationRow, row);
    return m;
}

// An auxiliary whose conjugation type comes from its word ids in the dictionary.
MORPHINFO withType(MORPHINFO m, std::uint16_t type) {
    m.setClass(kClassConjugationType, type);
    return m;
}

std::vector<std::u16string> stems(const Conjugator& c) {
    std::vector<std::u16string> out;
    for (std::int32_t i = 0; i < c.stemCount(); ++i) out.push_back(c.stem(i));
    return out;
}

// A missing form is recorded as a failure but does not stop the test; the caller then gets an
// empty text, since formAt leaves its output alone when it answers false.
std::u16string form(const Conjugator& c, std::int32_t n = 0) {
    std::u16string out;
    EXPECT_TRUE(c.formAt(n, out));
    return out;
}

TEST(Conjugator, VoicedSuffix) {
    Conjugator c;
    // The third argument turns voicing on. It stays on when the suffix is replaced, so た becomes だ
    // and later ちゃう becomes じゃう.
    c.set(u"泳い", u"た", true);
    EXPECT_EQ(form(c), u"泳いだ");
    c.setSuffix(u"ちゃう");
    EXPECT_EQ(form(c), u"泳いじゃう");
    c.setSuffix(u"て");
    // Voicing touches the start of the whole suffix, not the appended part: て and る join to てる,
    // which is voiced to でる.
    c.appendSuffix(u"る");
    EXPECT_EQ(form(c), u"泳いでる");
    std::u16string out = u"kept";
    EXPECT_FALSE(c.formAt(1, out));
    EXPECT_EQ(out, u"kept");
    // A null stem leaves the stem count at 0, so form 0 is the suffix alone.
    c.set(nullptr, u"ない", false);
    EXPECT_EQ(c.stemCount(), 0);
    EXPECT_EQ(form(c), u"ない");  // form 0 always exists
    c.prefixStems(u"x");
    EXPECT_EQ(form(c), u"ない");  // no stem in use to prefix
}

// The stems the ending table gives for a word and a form mask, with the sound changes of the stem before it.
TEST(Conjugator, EndingTableAndSoundChanges) {
    struct Case {
        const char* name;
        MORPHINFO preceding;
        MORPHINFO ending;
        std::uint32_t formMask;
        std::vector<std::u16string> stems;
        bool fromPreceding;  // the stems begin with the preceding morpheme's text
        bool voiced;
    };
    // Where fromPreceding is true, the stem stands for both morphemes: ありがた and い give ありがとう, and
    // putting ありがた in front again would double it. Where it is false, the stem replaces the ending
    // only, and 書 still has to go before か. An empty stem is a real result, not a missing one: あ
    // and ら before ない give an empty text, which leaves ない alone.
    const Case cases[] = {
        {"か row before ない", word(697, u"書"), word(775, u"か"), 0x00200000, {u"か"}, false, false},
        {"か row before た", word(697, u"書"), endingOfRow(831, u"い", 0x4000), 0x08000000, {u"い"}, false, false},
        {"が row voices", word(699, u"泳"), endingOfRow(831, u"い", 0x2000), 0x08000000, {u"い"}, false, true},
        {"行く", word(720, u"行"), endingOfRow(834, u"っ", 0x0040), 0x08000000, {u"っ"}, false, false},
        {"ゆく turns into いっ", word(720, u"ゆ"), endingOfRow(834, u"っ", 0x0040), 0x08000000, {u"いっ"}, true, false},
        {"one-step irrealis is empty", word(147, u"見"), word(250, u"る"), 0x80000000, {u""}, false, false},
        {"duplicates removed", word(147, u"見"), word(250, u"る"), 0x01000004, {u"ろ", u"よ"}, false, false},
        {"at most three",
         word(1, u"学生"),
         withType(word(384, u"だっ"), 0x1000),
         0x08000000,
         {u"だっ", u"でし", u"であっ"},
         false,
         false},
        {"ありがとう", word(190, u"ありがた"), word(279, u"い"), 0x00020000, {u"ありがとう"}, true, false},
        {"うれしゅう", word(190, u"うれし"), word(279, u"い"), 0x00020000, {u"うれしゅう"}, true, false},
        {"ウ音便 stem back to あ column",
         word(195, u"ありがと"),
         word(282, u"う"),
         0x00000040,
         {u"ありがたく"},
         true,
         false},
        {"ある negative", word(713, u"あ"), word(824, u"ら"), 0x00200000, {u""}, true, false},
        {"おる negative", word(711, u"お"), word(824, u"ら"), 0x00200000, {u"い"}, true, false},
        {"おる other forms", word(711, u"お"), word(824, u"ら"), 0x00000080, {u"ら"}, false, false},
        {"ござる negative", word(721, u"ござ"), word(824, u"ら"), 0x00200000, {u""}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conjugator conjugator;
        const Morpheme* result = conjugator.analyze(&c.preceding, c.ending, c.formMask);
        ASSERT_NE(result, nullptr);
        // Addresses are compared because analyze answers one of its two arguments, and which one
        // tells the caller whether the preceding text still has to be prefixed.
        EXPECT_EQ(result, c.fromPreceding ? static_cast<const Morpheme*>(&c.preceding) : &c.ending);
        EXPECT_EQ(stems(conjugator), c.stems);
        EXPECT_EQ(conjugator.voicedSuffix(), c.voiced);
    }
}

TEST(Conjugator, WholeWordsWithSuffix) {
    Conjugator c;
    MORPHINFO stem = word(699, u"泳");
    MORPHINFO ending = endingOfRow(831, u"い", 0x2000);
    // The answer is the ending, so the stem is い and needs 泳 in front. The row 0x2000 also turns
    // voicing on, which gives 泳いだ rather than 泳いた.
    ASSERT_EQ(c.analyze(&stem, ending, 0x08000000), &ending);
    c.prefixStems(stem.text());
    c.setSuffix(u"た");
    EXPECT_EQ(form(c), u"泳いだ");
    c.setSuffix(u"ちゃう");
    EXPECT_EQ(form(c), u"泳いじゃう");

    MORPHINFO iku = word(720, u"行");
    MORPHINFO sokuon = endingOfRow(834, u"っ", 0x0040);
    // The object is used again without a reset: analyze has to replace the stems and also turn off
    // the voicing left by 泳い, or the result would be 行っだ.
    ASSERT_NE(c.analyze(&iku, sokuon, 0x08000000), nullptr);
    c.prefixStems(iku.text());
    c.setSuffix(u"た");
    EXPECT_EQ(form(c), u"行った");

    // the copula voices its suffix only before the forms of 0x04000000
    MORPHINFO da = withType(word(385, u"で"), 0x1000);
    ASSERT_NE(c.analyze(nullptr, da, 0x04000000), nullptr);
    EXPECT_TRUE(c.voicedSuffix());
}

TEST(Conjugator, IrregularVerbsKeepTheirStem) {
    struct Case {
        std::uint32_t code;
        std::u16string text;
        std::uint32_t formMask;
        std::u16string stem;
    };
    // The spelling of the input decides the stem. Under the same mask 0x08000000, くる gives き while
    // 来る gives 来, because the kanji is written alike whatever its reading.
    const Case cases[] = {
        {158, u"こ", 0x00200000, u"こ"},   {158, u"来", 0x00200000, u"来"},   {160, u"くる", 0x08000000, u"き"},
        {160, u"来る", 0x08000000, u"来"}, {170, u"する", 0x00000040, u"し"}, {173, u"しろ", 0x00200000, u"し"},
    };
    for (const Case& c : cases) {
        Conjugator conjugator;
        MORPHINFO ending = word(c.code, c.text);
        ASSERT_NE(conjugator.analyze(nullptr, ending, c.formMask), nullptr) << c.code;
        EXPECT_EQ(conjugator.stem(0), c.stem) << c.code;
    }
    std::u16string stem;
    fixIrregularStem(word(160, u"る"), stem);  // one unit before い/る/れ: nothing to put back
    EXPECT_EQ(stem, u"");
}

TEST(Conjugator, AuxiliaryStems) {
    struct Case {
        std::uint32_t code;
        std::u16string text;
        std::vector<std::uint32_t> ids;
        std::uint32_t formMask;
        std::u16string stem;
    };
    // A mask may hold several bits, and an added bit can change the stem: たい gives と for
    // 0x00020000 alone, but た when 0x10 is set as well.
    const Case cases[] = {
        {338, u"れる", {}, 0x10, u"れ"},
        {344, u"られる", {}, 0x10, u"られ"},
        {326, u"せる", {}, 0x10, u"せ"},
        {332, u"させる", {}, 0x10, u"させ"},
        {358, u"たい", {}, 0x00020000, u"と"},
        {358, u"たい", {}, 0x00020010, u"た"},
        {364, u"らしい", {}, 0x00020000, u"らしゅ"},
        {351, u"ない", {0x1000}, 0x10, u"な"},
        {463, u"そう", {}, 0x10, u"そう"},  // invariable (form 0x0001)
    };
    for (const Case& c : cases) {
        MorphemeImplPtr m = testsupport::makeMorpheme(0, {c.text, c.code, u"", c.ids});
        std::u16string out;
        EXPECT_TRUE(auxiliaryStem(*m, c.formMask, out)) << c.code;
        EXPECT_EQ(out, c.stem) << c.code;
    }
    // The two refusals below must leave this text as it is, which the last check on it confirms.
    std::u16string out = u"kept";
    EXPECT_FALSE(auxiliaryStem(*testsupport::makeMorpheme(0, {u"ます", 392}), 0x10, out));  // no type, no entry
    EXPECT_FALSE(auxiliaryStem(word(697, u"書"), 0x10, out));                               // not an auxiliary
    EXPECT_EQ(out, u"kept");

    // an auxiliary is rebuilt from its invariable part
    Conjugator c;
    MorphemeImplPtr nai = testsupport::makeMorpheme(0, {u"ない", 351, u"", {0x1000}});
    // The answer is the ending itself with no preceding morpheme, and the stem is already
    // complete: な, which the table above gives for ない, followed by かっ.
    ASSERT_EQ(c.analyze(nullptr, *nai, 0x08000000), nai.get());
    EXPECT_EQ(stems(c), std::vector<std::u16string>{u"なかっ"});
}

TEST(Conjugator, FormTextAndEntries) {
    // The result is the ending alone, without the word: 書 gives か for one mask and け for another.
    EXPECT_EQ(conjugationFormText(697, u"書", 0x00200000), u"か");
    EXPECT_EQ(conjugationFormText(697, u"書", 0x00000008), u"け");
    EXPECT_EQ(conjugationFormText(1, u"手紙", 0xFFFFFFFF), u"");
    // A code that does not conjugate gives an empty text, but this call throws, so callers cannot
    // count on an empty result for every code.
    EXPECT_THROW(conjugationFormText(837, u"x", 1), std::out_of_range);
    EXPECT_EQ(findConjugationEntry(word(831, u"い")), nullptr);  // five-step ending without a row
    // The entry is compared by address: the lookup answers a pointer into the shared table, not a
    // copy.
    EXPECT_EQ(findConjugationEntry(word(697, u"書")), &kConjugationEndingTable[0]);
    Conjugator c;
    MORPHINFO noun = word(1, u"手紙");
    // analyze answers null both for a word that does not conjugate and for an ending with no form
    // for the mask, so check the result before reading stems.
    EXPECT_EQ(c.analyze(nullptr, noun, 0x20), nullptr);
    MORPHINFO ending = word(775, u"か");
    EXPECT_EQ(c.analyze(nullptr, ending, 0x00000002), nullptr);  // no ending serves the mask
}

}  // namespace
}  // namespace zmprf
