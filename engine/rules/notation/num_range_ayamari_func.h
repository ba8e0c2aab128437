// The number-range rule "数詞範囲表記": a range written as a number, a dash and a number (3～5万, 1500～600) in
// which one end leaves out what the other end has is reported with the range written out in full
// (3万～5万, 1500～1600). Year spans (2010～15年), chains (1-2-3) and house numbers after 丁目, 番地 or a
// place name ending in 区 or 町 are left alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/numeral/lenient_numeral_scanner.h"
#include "engine/rules/notation/numeral/numeral_expression.h"

namespace zmprf {

class NumRangeAyamariFunc : public ProofFunctionImpl {
public:
    NumRangeAyamariFunc();
    explicit NumRangeAyamariFunc(const RosterEntry& entry);

    // Enabled only when the integer option "数詞範囲表記" is exactly 1.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // The completed range for the two ends (texts, integer digits and whether each has a group separator);
    // false when neither end can be completed into a growing range.
    bool buildRangeCandidates(std::vector<std::u16string>& candidates, const std::u16string& s1,
                              const DigitMap& digits1, bool sep1, const std::u16string& s2, const DigitMap& digits2,
                              bool sep2, char16_t dash);

private:
    void reportRange(const std::vector<std::u16string>& candidates, EventManager& events, const CharIterator& begin,
                     const CharIterator& end);
    // The integer digits of w when the strict reading covers all of it.
    bool readWhole(const std::u16string& w, DigitMap& digits);

    std::uint32_t option_ = 0;
    NumberAnalizerForSuusiAyamari analyser_;
    NumeralExpression expression_;
};

// The dash characters that join the two ends of a range.
bool isRangeDash(char16_t c);

}  // namespace zmprf
