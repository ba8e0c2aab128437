// The numeral-notation rule "数詞表記": numerals written against the house style. Four faults, each switched
// by one bit of the option: digits of different kinds in one numeral (１２3), unit words out of order (3億2兆),
// digit groups not in threes (1,2345) and a decimal fraction combined with unit words (12.5万). A numeral with
// several enabled faults gets one combined finding without candidates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/dicstore/info_tables.h"
#include "engine/rules/notation/numeral/lenient_numeral_scanner.h"
#include "engine/rules/notation/numeral/numeral_expression.h"

namespace zmprf {

// The fault kinds, also the bits of the option "数詞表記".
namespace numeral_fault {
inline constexpr std::uint32_t kMixedDigits = 1;
inline constexpr std::uint32_t kUnitOrder = 2;
inline constexpr std::uint32_t kGrouping = 4;
inline constexpr std::uint32_t kDecimalWithUnits = 8;
inline constexpr std::uint32_t kSeveral = 0x10;
}  // namespace numeral_fault

class SuusiAyamariFunc : public ProofFunctionImpl {
public:
    SuusiAyamariFunc();
    explicit SuusiAyamariFunc(const RosterEntry& entry);

    // Reads "数詞表記" (fault bits 1, 2, 4, 8) and, when a fault is on, "数詞表記桁区切り" (the separators the
    // scan accepts: all four when its bit 0x10 is clear, else ',' for 1, '，' for 2, '、' for 8, '､' for 4).
    // With the grouping fault on, it borrows the morphological engine for its unit table until release.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    const std::vector<char16_t>& allowedSeparators() const { return analyser_.allowedSeparators; }

private:
    bool checkNumeral(const NumeralCursor& start, const NumeralCursor& integerEnd, const NumeralCursor& end,
                      const MorphemeIterator& after);
    bool detectMixedDigits(const NumeralCursor& start, const NumeralCursor& end, std::vector<std::uint32_t>& kinds);
    bool detectGroupingError(const CharIterator& first, const CharIterator& lastInt,
                             const MorphemeIterator& after) const;
    // Whether a counter (円, 人, 個, ％), a unit symbol of the unit table (km, kg) or another unit or counter (a word
    // in katakana, Latin letters or kanji) follows the digits, after one blank at most: the digits are an amount.
    bool countsSomething(const MorphemeIterator& after) const;
    // Whether a word that names a tuple of values (座標, RGB) stands before the numeral in its sentence.
    bool namesTuple() const;
    // Whether a word that names one amount (合計, 総額) stands before the numeral in its sentence.
    bool namesAmount() const;
    // Whether a word after the numeral and its unit, in the same clause, shows the numbers a list of values
    // (500,1,000円のいずれか, 300,1,200円の2種類); a choice conjunction (1,000,1,500円または) only where the digits
    // split as listed values (`values`).
    bool showsList(const MorphemeIterator& after, bool values) const;
    bool isUnitSymbol(const std::u16string& text) const;
    void reportFinding(const std::vector<std::u16string>& candidates, std::uint32_t kind, const CharIterator& begin,
                       const CharIterator& end, const std::optional<std::u16string>& key);
    void reportMixedDigits(const NumeralCursor& start, const NumeralCursor& end, const CharIterator& last,
                           const std::vector<std::uint32_t>& kinds, bool sameSpan);
    bool reportGroupingError(const CharIterator& first, const CharIterator& lastInt, const MorphemeIterator& after);
    void reportDecimalWithUnits(const CharIterator& first, const CharIterator& last);
    // The alphabet bits of the numeral as written.
    std::uint32_t writtenAlphabet() const;

    std::uint32_t option_ = 0;
    NumberAnalizerForSuusiAyamari analyser_;
    NumeralExpression expression_;
    std::uint32_t digitCounts_[6] = {};
    EventManager* sink_ = nullptr;
    NumeralAttributes savedAttributes_;
    std::u16string transliteration_;  // the numeral in kanji digits, read again by the analyser
    const TblInfoTani* units_ = nullptr;  // the dictionary's unit table, while the engine is bound
    MorphemeIterator numeralStart_;       // the morpheme where the numeral under test starts
};

// Whether the morpheme is a large unit alone (万, 億円's 億) that may begin a numeral: only 兆億万萬, and
// the next morpheme of the phrase is none or a numeral.
bool isLargeUnitMorpheme(const MorphemeIterator& morpheme);
// Where a numeral may begin at the morpheme: at once for numeral and large-unit morphemes; for a morpheme
// that may hold numerals, the character moves to its first digit or small unit.
bool findNumeralStart(const MorphemeIterator& morpheme, CharIterator& character);
// The digit kinds of a mixed numeral, the most frequent first (1 half-width, 2 full-width, 4 kanji, 8 formal).
std::vector<std::uint32_t> orderDigitKinds(const std::uint32_t counts[6]);
// The format words of the candidates in digit kind k for a numeral with these attributes.
std::vector<std::uint32_t> candidateFormatCodes(const NumeralAttributes& attributes, std::uint32_t k);

}  // namespace zmprf
