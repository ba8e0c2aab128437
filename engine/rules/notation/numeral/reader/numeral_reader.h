// The numeral analyser as the morphological engine's numeral reader, and the numeral converter as the
// rule-matching engine's.
#pragma once

#include "engine/core/numeral_reader.h"

namespace zmprf {

// A new reader over its own numeral analyser; the caller owns it. Its read gives the units of the numeral
// that begins exactly at the position, the normalised digits, and the numeral detail record (add-info kind
// 255) as one add-info element; its convert writes a numeral as a conversion request asks.
NumeralReader* createNumeralAnalyserReader();

}  // namespace zmprf
