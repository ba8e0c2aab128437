// A position in a sequence of morphemes: either a sentence's morpheme iterator (moves stay inside the current
// phrase) or an element of an array of morpheme pointers whose first and last elements are the shared null
// morpheme (the sentinels).
#pragma once

#include <cstdint>

#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

class MorphemeCursor {
public:
    enum Mode : std::uint32_t { kIteratorMode = 0, kArrayMode = 1 };

    MorphemeCursor() = default;
    explicit MorphemeCursor(const MorphemeIterator& it) : iterator_(it) {}
    explicit MorphemeCursor(const Morpheme* const* arrayPosition) : mode_(kArrayMode), arrayPos_(arrayPosition) {}

    void setIterator(const MorphemeIterator& it);
    void setArrayPosition(const Morpheme* const* position);

    // The current morpheme (the null morpheme for an invalid iterator).
    const Morpheme& operator*() const;
    MorphemeCursor& operator++();
    MorphemeCursor& operator--();
    // Iterator mode: moved n inside the phrase (unchecked). Array mode: moved |n| elements one at a time,
    // stopping on the first null morpheme reached, so it never passes a sentinel.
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
    const Morpheme* const* arrayPos_ = nullptr;
};

}  // namespace zmprf
