/*
 * Gathers the replacement data registered for a word, or only tells whether there is any.
 * collectUserReplaceItems picks the usable dictionary entries and passes the record of each to
 * collectUserReplaceData, which files the candidates under reason, comment and level. With a null
 * map both return at the first item that counts.
 */
#include "engine/core/user_replace.h"

#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"

namespace zmprf {

namespace {

bool collectUserReplaceData(const AddInfoUserReplace& record, UserReplaceMap* out, uint32_t code) {
    if (record.getUserReplaceDataCount() == 0) return out != nullptr && !out->empty();
    UserReplaceData item;
    for (uint32_t i = 0; i < record.getUserReplaceDataCount(); ++i) {
        if (!record.getUserReplaceData(i, item)) continue;
        const UserReplaceKey key{item.getReason(), item.getComment(), item.getLevel()};
        // An item with a reason or comment counts even without candidates: indexing the map
        // creates its key with an empty list. A level alone is not enough.
        if (!key.reason.empty() || !key.comment.empty()) {
            if (out == nullptr) return true;
            (*out)[key];
        }
        ReplaceData candidate;
        for (uint32_t j = 0; j < item.getReplaceDataCount(); ++j) {
            if (!item.getReplaceData(j, candidate)) continue;
            if (out == nullptr) return true;
            if (!item.isPosSpecified()) {
                // A candidate registered without a part of speech inflects like the word in the text.
                if (code == pos::kStem5R && candidate.getPosCode() == pos::kStem5B) candidate.setPosCode(pos::kStem5R);
                if (code == pos::kStem5S && candidate.getPosCode() == pos::kStem5I) candidate.setPosCode(pos::kStem5S);
            }
            (*out)[key].push_back(candidate);
        }
    }
    return out != nullptr && !out->empty();
}

}  // namespace

bool collectUserReplaceItems(const Morpheme& word, UserReplaceMap* out, bool filter) {
    const uint32_t code = word.posCode();
    const bool wordTarget = isUserReplaceTarget(word);
    bool any = false;
    for (int32_t i = 0; i < word.elementCount(); ++i) {
        const Morpheme& entry = word.elementAt(i);
        // Entries that are not targets pass. A target entry passes only if the word is a target
        // too and both have the same code.
        if (isUserReplaceTarget(entry) && !(wordTarget && entry.posCode() == code)) continue;
        AddInfoUserReplace record;
        if (!entry.getAddInfo(record)) continue;
        if (filter && entry.testClass(0, 0x1)) continue;
        if (collectUserReplaceData(record, out, code)) {
            any = true;
            if (out == nullptr) return true;
        }
    }
    return any;
}

// The null map makes this stop at the first hit, and entries of classification bit 0x1 count here.
bool hasUserReplaceInfo(const Morpheme& word) { return collectUserReplaceItems(word, nullptr, false); }

}  // namespace zmprf
