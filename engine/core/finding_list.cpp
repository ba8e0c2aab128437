/*
 * Orders findings and adds them to a command's limited list; sorting has to come first, because
 * the limit cuts from the back.
 */
#include "engine/core/finding_list.h"

#include <algorithm>

namespace zmprf {

void sortFindings(std::vector<counted_ptr<ProofElementImpl>>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const counted_ptr<ProofElementImpl>& a, const counted_ptr<ProofElementImpl>& b) {
                         if (a->range.start != b->range.start) return a->range.start < b->range.start;
                         return a->range.length > b->range.length;
                     });
}

size_t appendFindings(ProofElementManager& list, const std::vector<counted_ptr<ProofElementImpl>>& findings) {
    const size_t kept = list.elements.size();
    // A list at or over its limit has no room rather than a wrapped difference. With limit 10 and
    // 8 kept, the first 2 of 5 findings join.
    size_t room = list.limit > kept ? static_cast<size_t>(list.limit) - kept : 0;
    size_t taken = findings.size();
    if (taken > room) {
        list.limitReached = true;
        taken = room;
    }
    list.elements.insert(list.elements.end(), findings.begin(), findings.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
}

}  // namespace zmprf
