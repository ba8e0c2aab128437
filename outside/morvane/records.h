// Plain records shared by the analyser's parts: analysed morphemes and dictionary words.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

// One block of additional information of a dictionary entry: its number and its data items.
struct AddInfoBlock {
    int number = 0;
    std::vector<std::vector<uint8_t>> items;
};

// One engine morpheme produced by the converter.
struct MorphRecord {
    int start = -1;  // UTF-16 units from the start of the analysed text
    int length = 0;  // UTF-16 units
    int code = 0;    // part-of-speech code 0-836
    std::u16string surface;
    std::u16string reading;       // katakana (symbols and Latin text: the surface)
    std::u16string numberString;  // half-width digits of numerals, else empty
    int dicIndex = -1;            // dictionary whose entry matched (-1: none)
    // The matched entry's additional information (null: none), shared with the analyser's other morphemes
    // of that entry and never changed.
    std::shared_ptr<const std::vector<AddInfoBlock>> addInfo;
};

// One dictionary word.
struct WordRecord {
    std::u16string hyoki;
    std::u16string yomi;
    int code = 0;
    uint16_t cost = 0;
    int dicIndex = -1;
    std::vector<AddInfoBlock> addInfo{};
};

}  // namespace morvane
