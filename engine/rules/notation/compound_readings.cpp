/*
 * Turns the embedded compound table into a map on the first lookup and answers every later lookup
 * from that map. Callers get a reference to a stored list, or to one shared empty list when the
 * surface is absent.
 */
#include "engine/rules/notation/compound_readings.h"

#include "engine/foundation/embedded_table.h"

#include <map>

namespace zmprf {

namespace notation::embedded {
extern const char16_t* const kSplitCompounds;
}  // namespace notation::embedded

namespace kanji {

namespace {

// surface → readings, from the rows "surface, readings (joined by /), cut".
std::map<std::u16string, std::vector<std::u16string>, std::less<>> readTable(std::u16string_view text) {
    std::map<std::u16string, std::vector<std::u16string>, std::less<>> out;
    forEachTableRow(text, [&](const std::vector<std::u16string_view>& fields) {
        if (fields.size() < 2 || fields[0].empty()) return;
        // Rows that repeat a surface add to the same list, duplicates included.
        std::vector<std::u16string>& list = out[std::u16string(fields[0])];
        // Empty pieces are dropped: ア//イ gives ア and イ. A piece without a slash is the last and
        // ends the loop.
        for (std::u16string_view readings = fields[1]; !readings.empty();) {
            const std::size_t slash = readings.find(u'/');
            if (slash != 0) list.emplace_back(readings.substr(0, slash));
            readings = slash == std::u16string_view::npos ? std::u16string_view() : readings.substr(slash + 1);
        }
    });
    return out;
}

}  // namespace

const std::vector<std::u16string>& splitCompoundReadings(std::u16string_view surface) {
    // Never changed once built, so the returned references stay valid between calls.
    static const auto table = readTable(notation::embedded::kSplitCompounds);
    static const std::vector<std::u16string> none;
    const auto it = table.find(surface);
    return it == table.end() ? none : it->second;
}

}  // namespace kanji
}  // namespace zmprf
