#include "engine/rules/style/uncertain_readings.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace zmprf::style {

namespace embedded {
extern const char16_t* const kUncertainVerbReadings;
}  // namespace embedded

namespace {

struct Readings {
    std::set<std::u16string, std::less<>> topicAndVerb;
    std::set<std::u16string, std::less<>> adverbsInTto;
};

// The rows of the table, parsed once: kind, surface, verbs, other.
const Readings& readings() {
    static const Readings table = [] {
        Readings out;
        std::u16string_view text = embedded::kUncertainVerbReadings;
        bool header = true;
        for (std::size_t end = 0; !text.empty(); text.remove_prefix(end == text.size() ? end : end + 1)) {
            end = std::min(text.find(u'\n'), text.size());
            std::u16string_view line = text.substr(0, end);
            if (line.ends_with(u'\r')) line.remove_suffix(1);
            if (line.empty() || line.front() == u'#') continue;
            if (std::exchange(header, false)) continue;
            const std::size_t tab = line.find(u'\t');
            if (tab == std::u16string_view::npos) continue;
            const std::u16string_view kind = line.substr(0, tab);
            std::u16string_view surface = line.substr(tab + 1);
            surface = surface.substr(0, std::min(surface.find(u'\t'), surface.size()));
            if (kind == u"は") out.topicAndVerb.emplace(surface);
            if (kind == u"っと") out.adverbsInTto.emplace(surface);
        }
        return out;
    }();
    return table;
}

}  // namespace

bool readsAsTopicAndVerb(std::u16string_view surface) { return readings().topicAndVerb.contains(surface); }

bool isAdverbInTto(std::u16string_view word) { return readings().adverbsInTto.contains(word); }

}  // namespace zmprf::style
