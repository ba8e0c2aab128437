/*
 * Finds the extent of a numeral without judging its form. scan skips to the first digit or unit,
 * scanInteger extends the integer part, and a fraction is added if a digit follows the point.
 * analyze repeats the scan with a larger step limit when the numeral ends close to the limit. The
 * results stay in the cursors and attributes inherited from NumberAnalizer.
 */
#include "engine/rules/notation/numeral/lenient_numeral_scanner.h"

#include <algorithm>

#include "engine/rules/notation/numeral/numeral_chars.h"

namespace zmprf {

using namespace numeral;

namespace {

constexpr std::int32_t kLimitProbe = 8;

bool isAnyDigit(char16_t c) { return isArabicDigit(c) || isKanjiDigit(c); }
bool isAnyUnit(char16_t c) { return isSmallUnit(c) || isLargeUnit(c); }

}  // namespace

bool NumberAnalizerForSuusiAyamari::acceptSeparator(char16_t c) {
    if (attributes_.separatorChar != 0) return c == attributes_.separatorChar;
    if (c == 0 || std::find(allowedSeparators.begin(), allowedSeparators.end(), c) == allowedSeparators.end()) {
        return false;
    }
    attributes_.separatorChar = c;
    return true;
}

// Alternates between a run of digits and separators and a single unit, until neither fits. The
// first separator met fixes separatorChar for the rest of the numeral, so a different one ends it.
// io ends one past the last accepted character.
bool NumberAnalizerForSuusiAyamari::scanInteger(const NumeralCursor& from, NumeralCursor& io) {
    io = from;
    attributes_.separatorChar = 0;
    if (!isAnyDigit(io.current()) && !isAnyUnit(io.current())) return false;
    io.forward();
    for (;;) {
        // last trails io by one step, so a separator that closes the run can be given back: in
        // 12,個 the numeral ends after 2.
        NumeralCursor last = io;
        while (io.usable()) {
            const char16_t c = io.current();
            const bool take =
                isAnyDigit(c) ||
                (attributes_.separatorChar == 0 && c != 0 &&
                 std::find(allowedSeparators.begin(), allowedSeparators.end(), c) != allowedSeparators.end()) ||
                (attributes_.separatorChar != 0 && c == attributes_.separatorChar);
            if (!take) break;
            if (!isAnyDigit(c) && attributes_.separatorChar == 0) attributes_.separatorChar = c;
            last = io;
            io.forward();
        }
        // A trailing separator is not part of the numeral.
        if (acceptSeparator(last.current())) io = last;
        if (!io.usable()) return true;
        if (!isAnyUnit(io.current())) return true;
        io.forward();
        if (!io.usable()) return true;
    }
}

bool NumberAnalizerForSuusiAyamari::scan(NumeralCursor from) {
    resetState(from);
    selectKanjiDigits();
    for (;;) {
        const char16_t c = start_.current();
        if (isAnyDigit(c) || isAnyUnit(c)) break;
        if (!start_.usable()) return false;
        start_.forward();
    }
    if (!scanInteger(start_, integerEnd_)) return false;
    fractionStart_ = end_ = integerEnd_;
    const char16_t point = integerEnd_.current();
    if (inSet(DecimalPointsWide, point) || inSet(DecimalPoints, point)) {
        end_.forward();
        bool digits = false;
        while (isAnyDigit(end_.current())) {
            end_.forward();
            digits = true;
        }
        // A point without a digit after it is not part of the numeral, so the block below moves
        // end_ back in front of it.
        if (digits) {
            attributes_.hasDecimalPoint = 1;
            attributes_.decimalChar = point;
            return true;
        }
        attributes_.decimalChar = 0;
        attributes_.hasDecimalPoint = 0;
        fractionStart_ = end_ = integerEnd_;
    }
    return true;
}

bool NumberAnalizerForSuusiAyamari::analyze(NumeralCursor from) {
    if (!scan(from)) return false;
    // Well clear of the limit, the first scan stands and no repeat is needed.
    if (end_.count() + kLimitProbe < from.stepLimit()) return true;
    const std::uint32_t endPosition = end_.position();
    NumeralCursor wider = from;
    wider.setStepLimit(from.stepLimit() + kLimitProbe);
    const bool same = scan(wider) && end_.position() == endPosition;
    // The wider scan overwrote the cursors and attributes, so the scan with the caller's limit
    // runs again to restore them. The order matters: the comparison must be finished first.
    if (same && scan(from)) return true;
    resetState(from);
    return false;
}

}  // namespace zmprf
