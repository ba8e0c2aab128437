// Line analysis for line joining: the module's own character classes and the helpers with which a loaded
// line decides which blanks stay in the paragraph text.
#pragma once

#include <cstdint>
#include <string_view>

namespace zmprf {

// Class of a UTF-16 unit for line joining (not the classes of classifyChar): 1 digit, 2 Latin letter,
// 3 comma, 4 period, 5 exclamation or question mark, 6 opening quote, 7 opening parenthesis, 8 opening
// bracket, 9 closing quote, 10 closing parenthesis, 11 closing bracket, 12 symbol or bullet, 13 small
// katakana and marks, 14 small hiragana, を and ん, 15 other hiragana, 16 sign, 17 field mark, 18 dash,
// 19 slash-like, 20 U+3000, 21 U+0020, 22 U+0009, 251-253 placeholders of kept blanks (U+0017, U+0016,
// U+0018), 254 forced paragraph end (U+0015), 255 anything else.
int lineCharClass(char16_t u);

// Placeholders that keep a blank in the paragraph text.
inline constexpr char16_t kKeptIdeographicSpace = 0x0017;
inline constexpr char16_t kKeptSpace = 0x0016;
inline constexpr char16_t kKeptTab = 0x0018;

// Whether the blank at index i of line is dropped although blanks are kept: a space between a half-width
// word and a following particle, or a blank run between two single Japanese characters.
bool dropSpace(std::u16string_view line, std::size_t i);
// Whether the blank at index i of line (whose blanks are otherwise dropped) stays: it follows a one-character
// particle and comes before hiragana, and the particle stands after a word in another script (ファイルや
// ややこしい) or the hiragana after the blank repeats it (りんごや やさい): dropping the blank would fuse the
// particle with the next word (やや). A blank that an old formatter put inside a word (区別さ れません, 表しま
// す) is still dropped.
bool blankAfterParticle(std::u16string_view line, std::size_t i);
// Whether text begins with one of the particles that may follow a half-width word after a space.
bool startsWithParticle(std::u16string_view text);
// Class 1, 2, 16, 17, 18 or 19, or one of ! " ( ) , . < > ? [ ] { }.
bool isAlnumPunct(char16_t u);
// Whether a line (its indentation left out) is a heading that ends its own sentence: a chapter or section
// heading 第 3 章 / 第三節 …, a section number of two or more levels (3.1. 設定ファイル, 2.3.4 …), or a note's
// label in capitals (NOTE, TIP, HINT, WARNING, CAUTION, IMPORTANT) standing alone or before a blank or a colon;
// a particle after the number or label (第 3 章 で…, 第 3 章 でも…, 2.6.32 では…) makes it a sentence that runs on.
// The joiner still joins such a line to a body line before it that ends in the middle of its sentence
// (CLogicalPrgrph::continuesBefore: …後半にあたる / 第 3 章 以降で説明する…).
bool isHeadingLine(std::u16string_view text);

}  // namespace zmprf
