// A character iterator with a step count: a numeral scan stops where the text ends or after a fixed number
// of steps from where it began, so that no numeral can run on without bound.
#pragma once

#include <cstdint>

#include "engine/text/iterator.h"

namespace zmprf {

class NumeralCursor {
public:
    static constexpr std::int32_t kStepLimit = 100;

    // Over the shared empty text: never usable.
    NumeralCursor() = default;
    explicit NumeralCursor(const CharIterator& iterator, std::int32_t stepLimit = kStepLimit)
        : iterator_(iterator), limit_(stepLimit) {}

    // Same range of the iterator and same count (past the end only the count tells them apart).
    bool operator==(const NumeralCursor& other) const {
        return iterator_.range() == other.iterator_.range() && count_ == other.count_;
    }

    // One character on; fails without moving when the cursor is not usable.
    bool forward();
    // n characters back; on success the count drops by n.
    bool backward(std::int32_t n = 1);
    // The first UTF-16 unit at the position, 0 when not usable.
    char16_t current() const { return usable() ? *iterator_.text() : 0; }
    bool usable() const { return iterator_.isValid() && count_ < limit_; }

    const CharIterator& iterator() const { return iterator_; }
    // The index in the walked text (past the end: the text's length or beyond).
    std::uint32_t position() const { return iterator_.index(); }
    std::int32_t count() const { return count_; }
    std::int32_t stepLimit() const { return limit_; }
    void setStepLimit(std::int32_t limit) { limit_ = limit; }

private:
    CharIterator iterator_;
    std::int32_t count_ = 0;
    std::int32_t limit_ = kStepLimit;
};

// UTF-16 units from a to b (b after a).
inline std::int32_t unitsBetween(const CharIterator& a, const CharIterator& b) {
    return static_cast<std::int32_t>(a.restLength()) - static_cast<std::int32_t>(b.restLength());
}

}  // namespace zmprf
