/*
 * Answers yes-or-no questions about a morpheme from its class bits, its text or its part-of-speech
 * code, and converts hiragana between rows and columns. The kana helpers share one table of rows:
 * a reverse table built from it at compile time gives a unit's row and vowel, and the forward
 * table turns a row and vowel back into a unit. The functions keep no changing state, so they can
 * be called in any order.
 */
#include "engine/text/morpheme_predicates.h"

#include <algorithm>
#include <string_view>

namespace zmprf {

namespace {

bool baseHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassBase, mask); }
bool typeHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationType, mask); }
bool rowHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationRow, mask); }
bool particleHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassParticle, mask); }

bool textIs(const Morpheme& m, std::u16string_view text) { return m.text() == text; }

bool inRange(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

// The kana rows, in vowel order あ い う え お.
constexpr char16_t kKanaRows[kKanaRowCount][5] = {
    {u'わ', u'い', u'う', u'え', u'お'}, {u'か', u'き', u'く', u'け', u'こ'}, {u'が', u'ぎ', u'ぐ', u'げ', u'ご'},
    {u'さ', u'し', u'す', u'せ', u'そ'}, {u'ざ', u'じ', u'ず', u'ぜ', u'ぞ'}, {u'た', u'ち', u'つ', u'て', u'と'},
    {u'だ', u'ぢ', u'づ', u'で', u'ど'}, {u'な', u'に', u'ぬ', u'ね', u'の'}, {u'は', u'ひ', u'ふ', u'へ', u'ほ'},
    {u'ば', u'び', u'ぶ', u'べ', u'ぼ'}, {u'ま', u'み', u'む', u'め', u'も'}, {u'や', u'い', u'ゆ', u'え', u'よ'},
    {u'ら', u'り', u'る', u'れ', u'ろ'},
};

// The five-step conjugation-row bit of each row number 0 to 15.
constexpr std::uint16_t kKanaRowBits[16] = {0,      0x8000, 0x4000, 0x2000, 0x1000, 0x0008, 0x0800, 0,
                                            0x0400, 0x0010, 0x0200, 0x0100, 0,      0x0080, 0,      0};

constexpr char16_t kHiraganaFirst = 0x3041;
constexpr char16_t kHiraganaLast = 0x3094;

// (row × 16) + vowel for every hiragana unit from U+3041 to U+3094, derived from the rows: い, う, え, お
// belong to row 1 (the や row shares them), あ and the units in no row stay 0.
struct KanaClassTable {
    // One byte per unit is enough: the largest value is row 13, vowel 5, which is 13 * 16 + 5 =
    // 213.
    std::uint8_t values[kHiraganaLast - kHiraganaFirst + 1] = {};
    constexpr KanaClassTable() {
        for (int row = kKanaRowCount; row >= 1; --row) {  // row 1 last, so it wins the shared い う え お
            for (int vowel = 1; vowel <= 5; ++vowel) {
                const char16_t c = kKanaRows[row - 1][vowel - 1];
                // For example か (U+304B) is row 2, vowel 1, so values[10] becomes 2 * 16 + 1 = 33.
                values[c - kHiraganaFirst] = static_cast<std::uint8_t>(row * 16 + vowel);
            }
        }
    }
};
constexpr KanaClassTable kKanaClasses;

}  // namespace

bool isFinalParticle(const Morpheme& m) {
    return baseHas(m, 0x0200) && (particleHas(m, 0x0400) || particleHas(m, 0x0200));
}

bool isFinalParticleYo(const Morpheme& m) { return isFinalParticle(m) && textIs(m, u"よ"); }

bool isQuestionFinalParticle(const Morpheme& m) {
    if (isFinalParticle(m) && textIs(m, u"か")) return true;
    // The longer forms are matched under looser conditions than か: かぁ and かあ need particle class
    // 0x0400, while かな, かね and their lengthened spellings need only the base class tested here.
    if (!baseHas(m, 0x0200)) return false;
    if (particleHas(m, 0x0400) && (textIs(m, u"かぁ") || textIs(m, u"かあ"))) return true;
    for (std::u16string_view t : {u"かな", u"かなぁ", u"かなあ", u"かね", u"かねぇ", u"かねえ"}) {
        if (textIs(m, t)) return true;
    }
    return false;
}

bool isParticleClass0200(const Morpheme& m) { return baseHas(m, 0x0200) && particleHas(m, 0x0200); }

bool isAuxiliaryAruStem(const Morpheme& m) {
    return baseHas(m, 0x2000) && baseHas(m, 0x6000) && typeHas(m, 0x8000) && rowHas(m, 0x0080) && textIs(m, u"あ");
}

bool isCopulaTypeStem(const Morpheme& m) { return baseHas(m, 0x6000) && typeHas(m, 0x1000); }
bool isTariTypeStem(const Morpheme& m) { return baseHas(m, 0x6000) && typeHas(m, 0x0800); }
bool isAdjectiveStem(const Morpheme& m) { return baseHas(m, 0x6000) && typeHas(m, 0x2000); }

bool isNounSuffixChar(const Morpheme& m) {
    // The length test comes first so that text()[0] is read only when there is exactly one unit;
    // an empty text gives false.
    return m.text().size() == 1 &&
           std::u16string_view(u"みめさげ気味目").find(m.text()[0]) != std::u16string_view::npos;
}

bool isNaranu(const Morpheme& m) { return textIs(m, u"ならぬ"); }
bool isNarishi(const Morpheme& m) { return textIs(m, u"なりし"); }

bool isAttributiveWord(const Morpheme& m) {
    return textIs(m, u"ならぬ") || textIs(m, u"なりし") || textIs(m, u"たる") || textIs(m, u"なる");
}

bool isRareruCode(const Morpheme& m) { return inRange(m.posCode(), 342, 347); }
bool isSaseruCode(const Morpheme& m) { return inRange(m.posCode(), 330, 335); }
bool isAuxiliaryStemCode(std::uint32_t code) { return inRange(code, 215, 249) || inRange(code, 722, 765); }
bool isVerbStemCode(std::uint32_t code) { return inRange(code, 147, 175) || inRange(code, 695, 721); }

char16_t kanaAt(int row, int vowel) {
    // Row and vowel count from 1, so both are checked before 1 is subtracted for the index. The 0
    // returned here is also what changeKanaDan hands back for a target vowel outside 1 to 5.
    if (row < 1 || row > kKanaRowCount || vowel < 1 || vowel > 5) return 0;
    return kKanaRows[row - 1][vowel - 1];
}

std::uint32_t kanaClass(char16_t c) {
    // The table covers only this range, so the check must come before the subtraction. Katakana
    // and kanji therefore have class 0.
    if (c < kHiraganaFirst || c > kHiraganaLast) return 0;
    return kKanaClasses.values[c - kHiraganaFirst];
}

bool isKanjiChar(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }

bool isKatakanaWord(std::u16string_view text) {
    // ー (U+30FC) needs its own test because it lies past ヺ (U+30FA). The middle dot between them,
    // U+30FB, is not accepted, so a name written with it fails.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return (c >= u'ァ' && c <= u'ヺ') || c == u'ー'; });
}

char16_t changeKanaDan(char16_t c, std::uint32_t vowelFilter, int vowel) {
    const std::uint32_t value = kanaClass(c);
    if (value == 0) return 0;
    // The AND works on the bits of the vowel number: filter 4 lets vowels 4 and 5 through, and
    // filter 1 lets 1, 3 and 5 through.
    if (vowelFilter != 0 && (value & vowelFilter & 15) == 0) return 0;
    // For example き has class 34, so its row is 34 >> 4 = 2, and vowel 1 gives か.
    return kanaAt(static_cast<int>(value >> 4), vowel);
}

// A unit of class 0 reads entry 0, which is 0. Entries 7 and 12 are 0 as well, so だ-row units and
// や, ゆ, よ give no bit although they have a class; か, in row 2, gives 0x4000.
std::uint16_t kanaGyouBit(char16_t c) { return kKanaRowBits[kanaClass(c) >> 4]; }

}  // namespace zmprf
