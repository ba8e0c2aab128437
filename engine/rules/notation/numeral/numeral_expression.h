// Writes the value of a recognised numeral in a requested notation and layout: plain digits, separated
// digits, four-digit groups with large units, the unit-word form, or a character-by-character
// transliteration of the source text. The expression points at an analyser's digits and does not own them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rules/notation/numeral/numeral_cursor.h"
#include "engine/rules/notation/numeral/numeral_digits.h"

namespace zmprf {

// Bits of the format word.
namespace numeral_format {
inline constexpr std::uint32_t kAscii = 1u << 0;
inline constexpr std::uint32_t kFullwidth = 1u << 1;
inline constexpr std::uint32_t kKanji = 1u << 2;
inline constexpr std::uint32_t kDaiji = 1u << 3;          // formal alphabet; also writes 一 before 十 百 千
inline constexpr std::uint32_t kKeepZeros = 1u << 7;      // start at the highest stored power
inline constexpr std::uint32_t kOwnMarks = 1u << 9;       // the alphabet's separator and point
inline constexpr std::uint32_t kPlainUnits = 1u << 10;    // 拾 as 十, 萬 as 万
inline constexpr std::uint32_t kExplicitOne = 1u << 11;   // afterwards: one before a bare small unit
inline constexpr std::uint32_t kTensToDigits = 1u << 12;  // afterwards: 十 and 拾 into digits
inline constexpr std::uint32_t kPlain = 1u << 19;
inline constexpr std::uint32_t kPlainWithUnit = 1u << 20;
inline constexpr std::uint32_t kSeparated = 1u << 21;
inline constexpr std::uint32_t kSeparatedWithUnit = 1u << 22;
inline constexpr std::uint32_t kGroups = 1u << 23;
inline constexpr std::uint32_t kUnitWords = 1u << 24;
inline constexpr std::uint32_t kSeparatedGroups = 1u << 25;
inline constexpr std::uint32_t kTransliterate = 1u << 26;
inline constexpr std::uint32_t kPaddedGroups = 1u << 27;
inline constexpr std::uint32_t kSeparatedPaddedGroups = 1u << 28;
}  // namespace numeral_format

class NumeralExpression {
public:
    NumeralExpression() = default;

    void clear();
    // The separator and the decimal point to write (0: the alphabet's own).
    void setMarkA(char16_t separator) { markA_ = separator; }
    void setMarkB(char16_t point) { markB_ = point; }
    // The source range (last one past the end), read only by the transliteration, and the digits.
    void setSource(const NumeralCursor& first, const NumeralCursor& last, const NumeralParts* digits,
                   const DigitMap* fraction);

    // Empties output and writes the numeral by the format word; unit and unitPower matter only for the
    // layouts that end in a unit word. A value too large for the grouped layouts writes nothing. Always true.
    bool format(std::uint32_t flags, std::u16string& output, char16_t unit = 0, std::int32_t unitPower = 0) const;
    // Transliterates the text from first up to last into notation 2 (full width), 4 (kanji), 8 (daiji) or,
    // for any other value, ASCII; unit words, separators and points are copied.
    void formatRange(const NumeralCursor& first, const NumeralCursor& last, std::uint32_t notation,
                     std::u16string& output);

private:
    char16_t markA_ = 0;
    char16_t markB_ = 0;
    const NumeralParts* digits_ = nullptr;
    const DigitMap* fraction_ = nullptr;
    NumeralCursor first_, last_;
};

}  // namespace zmprf
