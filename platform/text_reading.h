// Telling the encoding of a text file written without a byte-order mark: UTF-8, UTF-16 of either byte order,
// CP932 (Shift_JIS) or EUC-JP.
//
// The bytes are read in each of the five encodings (strictly: a reading with an invalid sequence is no reading),
// and each reading is weighed by how it reads as Japanese text: kana, the kanji of JIS X 0208's two levels (taken
// from the converters' own tables), Japanese punctuation, ASCII words. A reading that makes a control character,
// an unassigned or private-use code point is no text at all, and a UTF-16 reading counts only when at least half
// of it is Japanese or ASCII. What is left is ranked by a rough cost in bits of the characters a reading makes (a
// hiragana is cheap, a level-2 kanji dear, a half-width katakana, a kanji outside JIS or another script's letter
// dearer still; a change of script between neighbours, a one-letter ASCII word beside a kanji cost more), plus a
// small prior per encoding. The cheapest reading is taken when every other costs at least kTextMarginBits more
// (kTextPlainMarginBits between two plain readings); otherwise the bytes stay ambiguous, and the readings that are
// close are handed back so that the caller can name them rather than check a text the file may not hold.
//
// Zero bytes: a zero character is not text, but it is not taken as a sign of UTF-16 either. A single zero
// character in a reading, or zero characters only at its end (a stray or padding NUL), cost as much as one rare
// character; more of them cost more each (UTF-16 of ASCII read as 8-bit holds one every other byte). So a UTF-16
// reading wins only where its own characters read as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"

namespace ferro::platform {

// The kinds of characters the weighing tells apart.
enum class TextCharKind : unsigned char {
  invalid,      // a control character (other than tab, line feed, carriage return, form feed), an unassigned or
                // private-use code point, a non-character, a lone surrogate: no reading holding one is a text
  zero,         // U+0000
  asciiLetter,  // A-Z a-z
  asciiDigit,
  space,        // U+0020
  lineEnd,      // LF, CR
  asciiPunct,   // tab, form feed and . , ' " ( ) - ! ? : ;
  asciiSymbol,  // the other printable ASCII characters
  hiragana,     // JIS X 0208 row 4
  katakana,     // JIS X 0208 row 5
  jisSymbol,    // JIS X 0208 rows 1-3 and 6-8: Japanese punctuation, full-width letters and digits, Greek, Cyrillic
  necSymbol,    // CP932's NEC row 13 (circled digits, ㈱, ㍉ ...)
  kanji1,       // JIS X 0208 level 1 (rows 16-47)
  kanji2,       // JIS X 0208 level 2 (rows 48-84)
  extKanji,     // CP932's IBM and NEC-selected IBM extension kanji
  halfKana,     // half-width katakana and punctuation (U+FF61-U+FF9F)
  latin,        // a letter of the Latin script beyond ASCII
  han,          // a kanji outside JIS X 0208 and CP932
  foreign,      // a letter of another script (Hangul, Arabic, Devanagari ...)
  other,        // any other assigned character (symbols, punctuation, emoji)
};

// The kind of a code point (the tables are built from the converters on first use).
TextCharKind textCharKind(char32_t c);

// The cost difference in bits from which a reading no longer stays plausible beside the cheapest one; between two
// plain readings (nothing but Japanese text, or one bare ASCII word: see TextReading) the wider one holds.
inline constexpr double kTextMarginBits = 14.0;
inline constexpr double kTextPlainMarginBits = 20.0;

// How many leading bytes decide (the rest is read in the encoding they decide).
inline constexpr std::size_t kTextDecidingBytes = std::size_t{64} << 10;

struct TextReading {
  Encoding encoding;
  std::u16string text;  // the reading of the deciding bytes
  double cost = 0;      // in bits, the encoding's own prior included
  bool plain = false;   // nothing but Japanese text, or one bare ASCII word
};

struct UnmarkedText {
  // told: readings[0] is the encoding. ambiguous: readings holds every plausible reading, cheapest first (two or
  // more, each of a different text). none: no encoding reads the bytes as a text (readings is empty).
  enum class Verdict { told, ambiguous, none } verdict = Verdict::none;
  std::vector<TextReading> readings;
};

// Tells the encoding of unmarked bytes (a byte-order mark is not looked at here: see byteOrderMark). Readings of
// UTF-8, CP932 and EUC-JP that make the same text count once, under the first of them.
UnmarkedText tellUnmarkedText(std::string_view bytes);

// The encoding a byte-order mark at the start of the bytes names, and its length in bytes (0: no mark).
std::size_t byteOrderMark(std::string_view bytes, Encoding& encoding);

// "UTF-8", "UTF-16LE", "UTF-16BE", "Shift_JIS (CP932)", "EUC-JP": how messages name an encoding.
std::string readingName(Encoding encoding);

// The readings of an ambiguous text for a message: "read as UTF-16LE it is 「曖昧」 and as Shift_JIS (CP932)
// 「ﾖf'f」" (at most `shownCharacters` characters of each, a control character as U+XXXX).
std::string describeReadings(const std::vector<TextReading>& readings, std::size_t shownCharacters = 12);

}  // namespace ferro::platform
