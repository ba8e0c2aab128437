// The numeral analyser: finds one numeral in running Japanese text (Arabic digits in either width, kanji and
// formal numerals, unit words, separators and decimal points, and mixtures such as 5千万 or 1億2345万),
// decides where it begins and ends, holds its value digit by digit and says how it is written.
//
// Recognition tries four readings at the same place and keeps the longest: digit groups with large units
// (1億2345万6789), separated groups with large units (1,234万), kanji positional groups (二千三百四十五), and a
// plain or separated digit run (1,234,567). A numeral whose extent would depend on the scan's step limit is
// refused as a whole rather than cut in the middle of its value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dicstore/prf_numeral_detail.h"
#include "engine/rules/notation/numeral/numeral_chars.h"
#include "engine/rules/notation/numeral/numeral_cursor.h"
#include "engine/rules/notation/numeral/numeral_digits.h"

namespace zmprf {

class NumberAnalizer {
public:
    NumberAnalizer();
    virtual ~NumberAnalizer() = default;
    // The analyser may hold cursors into a text of its own; it is not copied.
    NumberAnalizer(const NumberAnalizer&) = delete;
    NumberAnalizer& operator=(const NumberAnalizer&) = delete;

    // Recognises the numeral at or after the cursor. detailed adds the middle dots to the decimal points of
    // Arabic numerals and fills the notation style. False when no numeral starts before the cursor becomes
    // unusable, or when the numeral runs into the step limit.
    bool analyze(NumeralCursor from, bool detailed);
    // The numeral that begins exactly at index of text: its length in UTF-16 units (0 when none) and, in
    // normalized, its digits in ASCII with "." and the fraction when it has a decimal point. The analyser
    // keeps its own copy of the text, so text need not outlive the call.
    std::int32_t analyzeText(const std::u16string& text, std::uint32_t index, std::u16string& normalized);

    // first on the numeral's first character, last on its last.
    void getNumeralRange(CharIterator& first, CharIterator& last) const;
    void getNumeralRange(NumeralCursor& first, NumeralCursor& last) const;
    // Copies the range into the parts and rebuilds both digit maps; false (nothing changed) when empty.
    bool commitMatch();
    // Shortens the recognised numeral by n characters from its end (to cut it back to a morpheme boundary).
    void compareSpan(std::int32_t n);
    void selectKanjiDigits();

    // Recomputes the attributes from the last recognised numeral's text.
    void computeAttributes(bool detailed);
    // Style, notation kind and the separator and decimal codes (needs the digit maps).
    void computeNotationStyle();
    // True when every argument that is 0 or more equals the attribute as a truth value (the sixth tests
    // unitAfterDigits); negative arguments are not tested.
    bool hasAttributes(std::int32_t leadingZero, std::int32_t largeUnit, std::int32_t smallUnit, std::int32_t separator,
                       std::int32_t decimalPoint, std::int32_t unitAfterDigits) const;
    // Whether a unit word between first and last (both included) stands out of order (百千, 十十, 万億).
    bool hasUnitOrderError(const CharIterator& first, const CharIterator& last) const;

    const NumeralParts& parts() const { return parts_; }
    const DigitMap& integerDigits() const { return parts_.integerDigits; }
    const DigitMap& fractionDigits() const { return parts_.fractionDigits; }
    const NumeralAttributes& attributes() const { return attributes_; }
    const NumeralCursor& start() const { return start_; }
    const NumeralCursor& integerEnd() const { return integerEnd_; }
    const NumeralCursor& fractionStart() const { return fractionStart_; }
    const NumeralCursor& end() const { return end_; }
    const std::vector<std::u16string>& smallUnits() const { return smallUnits_; }
    const std::vector<std::u16string>& largeUnits() const { return largeUnits_; }

protected:
    // Cursor helpers over the current digit set.
    bool isDigit(const NumeralCursor& c) const { return isDigitChar(c.current()); }
    bool isZero(const NumeralCursor& c) const {
        const char16_t u = c.current();
        return isDigitChar(u) && numeral::isZeroChar(u);
    }
    // In the current digit set (digitSet_, which digitKind_ names).
    bool isDigitChar(char16_t u) const {
        switch (digitKind_) {
            case DigitKind::Arabic:
                return numeral::isArabicDigit(u);
            case DigitKind::Kanji:
                return numeral::isKanjiDigit(u);
            default:
                return false;
        }
    }
    std::int32_t skipZeros(NumeralCursor& c) const;
    // Exactly n digits (n < 0: no limit); on shortfall the cursor goes back and the answer is false.
    bool takeExactly(NumeralCursor& c, std::int32_t n) const;
    // One to n digits; false (cursor back) when none.
    bool takeUpTo(NumeralCursor& c, std::int32_t n) const;
    bool takeRun(NumeralCursor& c) const;
    // A separator by the one-separator rule: only separatorChar once it is set; the first one met is kept.
    bool acceptGroupSeparator(char16_t c);
    // One to three digits and then blocks of a separator and exactly three digits, each block not followed
    // by a digit; false when no block was completed.
    bool takeSeparatedRun(NumeralCursor& c);
    // Steps over a large unit of an entry from index on; index moves behind the entry.
    bool takeLargeUnit(NumeralCursor& c, std::size_t& index) const;
    void resetState(const NumeralCursor& from);

    NumeralParts parts_;
    std::vector<std::u16string> smallUnits_;
    std::vector<std::u16string> largeUnits_;
    std::u16string_view digitSet_;
    enum class DigitKind : std::uint8_t { None, Kanji, Arabic };
    DigitKind digitKind_ = DigitKind::None;  // which set digitSet_ is: set together with it
    std::u16string_view decimalSet_;
    NumeralAttributes attributes_;
    NumeralCursor start_, integerEnd_, fractionStart_, end_;

private:
    bool recognise(NumeralCursor from, bool detailed);
    bool readLargeGroups(NumeralCursor c, NumeralCursor& out) const;
    bool readSeparatedGroups(NumeralCursor c, NumeralCursor& out);
    bool readKanjiGroups(NumeralCursor c, NumeralCursor& out) const;
    bool readDigitRun(NumeralCursor c, NumeralCursor& out);
    std::int32_t thousandsLevel(NumeralCursor& c) const;
    std::int32_t hundredsLevel(NumeralCursor& c) const;
    std::int32_t tensLevel(NumeralCursor& c) const;

    std::u16string ownText_;  // the text analyzeText works on
};

}  // namespace zmprf
