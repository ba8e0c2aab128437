// The seam through which the morphological engine joins numerals for the style command: a reader of one
// numeral at a position of a text. The notation rules' numeral library stands behind it; the engine
// library's composition root hands its maker to the dictionary manager; the core declares it so that the numeral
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
};
// Makes the reader each engine copy uses for numeral joining (empty: no joining).
using NumeralReaderCreator = std::function<NumeralReader*()>;

}  // namespace zmprf
