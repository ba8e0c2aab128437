// Small text helpers of the analyser: UTF-8/UTF-16 conversion, kana and script classes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

std::u16string utf8ToUtf16(std::string_view text);
// The same conversion into `out`, which must hold text.size() units (never more units than bytes); answers the
// number of units written.
std::size_t utf8ToUtf16Into(std::string_view text, char16_t* out);
std::string utf16ToUtf8(std::u16string_view text);

// Hiragana to katakana; half-width katakana to full width; other characters unchanged.
std::u16string toKatakana(std::u16string_view text);
// Full-width katakana (ァ to ヶ) to hiragana; other characters unchanged.
std::u16string toHiragana(std::u16string_view text);

bool isHiragana(char32_t c);
bool isKatakana(char32_t c);  // full width, with the long-vowel mark
bool isHalfKatakana(char32_t c);
bool isKanji(char32_t c);
bool isKana(char32_t c);  // hiragana, katakana or half-width katakana
bool isAllKana(std::u16string_view text);

// Vowel column of a kana (0 a, 1 i, 2 u, 3 e, 4 o), -1 when not a kana with a vowel.
int kanaColumn(char16_t c);

// Code of an unknown word by the scripts of its surface (680-690).
int unknownWordCode(std::u16string_view surface);
// Code of a symbol character that the word-class table does not list: 678 full width, 679 half width.
int otherSymbolCode(char32_t c);
bool isFullWidth(char32_t c);

}  // namespace morvane
