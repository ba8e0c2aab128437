// Word ids given by rule to the proper nouns of the lexicon.
#include <set>

#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

namespace {

bool isPersonOrPlace(int code) { return code >= 20 && code <= 23; }
bool isProperNoun(int code) { return code >= 17 && code <= 23; }

}  // namespace

std::vector<AuthoredEntry> commonWordNames(const std::vector<morvane::WordRecord>& lexicon) {
    std::set<std::u16string> common;
    for (const auto& w : lexicon) {
        if (w.code >= 1 && w.code <= 210 && !isProperNoun(w.code)) common.insert(w.hyoki);
    }
    std::vector<AuthoredEntry> out;
    for (const auto& w : lexicon) {
        if (isPersonOrPlace(w.code) && common.count(w.hyoki) != 0) out.push_back({w.hyoki, w.yomi, w.code, {0x3200}});
    }
    return out;
}

}  // namespace ferro::tools::mkdic
