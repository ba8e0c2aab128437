// Character classes: a small signed code for every UTF-16 unit (and surrogate pair), width and kana
// conversions of single characters, bracket pairs, and sets of classes (CharClassMask).
//
// A positive code is the full-width (wide) form of a kind, the negative of the same number its half-width
// or ASCII form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zmprf {

namespace charclass {
inline constexpr std::int32_t kNul = 0;
inline constexpr std::int32_t kHiragana = 1;
inline constexpr std::int32_t kKatakana = 2;  // -2: half-width katakana
inline constexpr std::int32_t kKanji = 3;
inline constexpr std::int32_t kDigit = 4;  // 4 full-width, -4 ASCII
inline constexpr std::int32_t kKanjiNumeral = 5;
inline constexpr std::int32_t kLatin = 6;   // 6 full-width, -6 ASCII
inline constexpr std::int32_t kSymbol = 7;  // 7 wide, -7 half-width or ASCII
inline constexpr std::int32_t kOpenBracket = 8;
inline constexpr std::int32_t kCloseBracket = 9;
inline constexpr std::int32_t kLongVowel = 10;  // long-vowel mark or dash
inline constexpr std::int32_t kSpace = 11;
inline constexpr std::int32_t kFullStop = 12;
inline constexpr std::int32_t kComma = 13;
inline constexpr std::int32_t kVoicedMark = 14;
inline constexpr std::int32_t kSemiVoicedMark = 15;
inline constexpr std::int32_t kPrivateUse = 20;
inline constexpr std::int32_t kOther = 50;

// Flag bit: the dash-like characters (U+2010, U+2015, U+FF0D, U+FF5E, "-", "~") count as long-vowel marks.
inline constexpr std::uint8_t kDashAsLongVowel = 0x01;
}  // namespace charclass

// Class of one UTF-16 unit. A lone surrogate gives 50.
std::int32_t classifyChar(char16_t c, std::uint8_t flags = 0);

// Class of the character at p: a high surrogate followed by a low surrogate is one code point (p[1] is read
// only when p[0] is a high surrogate, so p must point into a NUL-terminated text).
std::int32_t classifyCharAt(const char16_t* p, std::uint8_t flags = 0);

// Bounds-checked form: the character at text[pos]; a high surrogate at the end of the text counts alone.
// pos must be below text.size().
std::int32_t classifyCharAt(std::u16string_view text, std::size_t pos, std::uint8_t flags = 0);

// Class of punctuation, brackets, spaces and dashes only; everything else 50.
std::int32_t classifySymbolChar(char16_t c, std::uint8_t flags = 0);

// Half-width form of a full-width letter or digit; "*" when c is none.
char16_t toHalfWidthLetter(char16_t c);
char16_t toHalfWidthDigit(char16_t c);
// Half-width form of a full-width symbol, or the full-width form of a half-width one; 0 when none.
char16_t toHalfWidthSymbol(char16_t c);
char16_t toFullWidthSymbol(char16_t c);

// Half-width kana form of a hiragana or katakana: one unit in the low 16 bits, or two with the first in
// the high 16 bits and the sound mark (U+FF9E or U+FF9F) in the low 16 bits. Two "*" (0x002A002A) when none.
std::uint32_t hiraganaToHalfWidthKana(char16_t c);
std::uint32_t katakanaToHalfWidthKana(char16_t c);
// Hiragana of a katakana; "*" when none.
char16_t katakanaToHiragana(char16_t c);

// The other member of a bracket pair; any other character is returned unchanged.
char16_t mirrorBracket(char16_t c);

// A set of character classes in four 32-bit words: class c in 1..32 is bit c-1 of word 0, 33..64 bit c-33
// of word 1; a negative class -c uses words 2 and 3 the same way. Class 0 and classes beyond 64 have no bit.
class CharClassMask {
public:
    constexpr CharClassMask() = default;
    constexpr explicit CharClassMask(std::int32_t code) {
        const bool negative = code < 0;
        const std::uint32_t c =
            negative ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(code)) : static_cast<std::uint32_t>(code);
        if (c >= 1 && c <= 64) {
            words_[(negative ? 2 : 0) + (c > 32 ? 1 : 0)] = 1u << ((c - 1) % 32);
        }
    }
    template <typename... Codes>
    static constexpr CharClassMask of(Codes... codes) {
        return (CharClassMask() | ... | CharClassMask(static_cast<std::int32_t>(codes)));
    }

    constexpr bool any() const { return (words_[0] | words_[1] | words_[2] | words_[3]) != 0; }
    constexpr bool contains(std::int32_t code) const { return (CharClassMask(code) & *this).any(); }
    constexpr bool isSubsetOf(const CharClassMask& other) const {
        for (int i = 0; i < 4; ++i) {
            if ((words_[i] & ~other.words_[i]) != 0) return false;
        }
        return true;
    }
    constexpr bool intersects(const CharClassMask& other) const { return (*this & other).any(); }
    constexpr std::uint32_t word(int i) const { return words_[i]; }

    friend constexpr CharClassMask operator&(const CharClassMask& a, const CharClassMask& b) {
        CharClassMask r;
        for (int i = 0; i < 4; ++i) r.words_[i] = a.words_[i] & b.words_[i];
        return r;
    }
    friend constexpr CharClassMask operator|(const CharClassMask& a, const CharClassMask& b) {
        CharClassMask r;
        for (int i = 0; i < 4; ++i) r.words_[i] = a.words_[i] | b.words_[i];
        return r;
    }
    CharClassMask& operator|=(const CharClassMask& o) { return *this = *this | o; }
    CharClassMask& operator&=(const CharClassMask& o) { return *this = *this & o; }
    friend constexpr bool operator==(const CharClassMask&, const CharClassMask&) = default;

private:
    std::uint32_t words_[4] = {0, 0, 0, 0};
};

// Union of the classes of every character of the text; a surrogate pair is one character.
CharClassMask makeCharClassMask(std::u16string_view text, std::uint8_t flags = 0);
// The same over a NUL-terminated text (null gives the empty mask).
CharClassMask makeCharClassMask(const char16_t* text, std::uint8_t flags = 0);

// The class sets the rules test against.
inline constexpr CharClassMask charClassHalfKanaMarks = CharClassMask::of(-10, -14, -15);
inline constexpr CharClassMask charClassHalfKatakana = charClassHalfKanaMarks | CharClassMask(-2);
inline constexpr CharClassMask charClassKanaMarks = CharClassMask::of(10, 14, 15);
inline constexpr CharClassMask charClassKatakana = charClassKanaMarks | CharClassMask(2);
inline constexpr CharClassMask charClassHiragana = charClassKanaMarks | CharClassMask(1);
inline constexpr CharClassMask charClassKana = charClassKatakana | charClassHiragana | charClassHalfKatakana;
inline constexpr CharClassMask charClassKanaLetters = CharClassMask::of(1, 2, -2);
inline constexpr CharClassMask charClassKanji = CharClassMask::of(3, 5);
inline constexpr CharClassMask charClassAllKatakana = charClassHalfKatakana | charClassKatakana;
inline constexpr CharClassMask charClassKatakanaSymbol = charClassAllKatakana | CharClassMask::of(7, -7);
inline constexpr CharClassMask charClassLatin = CharClassMask::of(6, -6);
inline constexpr CharClassMask charClassDigit = CharClassMask::of(4, -4);
inline constexpr CharClassMask charClassAlnum = charClassDigit | charClassLatin;
inline constexpr CharClassMask charClassLongVowel = CharClassMask::of(10, -10);

}  // namespace zmprf
