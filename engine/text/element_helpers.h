// Small helpers of the notation rules for spans of characters and texts: the character that ends a span of
// a number of units, a signed integer read from a text, and the full-width and half-width forms of a text.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/iterator.h"

namespace zmprf {

// The character that holds the count-th unit counted from the start of `start`'s character (a count of 0
// or 1: `start`'s own position); invalid when the text ends before. `start` is not moved.
CharIterator spanEndIterator(const CharIterator& start, uint32_t count);

// The signed 32-bit integer at the start of text (white space skipped, an optional sign, decimal digits up
// to the first other character); 0 when there are no digits. Out of range: the nearest limit, with *ok false.
int32_t parseLong(const std::u16string& text, bool* ok = nullptr);

// The text mapped to full width or to half width (the shared string mapping).
std::u16string toFullWidth(const std::u16string& text);
std::u16string toFullWidth(const char16_t* text);
std::u16string toHalfWidth(const std::u16string& text);

}  // namespace zmprf
