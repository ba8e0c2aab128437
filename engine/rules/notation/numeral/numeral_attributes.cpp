// How a recognised numeral is written: digit kinds and marks, unit words, kanji or formal writing, the
// separator and decimal point, and the layouts the integer part follows.
#include "engine/rules/notation/numeral/number_analyzer.h"
#include "engine/rules/notation/numeral/numeral_chars.h"

namespace zmprf {

using namespace numeral;

namespace {

// The text from a up to b (b excluded).
std::u16string_view spanOf(const NumeralCursor& a, const NumeralCursor& b) {
    // An invalid start, or an end at or before the start, gives an empty view. The length is also
    // cut to what remains of the text. The view only points into the cursor's text, so it must not
    // outlive it.
    if (!a.iterator().isValid() || b.position() <= a.position()) return {};
    const std::uint32_t length = std::min(b.position() - a.position(), a.iterator().restLength());
    return std::u16string_view(a.iterator().text(), length);
}

// The high hex digit is the family (1 comma, 2 ideographic comma) and the low one the width (1
// half, 2 full), so ， gives 0x12. decimalCodeOf follows the same scheme, and NumeralConverter
// tests these bits.
std::uint8_t separatorCodeOf(char16_t c) {
    switch (c) {
        case u',':
            return 0x11;
        case u'，':
            return 0x12;
        case u'､':
            return 0x21;
        case u'、':
            return 0x22;
        default:
            return 0;
    }
}

std::uint8_t decimalCodeOf(char16_t c) {
    switch (c) {
        case u'.':
            return 0x11;
        case u'．':
            return 0x12;
        case u'･':
            return 0x21;
        case u'・':
            return 0x22;
        default:
            return 0;
    }
}

}  // namespace

// Rebuilds the flags from the characters between start_ and end_. hasSeparator, leadingZero and
// unitAfterDigits are not cleared here, so values set earlier survive. decimalSet_ must already be
// chosen, because it decides which characters count as decimal points.
void NumberAnalizer::computeAttributes(bool detailed) {
    NumeralAttributes& a = attributes_;
    a.hasDaijiForm = a.isKanjiForm = a.hasLargeUnit = a.hasSmallUnit = 0;
    a.hasHalfwidthDigit = a.hasFullwidthDigit = a.hasHalfwidthMark = a.hasFullwidthMark = 0;
    a.hasDecimalPoint = a.bareUnit = a.tensPair = a.startsWithUnit = 0;

    const std::u16string_view text = spanOf(start_, end_);
    for (const char16_t c : text) {
        if (!a.hasHalfwidthDigit && isHalfwidthDigit(c)) {
            a.hasHalfwidthDigit = 1;
            continue;
        }
        if (!a.hasFullwidthDigit && isFullwidthDigit(c)) {
            a.hasFullwidthDigit = 1;
            continue;
        }
        bool markTests = false;
        if (!a.hasSeparator && inSet(GroupSeparators, c)) {
            a.hasSeparator = 1;
            a.separatorChar = c;
            markTests = true;
        }
        // A character just taken as the separator is not tried as a decimal point, but it still
        // reaches the width tests: ， sets both hasSeparator and hasFullwidthMark.
        if (!markTests && !a.hasDecimalPoint && inSet(decimalSet_, c)) {
            a.hasDecimalPoint = 1;
            a.decimalChar = c;
        }
        if (!a.hasFullwidthMark && inSet(FullwidthMarks, c)) {
            a.hasFullwidthMark = 1;
            continue;
        }
        if (!a.hasHalfwidthMark && inSet(HalfwidthMarks, c)) {
            a.hasHalfwidthMark = 1;
            continue;
        }
        if (isSmallUnit(c)) a.hasSmallUnit = 1;
        if (isLargeUnit(c)) a.hasLargeUnit = 1;
    }

    // Kanji and formal writing are judged only when no Arabic digit was found, ignoring separators
    // and decimal points. 四百 uses only characters that both writings share, so both flags become
    // 1; 弐百 sets hasDaijiForm alone.
    if (!a.hasHalfwidthDigit && !a.hasFullwidthDigit) {
        auto allIn = [&](std::u16string_view set) {
            for (const char16_t c : text) {
                if (!inSet(GroupSeparators, c) && !inSet(decimalSet_, c) && !inSet(set, c)) return false;
            }
            return true;
        };
        a.isKanjiForm = allIn(KanjiNumeralChars) ? 1 : 0;
        bool daiji = false;
        for (const char16_t c : text) daiji = daiji || inSet(DaijiOnlyChars, c);
        a.hasDaijiForm = (daiji || allIn(SharedNumeralChars)) ? 1 : 0;
    }

    const std::u16string_view integer = spanOf(start_, integerEnd_);
    if (a.hasSmallUnit) {
        bool afterDigit = false;
        // A small unit is bare when no digit stands directly before it, as 十 in 十五 or 百 in 二千百,
        // where 千 has reset afterDigit.
        for (const char16_t c : integer) {
            if (isSmallUnit(c) && !afterDigit) {
                a.bareUnit = 1;
                break;
            }
            afterDigit = isKanjiDigit(c) || isArabicDigit(c);
        }
    }
    // Only the second character is tested, so 百十 counts as well as 二十.
    a.tensPair = integer.size() == 2 && (integer[1] == u'拾' || integer[1] == u'十') ? 1 : 0;
    a.startsWithUnit = isSmallUnit(start_.current()) ? 1 : 0;
    if (detailed) computeNotationStyle();
}

// Relies on the flags and mark characters that computeAttributes has just set. The three layout
// tests are independent and may set several bits: 1234 fits styles 1 and 4 and gets mask 5, while
// 5万 fits 1 and 2 and gets 3.
void NumberAnalizer::computeNotationStyle() {
    NumeralAttributes& a = attributes_;
    // 0x43 and 0x33 mean that the mark is absent. The converter recognises a missing separator by
    // bit 0x40; 0x33 contains all four decimal codes, so asking for a point family then yields
    // both widths.
    a.separatorCode = a.hasSeparator ? separatorCodeOf(a.separatorChar) : 0x43;
    a.decimalCode = a.hasDecimalPoint ? decimalCodeOf(a.decimalChar) : 0x33;
    a.styleMask = 0;
    const std::int32_t highest = highestNonzeroExponent(parts_.integerDigits);
    // From here on hasLargeUnit is no longer literal: 三百, with highest exponent 2, gets it without
    // any 万. The converter's layout choice and hasAttributes both see this value.
    if (highest <= 3 && a.hasSmallUnit) a.hasLargeUnit = 1;
    // Each walk below starts at start_ with its own cursor and sets its bit only if it stops
    // exactly here, so a partial match does not count.
    const std::uint32_t target = integerEnd_.position();

    // Style 1: digit groups joined by large units (the first group 1-4 digits, later ones exactly four).
    {
        NumeralCursor c = start_;
        std::size_t unit = 0;
        bool first = true;
        bool applies = true;
        for (;;) {
            // A four-digit group may itself hold a separator, as in 1,234万. This is tried on a
            // copy, so that c stays put for the plain reading when it fails.
            NumeralCursor group = c;
            bool read = false;
            if (isDigit(group)) {
                group.forward();
                if (group.usable() && acceptGroupSeparator(group.current())) {
                    group.forward();
                    read = takeExactly(group, 3);
                }
            }
            if (read) {
                c = group;
            } else if (!(first ? takeUpTo(c, 4) : takeExactly(c, 4))) {
                // Running out of digits is an error only for the first group. After a unit the
                // walk may simply end, as in 1億; for 1万23 the cursor stays behind 万 and the
                // position test rejects the style.
                applies = !first;
                break;
            }
            first = false;
            if (!takeLargeUnit(c, unit)) break;
        }
        if (applies && c.position() == target) a.styleMask |= 1;
    }

    // Style 2: digits with unit words (二千三百四十五, 5千3百万, 三億五千万, 十五).
    {
        NumeralCursor c = start_;
        std::size_t largeIndex = 0;
        bool anyGroup = false;
        for (;;) {
            bool took = false;
            std::size_t smallIndex = 0;
            for (;;) {
                // The digit is optional, which lets 十五 through, and at most one is taken before
                // each unit, so 12万 stops after the 1.
                if (isDigit(c)) {
                    c.forward();
                    took = true;
                }
                // The search starts behind the last matched entry, so within one group a small
                // unit can neither repeat nor go back to an earlier entry.
                std::size_t k = smallIndex;
                while (k < smallUnits_.size() && !inSet(smallUnits_[k], c.current())) ++k;
                if (k >= smallUnits_.size()) break;
                c.forward();
                took = true;
                smallIndex = k + 1;
            }
            if (!took) break;
            anyGroup = true;
            if (!takeLargeUnit(c, largeIndex)) break;
        }
        if (anyGroup && c.position() == target) a.styleMask |= 2;
    }

    // Style 4: plain or separated digits.
    {
        NumeralCursor c = start_;
        takeExactly(c, -1);
        if (c.position() == target) {
            a.styleMask |= 4;
        } else {
            // The plain run stopped early, perhaps at a separator, so the separated reading starts
            // again from start_.
            NumeralCursor s = start_;
            if (takeSeparatedRun(s) && s.position() == target) a.styleMask |= 4;
        }
    }

    // Below 1000 both family bits are added. A missing separator then becomes 0x73, which contains
    // all four separator codes, so the converter offers both widths of a requested family instead
    // of choosing by notation.
    if (highest < 3) a.separatorCode |= 0x30;

    // The first digit or small unit of the integer part decides, and 7 remains if there is none.
    // Characters shared by both writings count as 5, so 四百 gives 5 but 二百 gives 6.
    a.notationKind = 7;
    for (const char16_t c : spanOf(start_, integerEnd_)) {
        if (isHalfwidthDigit(c)) {
            a.notationKind = 2;
            break;
        }
        if (isFullwidthDigit(c)) {
            a.notationKind = 3;
            break;
        }
        if (isKanjiDigit(c) || isSmallUnit(c)) {
            if (inSet(DaijiOnlyChars, c) || inSet(SharedNumeralChars, c)) {
                a.notationKind = 5;
                break;
            }
            if (inSet(KanjiNumeralChars, c)) {
                a.notationKind = 6;
                break;
            }
        }
    }
}

bool NumberAnalizer::hasAttributes(std::int32_t leadingZero, std::int32_t largeUnit, std::int32_t smallUnit,
                                   std::int32_t separator, std::int32_t decimalPoint,
                                   std::int32_t unitAfterDigits) const {
    auto matches = [](std::int32_t wanted, bool actual) { return wanted < 0 || (wanted != 0) == actual; };
    const NumeralAttributes& a = attributes_;
    return matches(leadingZero, a.leadingZero != 0) && matches(largeUnit, a.hasLargeUnit != 0) &&
           matches(smallUnit, a.hasSmallUnit != 0) && matches(separator, a.hasSeparator != 0) &&
           matches(decimalPoint, a.hasDecimalPoint != 0) && matches(unitAfterDigits, a.unitAfterDigits != 0);
}

}  // namespace zmprf
