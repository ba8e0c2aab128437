// The digit-kind rule "字種統一（数字）": numbers are written in one kind of digits, half-width Arabic (123),
// full-width Arabic (１２３) or kanji (百二十三). Every numeral written otherwise is reported with candidates
// that spell the same number in the configured kind in several layouts (plain, grouped in threes, with the
// large units 万 億 兆, kanji with 十 百 千, character by character).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/numeral/number_analyzer.h"
#include "engine/rules/notation/numeral/numeral_expression.h"

namespace zmprf {

// What the rule reads of a recognised numeral.
struct NumeralShape {
    bool ascii = false, fullwidth = false, separator = false, decimalPoint = false;
    bool smallUnit = false, largeUnit = false, kanji = false, formal = false;
    bool startsWithZero = false, startsWithTen = false, startsWithSmallUnit = false;
    char16_t unitWord = 0;  // the unit written after Arabic digits (5万), 0 when none
};

class NumberCharFunc : public ProofFunctionImpl {
public:
    NumberCharFunc();
    explicit NumberCharFunc(const RosterEntry& entry);

    // The integer option "字種統一（数字）": 1 half-width Arabic, 2 full-width Arabic, 3 kanji; any other
    // value disables the rule.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // The format words of the candidates for a numeral of that shape, in order.
    static std::vector<std::uint32_t> arabicFormats(std::uint32_t target, const NumeralShape& shape);
    static std::vector<std::uint32_t> kanjiFormats(const NumeralShape& shape);
    // Whether a numeral of that shape is written otherwise than the target asks.
    static bool mismatches(std::uint32_t target, const NumeralShape& shape);

private:
    bool checkNumeral(EventManager& events);

    std::uint32_t target_ = 0;
    std::u16string reason_;
    std::u16string detail_;
    NumberAnalizer analyser_;
    NumeralExpression expression_;
};

}  // namespace zmprf
