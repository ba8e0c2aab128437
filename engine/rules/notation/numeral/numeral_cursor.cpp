/*
 * Moves a numeral scan's position and its step count together, so that steps taken back free room
 * under the limit.
 */
#include "engine/rules/notation/numeral/numeral_cursor.h"

namespace zmprf {

bool NumeralCursor::forward() {
    if (!usable()) return false;
    ++count_;
    return iterator_.forward(1);
}

bool NumeralCursor::backward(std::int32_t n) {
    if (n <= 0) return iterator_.isValid();
    if (!iterator_.backward(static_cast<std::uint32_t>(n))) return false;
    count_ -= n;
    return true;
}

}  // namespace zmprf
