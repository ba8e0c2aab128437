// The Japanese eras: which eras exist, which Western years each covers, which eras a Western year falls in,
// and how the five modern eras may be abbreviated (㍻, 平, Ｈ, Ｈ．). The rows come from data/rules/eras.tsv and
// data/rules/era-abbreviations.tsv, compiled into the library. Years are 32-bit values throughout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf {

struct EraEntry {
    std::u16string name;
    std::int32_t firstYear = 0;
    std::int32_t lastYear = 0;  // 0 for the current era
    std::uint32_t line = 0;     // 0 most rows; 1, 2, 3 for eras that ran side by side
};

// The lowest Western year for which eras are looked up.
inline constexpr std::int32_t kFirstEraYear = 645;

// All eras in table order (built once, thread-safe).
const std::vector<EraEntry>& eraTable();
// The era of that name, or of that abbreviation of a modern era (after mapping to full width); null when none.
const EraEntry* lookupEra(std::u16string_view text);
// The eras that contain the year, in table order, the current era last for every year from its first on;
// false (out empty) for a year before kFirstEraYear.
bool erasForYear(std::int32_t year, std::vector<const EraEntry*>& out);
// The era of row written in the abbreviation style the document used for another era (Ｈ． gives Ｒ．).
std::u16string eraAbbreviationLike(const EraEntry& row, const std::u16string& written);

}  // namespace zmprf
