/*
 * Recognises a numeral at or after a cursor and turns it into digit maps. recognise tries four
 * readings of the integer part from the same start, keeps the longest, adds a fraction and lets
 * commitMatch build the digits; analyze wraps it with a check against the step limit. The readings
 * share digitSet_, digitKind_ and attributes_, so resetState and the choice of notation must come
 * before them. start_, integerEnd_, fractionStart_ and end_ hold the result, with each end one
 * past its last character.
 */
#include "engine/rules/notation/numeral/number_analyzer.h"

#include "engine/foundation/exception.h"
#include "engine/rules/notation/numeral/numeral_chars.h"

namespace zmprf {

using namespace numeral;

namespace {

// Steps beyond the limit with which a numeral near the limit is scanned again: more than the longest look
// ahead of a reading (a separator and three digits, then the test for a following digit).
constexpr std::int32_t kLimitProbe = 8;

std::int32_t lengthBetween(const NumeralCursor& a, const NumeralCursor& b) {
    return static_cast<std::int32_t>(b.position()) - static_cast<std::int32_t>(a.position());
}

}  // namespace

// The entries run from the largest unit to the smallest and each string holds the variants of one
// unit. Code below uses the position as a rank, so the order must not change.
NumberAnalizer::NumberAnalizer() : smallUnits_{u"千", u"百", u"十拾"}, largeUnits_{u"兆", u"億", u"万萬"} {}

// ---- cursor helpers ----

std::int32_t NumberAnalizer::skipZeros(NumeralCursor& c) const {
    std::int32_t n = 0;
    while (isZero(c)) {
        c.forward();
        ++n;
    }
    return n;
}

// A negative n takes as many digits as there are, even none, and succeeds. Otherwise c moves only
// if all n digits are present. A further digit may follow, so callers that need a closed group
// test for it themselves.
bool NumberAnalizer::takeExactly(NumeralCursor& c, std::int32_t n) const {
    NumeralCursor at = c;
    std::int32_t taken = 0;
    while ((n < 0 || taken < n) && isDigit(at)) {
        at.forward();
        ++taken;
    }
    if (n >= 0 && taken < n) return false;
    c = at;
    return true;
}

bool NumberAnalizer::takeUpTo(NumeralCursor& c, std::int32_t n) const {
    std::int32_t taken = 0;
    while (taken < n && isDigit(c)) {
        c.forward();
        ++taken;
    }
    return taken > 0;
}

bool NumberAnalizer::takeRun(NumeralCursor& c) const {
    if (!isDigit(c)) return false;
    while (isDigit(c)) c.forward();
    return true;
}

bool NumberAnalizer::acceptGroupSeparator(char16_t c) {
    if (attributes_.separatorChar != 0) return c == attributes_.separatorChar;
    if (!inSet(GroupSeparators, c)) return false;
    // The first separator is kept for the whole numeral, and readings that run later compare
    // against the same character.
    attributes_.separatorChar = c;
    return true;
}

// Needs at least one separator with exactly three digits after it, and c moves only then.
// 12,345,678 is taken whole, 1,234,56 ends after 1,234, and 12,3456 is refused because its group
// is followed by another digit.
bool NumberAnalizer::takeSeparatedRun(NumeralCursor& c) {
    NumeralCursor at = c;
    if (!takeUpTo(at, 3)) return false;
    bool block = false;
    for (;;) {
        NumeralCursor next = at;
        if (!next.usable() || !acceptGroupSeparator(next.current())) break;
        next.forward();
        if (!takeExactly(next, 3) || isDigit(next)) break;
        at = next;
        block = true;
    }
    if (!block) return false;
    c = at;
    return true;
}

bool NumberAnalizer::takeLargeUnit(NumeralCursor& c, std::size_t& index) const {
    const char16_t ch = c.current();
    for (std::size_t k = index; k < largeUnits_.size(); ++k) {
        if (inSet(largeUnits_[k], ch)) {
            c.forward();
            // Only smaller units are accepted from here on. After 万 index is 3, the size of the
            // table, so in 3万5億 the 億 is not taken and the reading ends after 5.
            index = k + 1;
            return true;
        }
    }
    return false;
}

void NumberAnalizer::selectKanjiDigits() {
    digitSet_ = KanjiDigits;
    digitKind_ = DigitKind::Kanji;
    decimalSet_ = DecimalPointsWide;
}

void NumberAnalizer::resetState(const NumeralCursor& from) {
    start_ = integerEnd_ = fractionStart_ = end_ = from;
    digitSet_ = {};
    digitKind_ = DigitKind::None;
    decimalSet_ = {};
    attributes_ = NumeralAttributes();
    parts_.integerDigits.clear();
    parts_.fractionDigits.clear();
    parts_.intBegin = parts_.intEnd = parts_.fracBegin = parts_.fracEnd = from;
}

// ---- the four readings ----

bool NumberAnalizer::readLargeGroups(NumeralCursor c, NumeralCursor& out) const {
    bool any = false;
    std::size_t unit = 0;
    for (;;) {
        // Leading zeros do not count towards the four digits of a group. A plain 12345 ends after
        // 4 here, and the longer digit run wins in recognise.
        const std::int32_t zeros = skipZeros(c);
        const bool digits = takeUpTo(c, 4);
        if (zeros == 0 && !digits) break;
        any = true;
        out = c;
        if (!takeLargeUnit(c, unit)) break;
        out = c;
    }
    return any;
}

bool NumberAnalizer::readSeparatedGroups(NumeralCursor c, NumeralCursor& out) {
    bool any = false;
    std::size_t unit = 0;
    for (;;) {
        // One digit, a separator and three digits not followed by a digit (1,234), else one to three digits.
        NumeralCursor group = c;
        bool separated = false;
        if (isDigit(group)) {
            group.forward();
            if (group.usable() && acceptGroupSeparator(group.current())) {
                group.forward();
                separated = takeExactly(group, 3) && !isDigit(group);
            }
        }
        if (separated) {
            c = group;
        } else if (!takeUpTo(c, 3)) {
            break;
        }
        any = true;
        out = c;
        if (!takeLargeUnit(c, unit)) break;
        out = c;
    }
    return any;
}

// Returns how many characters were consumed, not a value, so that two ways of reading can be
// compared by length. 二十五 gives 2 for 二十 and 1 for 五, so 3. For 25 the unit reading takes one
// digit, and the plain two-digit reading wins with 2. When nothing fits, the result is 0 and c is
// back where it began.
std::int32_t NumberAnalizer::tensLevel(NumeralCursor& c) const {
    const NumeralCursor begin = c;
    const std::int32_t zeros = skipZeros(c);
    const NumeralCursor p = c;
    std::int32_t digit = 0;
    if (isDigit(c)) {
        c.forward();
        digit = 1;
    }
    std::int32_t ten = 0;
    if (c.current() == u'十' || c.current() == u'拾') {
        c.forward();
        ten = digit + 1;
    } else {
        c = p;
    }
    std::int32_t ones = skipZeros(c);
    if (isDigit(c)) {
        c.forward();
        ++ones;
    }
    const std::int32_t total = zeros + ten + ones;
    NumeralCursor plain = p;
    if (takeExactly(plain, 2) && zeros + 2 > total) {
        c = plain;
        return zeros + 2;
    }
    if (total > 0) return total;
    c = begin;
    return 0;
}

// Same scheme one place higher: an optional digit with 百, then tensLevel for the rest. 三百二十五 gives
// 2 + 3 = 5, while 325 gives 2 through tensLevel and 3 as plain digits, so the plain reading is
// kept.
std::int32_t NumberAnalizer::hundredsLevel(NumeralCursor& c) const {
    const NumeralCursor begin = c;
    const std::int32_t zeros = skipZeros(c);
    const NumeralCursor p = c;
    std::int32_t digit = 0;
    if (isDigit(c)) {
        c.forward();
        digit = 1;
    }
    std::int32_t hundred = 0;
    if (c.current() == u'百') {
        c.forward();
        hundred = digit + 1;
    } else {
        // Without the unit, the digit is handed back for the lower level to read.
        c = p;
    }
    const std::int32_t tens = tensLevel(c);
    const NumeralCursor q = c;
    const std::int32_t total = zeros + hundred + tens;
    NumeralCursor plain = p;
    if (takeExactly(plain, 3) && zeros + 3 > total) {
        c = plain;
        return zeros + 3;
    }
    if (total > 0) {
        c = q;
        return total;
    }
    c = begin;
    return 0;
}

// Top of the chain: it calls hundredsLevel, which calls tensLevel. 千二百 gives 1 + 2 = 3, and 1234
// is taken as four plain digits because hundredsLevel covers only three.
std::int32_t NumberAnalizer::thousandsLevel(NumeralCursor& c) const {
    const NumeralCursor begin = c;
    const std::int32_t zeros = skipZeros(c);
    const NumeralCursor p = c;
    std::int32_t digit = 0;
    if (isDigit(c)) {
        c.forward();
        digit = 1;
    }
    std::int32_t thousand = 0;
    if (c.current() == u'千') {
        c.forward();
        thousand = digit + 1;
    } else {
        c = p;
    }
    const std::int32_t hundreds = hundredsLevel(c);
    const NumeralCursor q = c;
    const std::int32_t total = zeros + thousand + hundreds;
    NumeralCursor plain = p;
    if (takeExactly(plain, 4) && zeros + 4 > total) {
        c = plain;
        return zeros + 4;
    }
    if (total > 0) {
        c = q;
        return total;
    }
    c = begin;
    return 0;
}

bool NumberAnalizer::readKanjiGroups(NumeralCursor c, NumeralCursor& out) const {
    bool any = false;
    std::size_t unit = 0;
    for (;;) {
        // A length of 0 means nothing was consumed, which ends the loop; out still holds the end
        // of the last complete step.
        if (thousandsLevel(c) == 0) break;
        any = true;
        out = c;
        if (!takeLargeUnit(c, unit)) break;
        out = c;
    }
    return any;
}

bool NumberAnalizer::readDigitRun(NumeralCursor c, NumeralCursor& out) {
    const NumeralCursor begin = c;
    // The separated form goes first, since a plain run would stop at the first separator.
    if (!takeSeparatedRun(c) && !takeRun(c)) return false;
    const char16_t next = c.current();
    if (isSmallUnit(next) || isLargeUnit(next)) {
        const bool arabic = digitKind_ == DigitKind::Arabic;
        // One unit after the run is always consumed, but recorded only for Arabic digits or a run
        // of two or more characters: 5万 and 二五万 set unitAfterDigits, 三万 does not.
        if (lengthBetween(begin, c) >= 2 || arabic) attributes_.unitAfterDigits = next;
        c.forward();
    }
    out = c;
    return true;
}

// ---- recognition ----

bool NumberAnalizer::recognise(NumeralCursor from, bool detailed) {
    resetState(from);
    // A numeral starts with a digit or a small unit (a large unit such as 万 cannot begin one).
    for (;;) {
        const char16_t c = start_.current();
        if (isArabicDigit(c) || isKanjiDigit(c) || isSmallUnit(c)) break;
        if (!start_.usable()) return false;
        start_.forward();
    }
    // The first digit decides the notation: 十5 is read with Arabic digits, 十五 with kanji digits.
    selectKanjiDigits();
    // Kanji is the starting choice and stays if no digit is found, as for a lone 十.
    for (NumeralCursor look = start_; look.usable(); look.forward()) {
        const char16_t c = look.current();
        if (isArabicDigit(c)) {
            digitSet_ = ArabicDigits;
            digitKind_ = DigitKind::Arabic;
            decimalSet_ = detailed ? DecimalPointsWide : DecimalPoints;
            break;
        }
        if (isKanjiDigit(c)) break;
    }

    NumeralCursor ends[4];
    // A braced list is evaluated from left to right. The order matters because the second and
    // fourth readings can both set separatorChar.
    const bool ok[4] = {readLargeGroups(start_, ends[0]), readSeparatedGroups(start_, ends[1]),
                        readKanjiGroups(start_, ends[2]), readDigitRun(start_, ends[3])};
    int chosen = -1;
    std::int32_t best = -1;
    for (int i = 0; i < 4; ++i) {
        if (!ok[i]) continue;
        const std::int32_t length = lengthBetween(start_, ends[i]);
        // The longest reading wins and ties go to the earlier one, except that the digit run takes
        // every tie. For 25万 both the first and the last reading cover 3 characters, so the digit
        // run is chosen and its unitAfterDigits survives.
        if (chosen < 0 || length > best || (i == 3 && length == best)) {
            chosen = i;
            best = length;
        }
    }
    if (chosen < 0) return false;
    integerEnd_ = ends[chosen];
    // The digit run may have recorded a unit before losing. In 25万3千 it covers 3 characters, but
    // the kanji grouping covers all 5, so the note no longer applies.
    if (chosen != 3) attributes_.unitAfterDigits = 0;

    fractionStart_ = end_ = integerEnd_;
    // A decimal point counts only with a digit after it. For 3.5 fractionStart_ stands on 5 and
    // end_ after it; otherwise the two stay equal, which is how getNumeralRange recognises a
    // numeral without a fraction.
    if ((ok[0] || ok[1] || ok[2]) && inSet(decimalSet_, integerEnd_.current())) {
        NumeralCursor fraction = integerEnd_;
        fraction.forward();
        NumeralCursor digits = fraction;
        if (takeRun(digits)) {
            fractionStart_ = fraction;
            end_ = digits;
        }
    }

    if (!(start_ == integerEnd_)) commitMatch();
    computeAttributes(detailed);
    // Looks at the first character only, so a lone zero and a number such as 0.5 set it too.
    attributes_.leadingZero = inSet(ZeroChars, start_.current()) ? 1 : 0;
    return true;
}

bool NumberAnalizer::analyze(NumeralCursor from, bool detailed) {
    if (!recognise(from, detailed)) return false;
    // With a limit of 100, a numeral ending at count 91 is accepted at once, since 99 is below
    // 100; one ending at 92 is scanned again with a limit of 108.
    if (end_.count() + kLimitProbe < from.stepLimit()) return true;
    // The numeral reaches near the step limit: when more room would change where it ends, the limit cut
    // it, and a cut numeral is refused rather than reported with part of its value.
    const std::uint32_t endPosition = end_.position();
    NumeralCursor wider = from;
    wider.setStepLimit(from.stepLimit() + kLimitProbe);
    const bool same = recognise(wider, detailed) && end_.position() == endPosition;
    // The wider pass replaced all results, so the original pass is repeated to leave the state
    // that belongs to the caller's limit.
    if (same && recognise(from, detailed)) return true;
    resetState(from);
    return false;
}

std::int32_t NumberAnalizer::analyzeText(const std::u16string& text, std::uint32_t index, std::u16string& normalized) {
    normalized.clear();
    // The analysis runs on a member copy because start_ and the other cursors remain in the object
    // after this call returns.
    ownText_ = text;
    if (!analyze(NumeralCursor(CharIterator(0, ownText_, index)), true)) return 0;
    CharIterator first, last;
    getNumeralRange(first, last);
    const ElementRange a = first.range();
    const ElementRange b = last.range();
    if (a.position >= b.position + b.length) {
        throw Exception("zmprf::getRange", 3, u"文要素反復子の起点と終点の関係が不正");
    }
    // The analyser may have skipped ahead to a later numeral; only one that starts exactly at
    // index counts. For 3.5個 at index 0 the result is 3, the length in UTF-16 units.
    if (a.position != index) return 0;
    normalized = digitsToText(parts_.integerDigits);
    if (attributes_.hasDecimalPoint) normalized += u"." + digitsToText(parts_.fractionDigits);
    return static_cast<std::int32_t>(b.position + b.length - a.position);
}

void NumberAnalizer::getNumeralRange(NumeralCursor& first, NumeralCursor& last) const {
    first = start_;
    last = fractionStart_ == end_ ? integerEnd_ : end_;
    // The stored ends are one past the numeral, whereas callers receive the last character itself.
    last.backward(1);
}

void NumberAnalizer::getNumeralRange(CharIterator& first, CharIterator& last) const {
    NumeralCursor a, b;
    getNumeralRange(a, b);
    first = a.iterator();
    last = b.iterator();
}

// Copies the cursors into parts_ before the digit maps are built from them. An empty integer part
// is refused and leaves parts_ as it was.
bool NumberAnalizer::commitMatch() {
    if (start_ == integerEnd_) return false;
    parts_.intBegin = start_;
    parts_.intEnd = integerEnd_;
    parts_.fracBegin = fractionStart_;
    parts_.fracEnd = end_;
    parts_.buildIntegerDigits();
    parts_.buildFractionDigits();
    return true;
}

// Shortens the numeral by n characters from its end, doing nothing if it has fewer. Only the
// cursors move; parts_ keeps the old digits until commitMatch runs again.
void NumberAnalizer::compareSpan(std::int32_t n) {
    if (n <= 0) return;
    const std::int32_t integer = lengthBetween(start_, integerEnd_);
    const std::int32_t fraction = lengthBetween(integerEnd_, end_);
    auto dropFraction = [this] { fractionStart_ = end_ = integerEnd_; };
    if (fraction == 0) {
        if (integer >= n) {
            integerEnd_.backward(n);
            dropFraction();
        }
        return;
    }
    if (integer + fraction < n) return;
    // The fraction length includes the point, so 3.14 has 3. Cutting 2 would leave a bare point
    // and cutting 3 removes it exactly, so both drop the fraction; cutting 1 leaves 3.1. For
    // 12.34, cutting 4 removes the fraction and one integer digit.
    if (fraction - n == 1 || fraction == n) {
        dropFraction();
    } else if (fraction > n + 1) {
        end_.backward(n);
    } else if (n > fraction) {
        integerEnd_.backward(n - fraction);
        dropFraction();
    }
}

// True when a unit repeats or is followed by a larger one of its own kind, as in 百千 or 五万三億. The
// end of the span is inclusive, and reaching it without such a unit gives false.
bool NumberAnalizer::hasUnitOrderError(const CharIterator& first, const CharIterator& last) const {
    std::size_t small = 0, large = 0;
    const ElementRange stop = last.range();
    for (CharIterator it = first;;) {
        if (!it.isValid()) return false;
        const ElementRange here = it.range();
        if (!(here.position < stop.position || (here.position == stop.position && here.length <= stop.length))) {
            return false;
        }
        const char16_t c = *it.text();
        if (inSet(SmallUnits, c) || inSet(LargeUnits, c)) {
            const bool isSmall = inSet(SmallUnits, c);
            const std::vector<std::u16string>& entries = isSmall ? smallUnits_ : largeUnits_;
            std::size_t& index = isSmall ? small : large;
            std::size_t k = index;
            while (k < entries.size() && entries[k].find(c) == std::u16string::npos) ++k;
            if (k >= entries.size()) return true;
            index = k + 1;
            // Small units start over after each large one, so 三千万五千 is in order although 千 occurs
            // twice.
            if (!isSmall) small = 0;
        }
        it.forward(1);
    }
}

}  // namespace zmprf
