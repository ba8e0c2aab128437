// The word tables of the changed-name and prefecture-name checks, read once from the text tables embedded at
// build time (data/rules/name-context-words.tsv, data/rules/former-time-words.tsv).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rules/notation/context_word.h"

namespace zmprf {

// The context words of one list (an old name, a municipal suffix character, 共通 or 消防), in table order.
const std::vector<ContextWord>& contextWordList(const std::u16string& list);

struct FormerTimeWord {
    std::u16string word;
    // 1 counts with nothing attached, 2 with の attached, 4 with は attached.
    uint16_t flags = 0;
};
const std::vector<FormerTimeWord>& formerTimeWords();

}  // namespace zmprf
