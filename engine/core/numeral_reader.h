// The seam through which the morphological engine joins numerals for the style command (a reader of one
// numeral at a position of a text) and the rule-matching engine writes a matched numeral as its rule's
// conversion candidates ask. The notation rules' numeral library stands behind it; the engine library's
// composition root hands its maker to the dictionary manager; the core declares it so that the numeral
// library and the dictionary engines meet without including each other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zmprf {

// Reads a numeral at a position of a text for the style command's numeral joining (the notation rules'
// numeral analyser stands behind it). Until one is installed numerals are not joined.
class NumeralReader {
public:
    virtual ~NumeralReader() = default;
    // The units from start that form one numeral (0 when none); on success normalised and addInfo hold the
    // normalised numeral and the add-info bytes of its numeral detail record.
    virtual uint32_t read(const std::u16string& text, uint32_t start, std::u16string& normalised,
                          std::vector<uint8_t>& addInfo) = 0;
    // The numeral at the start of text written in every form a conversion request asks for (notation,
    // layout, separator and decimal point from the low byte up), distinct and other than text, into out
    // (emptied first); false when there is none.
    virtual bool convert(const std::u16string& text, uint32_t request, std::vector<std::u16string>& out) = 0;
};
// Makes the reader each engine copy uses for numeral joining and conversion (empty: numerals are not joined
// and no conversion candidate is offered).
using NumeralReaderCreator = std::function<NumeralReader*()>;

}  // namespace zmprf
