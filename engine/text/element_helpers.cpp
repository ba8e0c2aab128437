/*
 * Walks by whole characters to the one that completes a span, reads a clamped signed integer from
 * the front of a text, and maps texts between widths. The walk adds up charLength(), so a
 * surrogate pair uses two units of the count. Both mappings return the input unchanged when the
 * shared mapping reports failure.
 */
#include "engine/text/element_helpers.h"

#include <limits>

#include "engine/foundation/map_string.h"

namespace zmprf {

CharIterator spanEndIterator(const CharIterator& start, uint32_t count) {
    CharIterator it = start;
    if (!it.isValid()) return it;
    uint32_t total = 0;
    while (true) {
        if (total >= count) return it;
        total += it.charLength();
        if (total >= count) return it;
        if (!it.forward(1) || !it.isValid()) return it;
    }
}

int32_t parseLong(const std::u16string& text, bool* ok) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                               text[i] == u'\v' || text[i] == u'\f')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (!overflow) {
            value = value * 10 + (text[i] - u'0');
            // The bound is one above the int32 maximum so that 2147483648 gets through: with a
            // minus sign it is exactly the minimum, and without one the range test below refuses
            // it. Once overflow is set no more digits are added, so value stays far inside 64
            // bits.
            if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) overflow = true;
        }
    }
    if (negative) value = -value;
    if (overflow || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
        if (ok != nullptr) *ok = false;
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    if (ok != nullptr) *ok = true;
    return static_cast<int32_t>(value);
}

std::u16string toFullWidth(const std::u16string& text) {
    std::u16string out;
    if (!mapString(lcmapflag::kFullWidth, text, out)) out = text;
    return out;
}

std::u16string toFullWidth(const char16_t* text) { return toFullWidth(std::u16string(text != nullptr ? text : u"")); }

std::u16string toHalfWidth(const std::u16string& text) {
    std::u16string out;
    if (!mapString(lcmapflag::kHalfWidth, text, out)) out = text;
    return out;
}

}  // namespace zmprf
