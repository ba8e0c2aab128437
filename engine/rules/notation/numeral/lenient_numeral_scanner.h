// The lenient numeral scan of the numeral-notation rule: it takes in any run of digits of either kind, unit
// words wherever they stand (万5, 百千) and the separators the user allows (3,5 and 12,34,567 too), and
// leaves the judgement to the rule. It builds no digit maps. When the numeral has a fraction, integerEnd and
// fractionStart both stand on the decimal point.
#pragma once

#include <vector>

#include "engine/rules/notation/numeral/number_analyzer.h"

namespace zmprf {

class NumberAnalizerForSuusiAyamari : public NumberAnalizer {
public:
    using NumberAnalizer::analyze;  // the strict scan stays available

    // Scans the numeral at or after the cursor; true when one was found. A numeral whose extent would
    // depend on the step limit is refused.
    bool analyze(NumeralCursor from);
    // With separatorChar set, true exactly for it; else an allowed separator becomes separatorChar.
    bool acceptSeparator(char16_t c);

    std::vector<char16_t> allowedSeparators;

private:
    bool scan(NumeralCursor from);
    bool scanInteger(const NumeralCursor& from, NumeralCursor& io);
};

}  // namespace zmprf
