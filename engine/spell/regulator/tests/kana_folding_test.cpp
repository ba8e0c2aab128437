// Kana kinds, small kana, kana sequences, voiced marks, iteration marks and variant kanji.
#include "engine/spell/regulator/text_regulator.h"
#include "engine/spell/regulator/variant_kanji.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmprf::regulation {
namespace {

// Regulates short Japanese strings under chosen option bits and compares the text, and in two
// tests the position map too. The large table walks through single bits and combinations; the
// later tests look at positions after folding, at surrogate pairs, at the kanji lookup functions,
// and at what a word's edges could join with. The helper builds a new regulator per call, so rows
// are independent and may be reordered freely.
std::u16string regulated(std::uint32_t options, std::u16string_view text, std::vector<std::int32_t>* map = nullptr) {
    TextRegulator regulator(400, options);
    std::u16string out;
    EXPECT_TRUE(regulator.regulateWhole(text, out, map));
    return out;
}

struct Case {
    std::uint32_t options;
    std::u16string in;
    std::u16string out;
};

TEST(KanaFolding, Table) {
    // Options build on each other. For て゛ぃ under 0x800 and 0x400, the mark first joins its base to
    // give でぃ, and that sequence then becomes じ. Rows that repeat an input without its bit, such
    // as テ ィ without 0x8000, show that the bit causes the change.
    const Case cases[] = {
        // kana kinds
        {0x20, u"かたかなカタカナ", u"カタカナカタカナ"},
        {0x20 | 0x80, u"ぢづヂヅ", u"ジズジズ"},
        {0x80, u"ぢづ", u"じず"},
        {0x40000, u"ゐゑヰヱ", u"いえイエ"},
        {0x20 | 0x40000, u"ゐゑ", u"イエ"},
        {0x20, u"ゐゑ", u"ヰヱ"},
        {0x100, u"ヴ", u"ブ"},
        {0x10, u"ｶﾀｶﾅｦ", u"カタカナヲ"},
        // small kana, every row of the target table on three sources
        {0x00, u"ぁヵｧ", u"ぁヵｧ"},
        {0x10, u"ぁヵｧ", u"ぁヵァ"},
        {0x20, u"ぁヵｧ", u"ァカｧ"},
        {0x30, u"ぁヵｧ", u"ァヵァ"},
        {0x40, u"ぁヵｧ", u"あカｱ"},
        {0x50, u"ぁヵｧ", u"あカア"},
        {0x60, u"ぁヵｧ", u"アカｱ"},
        {0x70, u"ぁヵｧ", u"アカア"},
        {0x40, u"きゃっと", u"きやつと"},
        // kana sequences
        {0x100, u"ヴァイオリン", u"バイオリン"},
        {0x200, u"てぃ", u"ち"},
        {0x200 | 0x20, u"てぃ", u"チ"},
        {0x0, u"てぃ", u"てぃ"},
        {0x200, u"パーティ", u"パーチ"},
        {0x400, u"ディスク", u"ジスク"},
        {0x80000, u"フュージョン", u"ヒュージョン"},
        {0x80000 | 0x40, u"フュ", u"ヒユ"},
        {0x100000, u"ヴュ", u"ビュ"},
        {0x200000, u"シェフジェット", u"セフゼット"},
        {0x400000, u"ピアノとイヤホン", u"ピアノとイアホン"},
        {0x800000, u"ククサ", u"クキサ"},
        {0x1000000, u"フォーク", u"ホーク"},
        {0x200 | 0x8000, u"テ ィ", u"チ"},
        {0x200, u"テ ィ", u"テ ィ"},
        // separate and half-width voiced marks
        {0x800, u"か゛は゜ウ゛", u"がぱヴ"},  // voiced in the base's own script: as が, ぱ
        {0x800 | 0x20, u"か゛", u"ガ"},
        {0x0, u"か゛", u"か゛"},
        {0x800 | 0x100, u"う゛ぁ", u"ば"},
        {0x800 | 0x400, u"て゛ぃ", u"じ"},
        {0x800 | 0x200000, u"し゛ぇ", u"ぜ"},
        {0x10, u"ｶﾞﾊﾟ", u"ガパ"},
        {0x80, u"ﾁﾞﾂﾞ", u"ｼﾞｽﾞ"},
        {0x10 | 0x80, u"ﾁﾞ", u"ジ"},
        {0x10 | 0x100, u"ｳﾞｧ", u"バ"},
        {0x100, u"ｳﾞｧ", u"ﾊﾞ"},
        // iteration marks
        {0x20000, u"いすゞ", u"いすす"},
        {0x20000, u"時々ここゝ", u"時時こここ"},
        {0x20000, u"ｶﾞゝ", u"ｶﾞｶﾞ"},
        {0x20000, u"々", u"々"},
        {0x0, u"時々", u"時々"},
        // variant kanji
        {0x4000, u"髙橋亞", u"高橋亜"},
        {0x0, u"髙橋亞", u"髙橋亞"},
        {0x4000 | 0x20000, u"髙々", u"高高"},
    };
    // A failed row doesn't end the loop, so one run reports every wrong row with its options in
    // hexadecimal.
    for (const auto& c : cases) {
        EXPECT_EQ(regulated(c.options, c.in), c.out) << std::hex << c.options;
    }
}

TEST(KanaFolding, FoldedUnitsMapToTheirOutput) {
    std::vector<std::int32_t> map;
    EXPECT_EQ(regulated(0x10, u"aｶﾞb", &map), u"aガb");
    // The letter and its voiced mark share output unit 1, so b at input 3 maps to 2.
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, 1, 2}));
    EXPECT_EQ(regulated(0x200 | 0x8000, u"テ　ィx", &map), u"チx");
    // The dropped blank gets a negative code, yet the kana on both sides of it still join and
    // share output 0.
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, -106, 0, 1}));
    EXPECT_EQ(regulated(0x80000, u"フュー", &map), u"ヒュー");
    // A replacement of one unit by one unit leaves the map an identity, even though the character
    // changed.
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(KanaFolding, SurrogatePairsKeepTheirPositions) {
    // 𠮷 (U+20BB7) is two units; an iteration mark after it repeats both.
    std::vector<std::int32_t> map;
    EXPECT_EQ(regulated(0x20000 | 0x4000 | 0x20, u"𠮷々髙か", &map), u"𠮷𠮷高カ");
    // The iteration mark at input 2 writes two units, 2 and 3, and maps to the first of them.
    // Nothing maps to output 3, and 髙 goes on at 4.
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, 2, 4, 5}));
    EXPECT_EQ(regulated(0x8000 | 0x20, u"𠮷 か𠮷", &map), u"𠮷カ𠮷");
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, -106, 2, 3, 4}));
}

TEST(KanaFolding, VariantKanjiTableHasEveryPair) {
    EXPECT_EQ(variantKanjiPairCount(), kVariantKanjiPairCount);
    EXPECT_EQ(standardKanji(u'髙'), u'高');
    EXPECT_EQ(standardKanji(u'亞'), u'亜');
    EXPECT_EQ(standardKanji(u'蘯'), u'盪');  // a variant listed twice keeps its first standard form
    // Standard forms count as table kanji too, not just the variants they replace.
    EXPECT_TRUE(isTableKanji(u'亜'));
    EXPECT_FALSE(isTableKanji(u'山'));
}

TEST(KanaFolding, WordEdgeClasses) {
    // The final テ could join a following ィ. The mask picks out that class, since with all options
    // allowed others may be reported as well.
    EXPECT_EQ(TextRegulator::wordEdgeClasses(u"パーテ", 0xFFFFFFFF) & 0x200, 0x200u);
    // A leading ィ can complete both ティ and ディ, so both classes come back.
    EXPECT_EQ(TextRegulator::wordEdgeClasses(u"ィング", 0x200 | 0x400), 0x600u);
    EXPECT_EQ(TextRegulator::wordEdgeClasses(u"かう゛", 0x100), 0u);  // needs separate marks
    // The ending う゛ can join a following ぁ only once the separate mark is combined, so both bits
    // are reported together, and neither is without 0x800.
    EXPECT_EQ(TextRegulator::wordEdgeClasses(u"かう゛", 0x900), 0x900u);
    EXPECT_EQ(TextRegulator::wordEdgeClasses(u"山", 0xFFFFFFFF), 0u);
}

}  // namespace
}  // namespace zmprf::regulation
