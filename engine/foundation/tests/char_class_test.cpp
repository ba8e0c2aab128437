/*
 * Fixes the class numbers that the character classifiers return, and the conversions and class
 * masks around them. In the tables a negative number is the half-width counterpart of the positive
 * one, as with -4 and 4 for digits, and 50 is the class of characters that fit no other. The
 * classifiers are run over tables with and without the dash flag. The mask tests then combine
 * these numbers as set members, and the last one goes from text through the classifier to a mask.
 */
#include "engine/foundation/char_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zmprf {
namespace {

using charclass::kDashAsLongVowel;

// Names the character in failure messages, since many of the tested ones are invisible or hard to
// tell apart. The buffer is large enough for eight hex digits, the prefix and the terminator.
std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

struct ClassCase {
    char16_t c;
    std::int32_t plain;     // flags 0
    std::int32_t dashFlag;  // with kDashAsLongVowel
};

TEST(CharClass, ClassifyCharTable) {
    // The rows favour range ends and the exceptions inside a range. 0x30F5 and 0x30F6 lie in the
    // katakana block but count as kanji (3), as does 0x3005. 0x3007 and 一 are numerals (5), while
    // 零 stays with the kanji. The two columns differ just for dashes and tildes, which go from 7
    // to 10 with their sign kept; 0x30FC and 0xFF70 are 10 and -10 with or without the flag.
    const ClassCase cases[] = {
        {0x0000, 0, 0},
        {0xE000, 20, 20},
        {0xF8FF, 20, 20},
        {u'0', -4, -4},
        {u'9', -4, -4},
        {0xFF10, 4, 4},
        {0xFF19, 4, 4},
        {u'A', -6, -6},
        {u'z', -6, -6},
        {0xFF21, 6, 6},
        {0xFF5A, 6, 6},
        {u'あ', 1, 1},
        {0x3040, 1, 1},
        {0x309A, 1, 1},
        {0x309F, 1, 1},
        {0x309D, 7, 7},  // ゝ is outside the hiragana range: a symbol by its code-page bytes

        {0xFF66, -2, -2},
        {0xFF71, -2, -2},
        {0xFF9D, -2, -2},
        {0xFF65, -7, -7},
        {u'ア', 2, 2},
        {0x30A0, 2, 2},
        {0x30F4, 2, 2},
        {0x30F7, 2, 2},
        {0x30FF, 2, 2},
        {0x30F5, 3, 3},
        {0x30F6, 3, 3},
        {0x3005, 3, 3},
        {0x3006, 7, 7},
        {0x30FB, 7, 7},
        {0x30FD, 7, 7},
        {0x30FE, 7, 7},
        {u'漢', 3, 3},
        {0x96F6, 3, 3},
        {0x3007, 5, 5},
        {u'一', 5, 5},
        {u'億', 5, 5},
        {u'兆', 5, 5},
        {u'百', 5, 5},
        {u'零', 3, 3},
        {u'円', 3, 3},
        {u' ', -11, -11},
        {0x3000, 11, 11},
        {u'(', -8, -8},
        {u'[', -8, -8},
        {u'{', -8, -8},
        {u')', -9, -9},
        {u']', -9, -9},
        {u'}', -9, -9},
        {0x300C, 8, 8},
        {0x300D, 9, 9},
        {0x3010, 8, 8},
        {0x3011, 9, 9},
        {0x301A, 8, 8},
        {0x301B, 9, 9},
        {0xFE35, 8, 8},
        {0xFE44, 9, 9},
        {0xFF08, 8, 8},
        {0xFF09, 9, 9},
        {0xFF3B, 8, 8},
        {0xFF5D, 9, 9},
        {0xFF62, -8, -8},
        {0xFF63, -9, -9},
        {u',', -13, -13},
        {u'.', -12, -12},
        {0x3001, 13, 13},
        {0x3002, 12, 12},
        {0xFF0C, 13, 13},
        {0xFF0E, 12, 12},
        {0xFF61, -12, -12},
        {0xFF64, -13, -13},
        {u'-', -7, -10},
        {u'~', -7, -10},
        {0x2010, 7, 10},
        {0x2015, 7, 10},
        {0xFF0D, 7, 10},
        {0xFF5E, 7, 10},
        {0x30FC, 10, 10},
        {0xFF70, -10, -10},
        {0x309B, 14, 14},
        {0x309C, 15, 15},
        {0xFF9E, -14, -14},
        {0xFF9F, -15, -15},
        {u'!', -7, -7},
        {u'@', -7, -7},
        {u'\\', -7, -7},
        {u'|', -7, -7},
        {u'^', -7, -7},
        {0xFF01, 7, 7},
        {u'※', 7, 7},
        {u'○', 7, 7},
        {0x2460, 7, 7},
        {u'Α', 7, 7},
        {u'Я', 7, 7},
        {0x0001, 50, 50},
        {u'\n', 50, 50},
        {0x00E9, 50, 50},
        {0xD800, 50, 50},
        {0xDC00, 50, 50},
        {0x4E02, 3, 3},  // kanji outside the code page:
                         // decided by its block
        {0x3231, 7, 7},  // ㈱ (0x878D) is a symbol by its code-page bytes
        {0x3299, 7, 7},  // circled ideograph outside the code page: symbol block
        {0x3400, 3, 3},
        {0xFE30, 7, 7},
        {0x0E01, 50, 50},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(classifyChar(c.c, 0), c.plain) << hex(c.c);
        EXPECT_EQ(classifyChar(c.c, kDashAsLongVowel), c.dashFlag) << hex(c.c);
        // 0xFE sets the other seven bits of the low byte, so equality with the plain column shows
        // that they have no influence.
        EXPECT_EQ(classifyChar(c.c, 0xFE), c.plain) << hex(c.c) << " (other flag bits are ignored)";
    }
}

// This classifier knows fewer characters than classifyChar, and 50 here means that it does not
// decide. Thus u'!' gives 50 instead of -7, 0x309B gives 50 instead of 14, and the NUL gives 50
// instead of 0.
TEST(CharClass, ClassifySymbolCharTable) {
    const ClassCase cases[] = {
        {u' ', -11, -11}, {u'(', -8, -8},   {u'}', -9, -9},     {u',', -13, -13},   {u'.', -12, -12},
        {u'-', -7, -10},  {u'~', -7, -10},  {0x2010, 7, 10},    {0xFF5E, 7, 10},    {0x3000, 11, 11},
        {0x3001, 13, 13}, {0x3002, 12, 12}, {0x3008, 8, 8},     {0x301B, 9, 9},     {0xFE36, 9, 9},
        {0xFF3B, 8, 8},   {0x30FC, 10, 10}, {0xFF0C, 13, 13},   {0xFF0E, 12, 12},   {0xFF61, -12, -12},
        {0xFF62, -8, -8}, {0xFF63, -9, -9}, {0xFF64, -13, -13}, {0xFF70, -10, -10}, {0xFF9E, 50, 50},
        {0x309B, 50, 50}, {u'A', 50, 50},   {u'!', 50, 50},     {u'あ', 50, 50},    {u'漢', 50, 50},
        {0x0000, 50, 50}, {u'\t', 50, 50},  {0x30FB, 50, 50},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(classifySymbolChar(c.c, 0), c.plain) << hex(c.c);
        EXPECT_EQ(classifySymbolChar(c.c, kDashAsLongVowel), c.dashFlag) << hex(c.c);
    }
}

// A valid pair is classified as one code point: the ideographs of the supplementary planes are
// kanji (3), the emoji falls to 50.
TEST(CharClass, SurrogatePairs) {
    const std::u16string kanjiExtB = u"\U00020B9F";
    const std::u16string emoji = u"\U0001F600";
    const std::u16string compat = u"\U0002F800";
    const std::u16string extC = u"\U0002A700";
    EXPECT_EQ(classifyCharAt(kanjiExtB.c_str()), 3);
    EXPECT_EQ(classifyCharAt(extC.c_str()), 3);
    EXPECT_EQ(classifyCharAt(compat.c_str()), 3);
    EXPECT_EQ(classifyCharAt(emoji.c_str()), 50);
    // A lone high surrogate, and one at the very end of a bounded text, count alone.
    const std::u16string lone = u"\xD842x";
    EXPECT_EQ(classifyCharAt(lone.c_str()), 50);
    const std::u16string pair = kanjiExtB;
    // The low surrogate still follows in memory behind the shortened view, so this fails if the
    // classifier looks past the given length.
    EXPECT_EQ(classifyCharAt(std::u16string_view(pair).substr(0, 1), 0), 50);
    EXPECT_EQ(classifyCharAt(std::u16string_view(pair), 0), 3);
    EXPECT_EQ(classifyCharAt(u"あ"), 1);
}

// The failure values differ by function: the letter and digit conversions return u'*' when there
// is no counterpart, also for input that is already half-width, while the symbol conversions
// return 0.
TEST(CharClass, WidthConversions) {
    EXPECT_EQ(toHalfWidthLetter(0xFF21), u'A');
    EXPECT_EQ(toHalfWidthLetter(0xFF5A), u'z');
    EXPECT_EQ(toHalfWidthLetter(u'A'), u'*');
    EXPECT_EQ(toHalfWidthLetter(0xFF10), u'*');
    EXPECT_EQ(toHalfWidthDigit(0xFF10), u'0');
    EXPECT_EQ(toHalfWidthDigit(0xFF19), u'9');
    EXPECT_EQ(toHalfWidthDigit(u'5'), u'*');
    EXPECT_EQ(toHalfWidthSymbol(0xFF02), 0);
    EXPECT_EQ(toHalfWidthSymbol(0xFF5E), 0);
    EXPECT_EQ(toHalfWidthSymbol(0x201D), u'"');
    EXPECT_EQ(toHalfWidthSymbol(0x3001), 0xFF64);
    EXPECT_EQ(toHalfWidthSymbol(0xFFE5), u'\\');
    EXPECT_EQ(toFullWidthSymbol(u'\\'), 0xFFE5);
    // The symbol conversions are not exact inverses: u'~' becomes 0xFFE3, and 0xFF5E has no
    // half-width form above.
    EXPECT_EQ(toFullWidthSymbol(u'~'), 0xFFE3);
    EXPECT_EQ(toFullWidthSymbol(0xFF61), 0x3002);
    EXPECT_EQ(toFullWidthSymbol(u'a'), 0);
    EXPECT_EQ(toFullWidthSymbol(0), 0);
}

// Half-width kana come packed in 32 bits. A voiced kana needs two units, the base in the upper
// half and the mark in the lower: ガ gives 0xFF76 and 0xFF9E. A single unit sits in the lower half
// with zero above it, as for ア. Without a counterpart both halves hold u'*' (0x002A).
TEST(CharClass, KanaConversions) {
    EXPECT_EQ(katakanaToHalfWidthKana(0x30AC), 0xFF76FF9Eu);  // ガ
    EXPECT_EQ(katakanaToHalfWidthKana(0x30D1), 0xFF8AFF9Fu);  // パ
    EXPECT_EQ(katakanaToHalfWidthKana(0x30A2), 0x0000FF71u);  // ア
    EXPECT_EQ(katakanaToHalfWidthKana(0x30FC), 0x0000FF70u);  // ー
    EXPECT_EQ(katakanaToHalfWidthKana(0x30F4), 0xFF73FF9Eu);  // ヴ
    EXPECT_EQ(katakanaToHalfWidthKana(0x30F5), 0x002A002Au);
    EXPECT_EQ(hiraganaToHalfWidthKana(0x304C), 0xFF76FF9Eu);  // が
    // Half-width kana have no ゐ, so it takes the unit of イ.
    EXPECT_EQ(hiraganaToHalfWidthKana(0x3090), 0x0000FF72u);  // ゐ
    EXPECT_EQ(hiraganaToHalfWidthKana(0x309D), 0x002A002Au);
    EXPECT_EQ(hiraganaToHalfWidthKana(0), 0x002A002Au);
    // The two kana blocks lie 0x60 apart: 0x30F4 - 0x60 is 0x3094. The sound mark 0x309B is shared
    // by both scripts and comes back unchanged, and 0x30F5 is refused with u'*'.
    EXPECT_EQ(katakanaToHiragana(0x30F4), 0x3094);
    EXPECT_EQ(katakanaToHiragana(0x30F3), 0x3093);
    EXPECT_EQ(katakanaToHiragana(0x309B), 0x309B);
    EXPECT_EQ(katakanaToHiragana(0x30F5), u'*');
    EXPECT_EQ(katakanaToHiragana(0), u'*');
}

// Pairs are tested in both directions. Other characters come back unchanged, and u'<' is one of
// them, so it does not count as a bracket here.
TEST(CharClass, MirrorBracket) {
    const std::pair<char16_t, char16_t> cases[] = {
        {0x300C, 0x300D}, {0x300D, 0x300C}, {0xFF63, 0xFF62}, {u'(', u')'}, {u'}', u'{'},   {0x3016, 0x3017},
        {0xFE43, 0xFE44}, {0xFF3D, 0xFF3B}, {0xFF08, 0xFF09}, {u'<', u'<'}, {u'あ', u'あ'}, {0, 0},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(mirrorBracket(in), out) << hex(in);
}

// The empty mask is a subset of every mask tested, itself included, yet intersects none. A caller
// that relies on isSubsetOf alone therefore accepts an empty set.
TEST(CharClassMask, Operations) {
    const CharClassMask empty;
    EXPECT_FALSE(empty.any());
    EXPECT_TRUE(empty.isSubsetOf(charClassKana));
    EXPECT_TRUE(empty.isSubsetOf(empty));
    EXPECT_FALSE(empty.intersects(charClassKana));
    EXPECT_FALSE(charClassKana.intersects(empty));

    // Bit placement across the four words.
    EXPECT_EQ(CharClassMask(1).word(0), 1u);
    // Class c above 0 uses bit c - 1 of words 0 and 1, and class -c the same bit of words 2 and 3.
    // For 50 that is bit 49, which is bit 17 of word 1; for -64 it is bit 63, the top bit of word
    // 3.
    EXPECT_EQ(CharClassMask(32).word(0), 0x80000000u);
    EXPECT_EQ(CharClassMask(50).word(1), 1u << 17);
    EXPECT_EQ(CharClassMask(-1).word(2), 1u);
    EXPECT_EQ(CharClassMask(-64).word(3), 0x80000000u);
    // Class 0 and classes beyond 64 on either side have no bit and give an empty mask; they must
    // not wrap onto another class.
    EXPECT_FALSE(CharClassMask(0).any());
    EXPECT_FALSE(CharClassMask(65).any());
    EXPECT_FALSE(CharClassMask(-65).any());

    const CharClassMask a = CharClassMask::of(1, -4);
    EXPECT_TRUE(CharClassMask(1).isSubsetOf(a));
    EXPECT_FALSE(a.isSubsetOf(CharClassMask(1)));
    EXPECT_EQ(a & charClassDigit, CharClassMask(-4));
    EXPECT_EQ(a | CharClassMask(3), CharClassMask::of(1, -4, 3));
    EXPECT_TRUE(a.intersects(charClassHiragana));
    EXPECT_FALSE(a.intersects(charClassKanji));
}

TEST(CharClassMask, NamedSets) {
    // The kana set holds exactly these classes.
    CharClassMask kana;
    // Rebuilding the set over the whole range also finds members that do not belong, which a check
    // of the expected classes alone would miss.
    for (int c = -64; c <= 64; ++c) {
        if (charClassKana.contains(c)) kana |= CharClassMask(c);
    }
    EXPECT_EQ(kana, CharClassMask::of(1, 2, -2, 10, 14, 15, -10, -14, -15));
    EXPECT_EQ(charClassKana, kana);
    // Compared with the kana set, this one adds the symbols 7 and -7 and leaves out hiragana.
    EXPECT_EQ(charClassKatakanaSymbol, CharClassMask::of(2, -2, 10, 14, 15, -10, -14, -15, 7, -7));
    EXPECT_EQ(charClassAlnum, CharClassMask::of(4, -4, 6, -6));
    EXPECT_EQ(charClassKanji, CharClassMask::of(3, 5));
}

TEST(CharClassMask, FromText) {
    EXPECT_EQ(makeCharClassMask(u"あ1"), CharClassMask::of(1, -4));
    // Empty text and a null pointer both give the empty mask, which then passes any subset test.
    EXPECT_FALSE(makeCharClassMask(u"").any());
    EXPECT_FALSE(makeCharClassMask(static_cast<const char16_t*>(nullptr)).any());
    EXPECT_EQ(makeCharClassMask(u"\U00020B9F"), CharClassMask(3));
    // The emoji's two units add the single class 50.
    EXPECT_EQ(makeCharClassMask(u"漢\U0001F600"), CharClassMask::of(3, 50));
    // Half a pair at the end of the view counts as a lone surrogate, so the class is 50 and not 3.
    EXPECT_EQ(makeCharClassMask(std::u16string_view(u"\U00020B9F").substr(0, 1)), CharClassMask(50));
    EXPECT_EQ(makeCharClassMask(u"カナ-", 0), CharClassMask::of(2, -7));
    EXPECT_EQ(makeCharClassMask(u"カナ-", kDashAsLongVowel), CharClassMask::of(2, -10));
    // The text holds the classes -2, -14 and -10, so the set must contain the half-width sound and
    // length marks besides the letters. One kanji adds class 3 and breaks the subset.
    EXPECT_TRUE(makeCharClassMask(u"ｶﾞｰ").isSubsetOf(charClassHalfKatakana));
    EXPECT_FALSE(makeCharClassMask(u"ｶﾞｰ漢").isSubsetOf(charClassHalfKatakana));
}

}  // namespace
}  // namespace zmprf
