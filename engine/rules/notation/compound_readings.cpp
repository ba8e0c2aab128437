#include "engine/rules/notation/compound_readings.h"

#include <map>

namespace zmprf {

namespace notation::embedded {
extern const char16_t* const kSplitCompounds;
}  // namespace notation::embedded

namespace kanji {

namespace {

// surface → readings, from the rows "surface, readings (joined by /), cut" (comment lines and the header skipped).
std::map<std::u16string, std::vector<std::u16string>, std::less<>> readTable(std::u16string_view text) {
    std::map<std::u16string, std::vector<std::u16string>, std::less<>> out;
    bool header = false;
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (line.empty() || line.front() == u'#') continue;
        if (!header) {
            header = true;
            continue;
        }
        const std::size_t tab = line.find(u'\t');
        if (tab == std::u16string_view::npos || tab == 0) continue;
        std::u16string_view readings = line.substr(tab + 1);
        readings = readings.substr(0, readings.find(u'\t'));
        std::vector<std::u16string>& list = out[std::u16string(line.substr(0, tab))];
        while (!readings.empty()) {
            const std::size_t slash = readings.find(u'/');
            if (slash != 0) list.emplace_back(readings.substr(0, slash));
            readings = slash == std::u16string_view::npos ? std::u16string_view() : readings.substr(slash + 1);
        }
    }
    return out;
}

}  // namespace

const std::vector<std::u16string>& splitCompoundReadings(std::u16string_view surface) {
    static const auto table = readTable(notation::embedded::kSplitCompounds);
    static const std::vector<std::u16string> none;
    const auto it = table.find(surface);
    return it == table.end() ? none : it->second;
}

}  // namespace kanji
}  // namespace zmprf
