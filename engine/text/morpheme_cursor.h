// A position in a sequence of morphemes: either a sentence's morpheme iterator (moves stay inside the current
// phrase) or an element of an array of morpheme pointers whose first and last elements are the shared null
// morpheme (the sentinels). An array cursor knows the array's bounds and never leaves them, whatever the moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

class MorphemeCursor {
public:
    enum Mode : std::uint32_t { kIteratorMode = 0, kArrayMode = 1 };

    MorphemeCursor() = default;
    explicit MorphemeCursor(const MorphemeIterator& it) : iterator_(it) {}
    // On element `index` of `array` (an index past the end stands on the last element).
    MorphemeCursor(std::span<const Morpheme* const> array, std::size_t index) { setArrayPosition(array, index); }

    void setIterator(const MorphemeIterator& it);
    void setArrayPosition(std::span<const Morpheme* const> array, std::size_t index);

    // The current morpheme (the null morpheme for an invalid iterator).
    const Morpheme& operator*() const;
    MorphemeCursor& operator++();
    MorphemeCursor& operator--();
    // Iterator mode: moved n inside the phrase (a position outside it reads as the null morpheme). Array mode:
    // moved |n| elements one at a time, stopping on the first null morpheme reached and never leaving the
    // array: from a sentinel, a move outwards stays on it. ++ and -- stay inside the array as well.
    MorphemeCursor operator+(std::int32_t n) const;
    MorphemeCursor operator-(std::int32_t n) const { return *this + (-n); }
    void advance(std::int32_t n) { *this = *this + n; }
    // The morpheme n places away.
    const Morpheme& at(std::int32_t n) const { return *(*this + n); }

    // Whether both stand on the same morpheme object, whatever their modes.
    bool operator==(const MorphemeCursor& other) const { return &**this == &*other; }
    bool operator!=(const MorphemeCursor& other) const { return !(*this == other); }
    bool isValid() const;

    Mode mode() const { return mode_; }
    const MorphemeIterator& iterator() const { return iterator_; }
    const Morpheme* const* arrayPosition() const { return arrayPos_; }

private:
    Mode mode_ = kIteratorMode;
    MorphemeIterator iterator_;
    // Array mode: the array's first element, its last element and the current one (all null in iterator mode).
    const Morpheme* const* arrayFirst_ = nullptr;
    const Morpheme* const* arrayLast_ = nullptr;
    const Morpheme* const* arrayPos_ = nullptr;
};

}  // namespace zmprf
