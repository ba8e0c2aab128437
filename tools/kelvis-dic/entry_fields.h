// The co-occurrence fields of one example word as the compiler gathers them, and their encoding into the
// dictionary entry's two parts (outside/kelvis/README.md): part 1 the category fields (keys 0-5, item lists
// 0-7, synonym ids) behind their directory, part 2 the direct-example lists 2a and 2b followed by the class
// codes (part 3).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ferro::tools::kelvisdic {

struct EntryFields {
    std::array<uint16_t, 6> keys{};             // 0: none
    std::array<std::vector<std::string>, 8> items;  // each item's bytes (sizes 3 3 8 8 5 8 5 8)
    std::vector<uint16_t> synonyms;
    std::vector<std::string> list2a, list2b;    // direct-example items
    std::vector<uint16_t> classCodes;           // part 3
};

// The size of an item of list k.
int itemSize(int k);
// Encodes part 1 and part 2; items that do not fit in `maxBytes` per part are left out and counted in
// `dropped`.
void encodeFields(const EntryFields& fields, std::size_t maxBytes, std::string& part1, std::string& part2,
                  std::size_t& dropped);

// Item builders: a two-byte code (big-endian) followed by one byte, one value, two values or a pattern.
std::string codeItem(uint16_t code, uint8_t f);
std::string valueItem(uint16_t code, uint32_t value);
std::string twoValueItem(uint16_t code, uint32_t side1, uint32_t side2);
std::string patternItem(uint16_t code, const std::string& pattern);

}  // namespace ferro::tools::kelvisdic
