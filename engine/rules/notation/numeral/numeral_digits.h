// The value of a numeral held digit by digit: a map from a power of ten to its digit, so that every
// recognisable numeral is held exactly whatever its size. Absent powers count as 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/rules/notation/numeral/numeral_cursor.h"

namespace zmprf {

using DigitMap = std::map<std::int32_t, std::int32_t>;

// The digits of the last committed numeral and the text range they were built from.
struct NumeralParts {
    DigitMap integerDigits;   // powers 0 and up
    DigitMap fractionDigits;  // powers -1, -2, …
    NumeralCursor intBegin, intEnd, fracBegin, fracEnd;

    // Empties integerDigits and fills it from intBegin to intEnd (right to left, with the unit words).
    void buildIntegerDigits();
    // Empties fractionDigits and fills it from fracBegin to fracEnd (nothing when they are equal).
    void buildFractionDigits();
};

// Decimal addition of digit at power, with carry; adding 0 creates the power with digit 0.
void addDigitAt(DigitMap& digits, std::int32_t power, std::int32_t digit);
inline void setDigitAt(DigitMap& digits, std::int32_t power, std::int32_t digit) { digits[power] = digit; }

// The largest key (0 when empty).
std::int32_t highestExponent(const DigitMap& digits);
// The smallest key (0 when empty).
std::int32_t lowestExponent(const DigitMap& digits);
// The largest key whose digit is not 0 (-1 when none).
std::int32_t highestNonzeroExponent(const DigitMap& digits);
// Empty or all digits 0.
bool isIntegerZero(const DigitMap& integerDigits);
// -1, 0 or 1 as a is smaller than, equal to or greater than b.
int compareDigitMaps(const DigitMap& a, const DigitMap& b);
// The digits as "0"-"9" from the highest key down to the smaller of the lowest key and 0.
std::u16string digitsToText(const DigitMap& digits);

}  // namespace zmprf
