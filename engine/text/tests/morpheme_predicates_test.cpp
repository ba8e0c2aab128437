/*
 * Checks the yes/no questions asked about one morpheme and the arithmetic on kana rows. word()
 * makes a morpheme from a code and a surface without any dictionary, so the predicates can judge
 * by those two alone. The kana tests walk the grid of rows and vowels through kanaAt() and check
 * that kanaClass(), kanaGyouBit() and changeKanaDan() agree with it, then try units that lie
 * outside the grid.
 */
#include <gtest/gtest.h>

#include "engine/text/morpheme_predicates.h"

namespace zmprf {
namespace {

MORPHINFO word(std::uint32_t code, const std::u16string& text) {
    MORPHINFO m;
    m.assign(code, text);
    return m;
}

TEST(MorphemePredicates, Particles) {
    // The pairs keep the surface and change the code, or the reverse, to show which of the two
    // decides. With code 626, かな passes and かあ fails, and かな with the noun code 1 fails as well.
    EXPECT_TRUE(isFinalParticle(word(563, u"か")));
    EXPECT_TRUE(isQuestionFinalParticle(word(563, u"か")));
    EXPECT_FALSE(isQuestionFinalParticle(word(530, u"か")));  // joining か, not final
    EXPECT_TRUE(isQuestionFinalParticle(word(563, u"かあ")));
    EXPECT_TRUE(isQuestionFinalParticle(word(587, u"かね")));  // final particle of class 0x0200
    EXPECT_TRUE(isQuestionFinalParticle(word(626, u"かな")));  // only the particle base is needed for かな
    EXPECT_FALSE(isQuestionFinalParticle(word(626, u"かあ")));
    EXPECT_FALSE(isQuestionFinalParticle(word(1, u"かな")));
    EXPECT_TRUE(isFinalParticleYo(word(585, u"よ")));
    EXPECT_FALSE(isFinalParticleYo(word(494, u"よ")));
    EXPECT_TRUE(isParticleClass0200(word(587, u"ね")));
    EXPECT_FALSE(isParticleClass0200(word(563, u"か")));
}

TEST(MorphemePredicates, StemsWordsAndCodes) {
    EXPECT_TRUE(isAuxiliaryAruStem(word(729, u"あ")));
    EXPECT_FALSE(isAuxiliaryAruStem(word(713, u"あ")));  // the independent ある is not an auxiliary stem
    EXPECT_TRUE(isCopulaTypeStem(word(204, u"静か")));
    EXPECT_TRUE(isTariTypeStem(word(205, u"堂々")));
    EXPECT_TRUE(isAdjectiveStem(word(190, u"美し")));
    EXPECT_FALSE(isAdjectiveStem(word(292, u"な")));
    EXPECT_TRUE(isNounSuffixChar(word(110, u"さ")));
    EXPECT_TRUE(isNounSuffixChar(word(1, u"気")));
    EXPECT_FALSE(isNounSuffixChar(word(115, u"さん")));
    EXPECT_TRUE(isNaranu(word(1, u"ならぬ")));
    EXPECT_TRUE(isNarishi(word(1, u"なりし")));
    // These words are recognised by their full surface even under the noun code 1, so なり alone is
    // not enough.
    for (const char16_t* t : {u"ならぬ", u"なりし", u"たる", u"なる"}) EXPECT_TRUE(isAttributiveWord(word(1, t)));
    EXPECT_FALSE(isAttributiveWord(word(1, u"なり")));
    EXPECT_TRUE(isRareruCode(word(342, u"られ")));
    EXPECT_FALSE(isRareruCode(word(341, u"れ")));
    EXPECT_TRUE(isSaseruCode(word(335, u"させろ")));
    // The accepted codes are not one continuous range: 250 lies between 215 and 765 and is
    // refused, just as 190 is for verb stems below.
    EXPECT_TRUE(isAuxiliaryStemCode(215) && isAuxiliaryStemCode(765) && !isAuxiliaryStemCode(250));
    EXPECT_TRUE(isVerbStemCode(147) && isVerbStemCode(721) && !isVerbStemCode(190));
}

// Every kana of every row: its class, its row bit and its move to each column.
TEST(KanaRows, EveryRowAndColumn) {
    // Indexed by row number from 1, so entry 0 is a filler. Rows 7 and 12 have no bit and give 0.
    const std::uint16_t rowBits[] = {0, 0x8000, 0x4000, 0x2000, 0x1000, 0x0008, 0x0800,
                                     0, 0x0400, 0x0010, 0x0200, 0x0100, 0,      0x0080};
    for (int row = 1; row <= kKanaRowCount; ++row) {
        for (int vowel = 1; vowel <= 5; ++vowel) {
            const char16_t c = kanaAt(row, vowel);
            SCOPED_TRACE(::testing::Message() << "row " << row << " vowel " << vowel);
            // い, う, え, お are shared by the わ and や rows and belong to the first
            const int expectedRow = (row == 12 && (vowel == 2 || vowel == 4)) ? 1 : row;
            // The class holds the row above the low four bits and the vowel in them. Row 2 with
            // vowel 3 gives 35, while row 12 with vowel 2 gives 18, the class of row 1.
            EXPECT_EQ(kanaClass(c), static_cast<std::uint32_t>(expectedRow * 16 + vowel));
            EXPECT_EQ(kanaGyouBit(c), rowBits[expectedRow]);
            for (int to = 1; to <= 5; ++to) EXPECT_EQ(changeKanaDan(c, 0, to), kanaAt(expectedRow, to));
        }
    }
    // A row or vowel outside the grid gives 0 instead of a kana.
    EXPECT_EQ(kanaAt(0, 1), 0);
    EXPECT_EQ(kanaAt(14, 1), 0);
    EXPECT_EQ(kanaAt(1, 6), 0);
}

TEST(KanaRows, UnitsOutsideTheRowsAndFilters) {
    // あ is in this list because the first row starts with わ, which is also why う moves to わ below.
    for (char16_t c : {u'あ', u'ぁ', u'っ', u'ぱ', u'ぴ', u'ん', u'を', u'ゐ', u'ゎ', u'ゔ', u'ア', u'A', u'亜'}) {
        EXPECT_EQ(kanaClass(c), 0u) << static_cast<int>(c);
        EXPECT_EQ(changeKanaDan(c, 0, 1), 0) << static_cast<int>(c);
        EXPECT_EQ(kanaGyouBit(c), 0) << static_cast<int>(c);
    }
    EXPECT_EQ(changeKanaDan(u'か', 0, 2), u'き');
    EXPECT_EQ(changeKanaDan(u'う', 0, 1), u'わ');
    EXPECT_EQ(changeKanaDan(u'き', 1, 1), 0);  // vowel 2 AND filter 1 is 0
    // Here vowel 3 AND filter 1 is 1, so the move goes ahead. A filter of 0 lets any vowel
    // through.
    EXPECT_EQ(changeKanaDan(u'く', 1, 5), u'こ');
    EXPECT_EQ(changeKanaDan(u'ゆ', 0, 1), u'や');
    EXPECT_EQ(kanaGyouBit(u'ず'), 0x0008);
    EXPECT_EQ(kanaGyouBit(u'ぢ'), 0);
    EXPECT_TRUE(isKanjiChar(u'一') && isKanjiChar(u'龥') && isKanjiChar(0xF900));
    EXPECT_FALSE(isKanjiChar(u'か') || isKanjiChar(0x3400));
}

}  // namespace
}  // namespace zmprf
