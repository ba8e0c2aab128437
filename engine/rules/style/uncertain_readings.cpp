/*
 * Answers two membership questions about kana strings from one embedded table, which is parsed on
 * the first question and then kept.
 */
#include "engine/rules/style/uncertain_readings.h"

#include "engine/foundation/embedded_table.h"

#include <set>
#include <string>
#include <vector>

namespace zmprf::style {

namespace embedded {
extern const char16_t* const kUncertainVerbReadings;
}  // namespace embedded

namespace {

struct Readings {
    // std::less<> lets contains() take a string_view without building a string first.
    std::set<std::u16string, std::less<>> topicAndVerb;
    std::set<std::u16string, std::less<>> adverbsInTto;
};

// The rows of the table, parsed once: kind, surface, verbs, other.
const Readings& readings() {
    static const Readings table = [] {
        Readings out;
        forEachTableRow(embedded::kUncertainVerbReadings, [&](const std::vector<std::u16string_view>& fields) {
            // Shorter rows are skipped because fields[1] is read below.
            if (fields.size() < 2) return;
            // The sets own copies, so they do not depend on the views passed to this callback.
            if (fields[0] == u"は") out.topicAndVerb.emplace(fields[1]);
            if (fields[0] == u"っと") out.adverbsInTto.emplace(fields[1]);
        });
        return out;
    }();
    return table;
}

}  // namespace

bool readsAsTopicAndVerb(std::u16string_view surface) { return readings().topicAndVerb.contains(surface); }

bool isAdverbInTto(std::u16string_view word) { return readings().adverbsInTto.contains(word); }

}  // namespace zmprf::style
