// Replacement data a user registered for a word (in the proofreading user dictionary or an extension
// dictionary): the items of a word's user-replacement records, grouped by reason, comment and level, and the
// test other rules ask of a word: whether it carries usable user data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/dicstore/replace_data.h"
#include "engine/text/morpheme.h"

namespace zmprf {

// One finding of the user-replacement rule: reason, comment, level.
struct UserReplaceKey {
    std::u16string reason;
    std::u16string comment;
    uint16_t level = 0;
    bool operator<(const UserReplaceKey& o) const {
        return std::tie(reason, comment, level) < std::tie(o.reason, o.comment, o.level);
    }
};

// The candidates of each key, in the order collected.
using UserReplaceMap = std::map<UserReplaceKey, std::vector<ReplaceData>>;

// Collects the user-replacement items of the word's usable dictionary entries into `out` (null: only asks
// whether there is any). An entry whose items all name no part of speech is usable; one with a part of speech
// only when the word itself is so registered and the entry's code is the word's. filter: entries of
// classification bit 0x1 are left out. True when something was (or would be) collected.
bool collectUserReplaceItems(const Morpheme& word, UserReplaceMap* out, bool filter);

// Whether the word carries a usable user item with a reason, a comment or a candidate.
bool hasUserReplaceInfo(const Morpheme& word);

}  // namespace zmprf
