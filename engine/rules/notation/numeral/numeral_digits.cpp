/*
 * Turns the text ranges of a recognised numeral into digit maps and measures, compares and prints
 * such maps. The integer range is read from its last character to its first, because a unit word
 * sets the power of the digits written before it; the fraction range is read forwards from power
 * -1. Zeros are stored under keys of their own, so a map keeps the written width as well as the
 * value.
 */
#include "engine/rules/notation/numeral/numeral_digits.h"

#include <algorithm>

#include "engine/rules/notation/numeral/numeral_chars.h"

namespace zmprf {

using numeral::digitValue;
using numeral::inSet;

// A digit lands on large + small + count: the large unit last passed, the small unit within it and
// the digits read since. In 3万5千, 千 sets small to 3 and 5 goes to power 3; 万 sets large to 4 and 3
// goes to power 4, giving 35000.
void NumeralParts::buildIntegerDigits() {
    integerDigits.clear();
    const CharIterator& begin = intBegin.iterator();
    const std::uint32_t first = intBegin.position();
    const std::uint32_t stop = intEnd.position();
    if (stop <= first) return;
    const char16_t* text = begin.text();  // the numeral's first character; the rest follows in the text
    std::int32_t large = 0, small = 0, count = 0;
    for (std::uint32_t i = stop; i-- > first;) {
        const char16_t c = text[i - first];
        const int value = digitValue(c);
        // Skipped without counting, so the 1 of 1,000 still lands on power 3.
        if (inSet(numeral::GroupSeparators, c)) continue;
        if (value >= 0) {
            // Parts may meet on one power, hence the addition: in 2千9500 both 9 and 2 fall on
            // power 3, which keeps 1 and carries 1 to power 4, giving 11500.
            addDigitAt(integerDigits, large + small + count, value);
            ++count;
        } else if (inSet(numeral::LargeUnits, c)) {
            large = numeralUnitExponent(c);
            small = 0;
            count = 0;
        } else if (inSet(numeral::SmallUnits, c)) {
            const std::int32_t e = numeralUnitExponent(c);
            if (i == first) {
                addDigitAt(integerDigits, large + e, 1);
                break;
            }
            if (digitValue(text[i - 1 - first]) >= 0) {
                small = e;
                count = 0;
            } else {
                addDigitAt(integerDigits, large + e, 1);  // an implicit one, as in 千百
            }
        }
    }
}

void NumeralParts::buildFractionDigits() {
    fractionDigits.clear();
    const std::uint32_t first = fracBegin.position();
    const std::uint32_t stop = fracEnd.position();
    if (stop <= first) return;
    const char16_t* text = fracBegin.iterator().text();
    std::int32_t power = -1;
    for (std::uint32_t i = first; i < stop; ++i) setDigitAt(fractionDigits, power--, digitValue(text[i - first]));
}

void addDigitAt(DigitMap& digits, std::int32_t power, std::int32_t digit) {
    std::int32_t carry = digit;
    do {
        auto it = digits.find(power);
        const std::int32_t stored = it != digits.end() ? it->second : 0;
        const std::int32_t sum = carry + stored;
        // An absent power is written even for digit 0, so 007 has keys 0 to 2 and its leading
        // zeros can be written again.
        if (it == digits.end() || sum % 10 != stored) digits[power] = sum % 10;
        carry = sum / 10;
        ++power;
    } while (carry != 0);
}

std::int32_t highestExponent(const DigitMap& digits) { return digits.empty() ? 0 : digits.rbegin()->first; }
std::int32_t lowestExponent(const DigitMap& digits) { return digits.empty() ? 0 : digits.begin()->first; }

std::int32_t highestNonzeroExponent(const DigitMap& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (it->second != 0) return it->first;
    }
    return -1;
}

bool isIntegerZero(const DigitMap& integerDigits) { return highestNonzeroExponent(integerDigits) < 0; }

namespace {

std::int32_t digitAt(const DigitMap& digits, std::int32_t power) {
    auto it = digits.find(power);
    return it != digits.end() ? it->second : 0;
}

}  // namespace

int compareDigitMaps(const DigitMap& a, const DigitMap& b) {
    const std::int32_t ah = highestExponent(a), bh = highestExponent(b);
    if (ah < bh) return -1;
    if (ah > bh) return 1;
    const std::int32_t al = lowestExponent(a), bl = lowestExponent(b);
    const std::int32_t m = std::max(al, bl);
    auto byLowest = [&] { return al < bl ? 1 : (bl < al ? -1 : 0); };
    if (ah < m) return byLowest();
    for (std::int32_t p = ah; p >= m; --p) {
        const std::int32_t da = digitAt(a, p), db = digitAt(b, p);
        if (da != db) return da < db ? -1 : 1;
    }
    return byLowest();
}

std::u16string digitsToText(const DigitMap& digits) {
    std::u16string out;
    // Powers without a key print as 0: a map with only 2 at power 3 gives 2000, and an empty map
    // gives 0.
    const std::int32_t low = std::min(lowestExponent(digits), 0);
    for (std::int32_t p = highestExponent(digits); p >= low; --p) {
        out.push_back(static_cast<char16_t>(u'0' + digitAt(digits, p)));
    }
    return out;
}

}  // namespace zmprf
