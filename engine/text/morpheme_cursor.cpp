/*
 * Keeps and moves a position backed either by a phrase iterator or by a pointer into a caller's
 * array. Each setter fills the state of its own mode and resets the other's, and the mode then
 * decides which state reading, stepping and validity tests use. Array positions point into the
 * array passed in without owning it, so that array must outlive the cursor.
 */
#include "engine/text/morpheme_cursor.h"

#include <algorithm>

namespace zmprf {

void MorphemeCursor::setIterator(const MorphemeIterator& it) {
    mode_ = kIteratorMode;
    iterator_ = it;
    arrayFirst_ = arrayLast_ = arrayPos_ = nullptr;
}

void MorphemeCursor::setArrayPosition(std::span<const Morpheme* const> array, std::size_t index) {
    mode_ = kArrayMode;
    iterator_ = MorphemeIterator();
    // An empty array leaves no position: the cursor reads as the null morpheme and ignores moves.
    // Returning here also keeps size() - 1 below from wrapping around on 0.
    if (array.empty()) {
        arrayFirst_ = arrayLast_ = arrayPos_ = nullptr;
        return;
    }
    arrayFirst_ = array.data();
    arrayLast_ = array.data() + (array.size() - 1);
    arrayPos_ = array.data() + std::min(index, array.size() - 1);
}

const Morpheme& MorphemeCursor::operator*() const {
    if (mode_ == kArrayMode) {
        return arrayPos_ != nullptr ? **arrayPos_ : NullMorpheme::instance();
    }
    return *iterator_;
}

MorphemeCursor& MorphemeCursor::operator++() {
    if (mode_ == kArrayMode) {
        if (arrayPos_ != nullptr && arrayPos_ != arrayLast_) ++arrayPos_;
    } else {
        iterator_.forward(1);
    }
    return *this;
}

MorphemeCursor& MorphemeCursor::operator--() {
    if (mode_ == kArrayMode) {
        if (arrayPos_ != nullptr && arrayPos_ != arrayFirst_) --arrayPos_;
    } else {
        iterator_.backward(1);
    }
    return *this;
}

MorphemeCursor MorphemeCursor::operator+(std::int32_t n) const {
    MorphemeCursor copy = *this;
    if (mode_ == kIteratorMode) {
        copy.iterator_ = iterator_ + n;
        return copy;
    }
    if (copy.arrayPos_ == nullptr) {
        return copy;
    }
    const Morpheme* null = &NullMorpheme::instance();
    // Widened to 64 bits before negating, because -n would overflow for n = -2147483648.
    const std::int64_t steps = n < 0 ? -static_cast<std::int64_t>(n) : n;
    // The bound is looked at before each step: a cursor on the closing sentinel stays there.
    const Morpheme* const* bound = n < 0 ? arrayFirst_ : arrayLast_;
    for (std::int64_t i = 0; i < steps && copy.arrayPos_ != bound; ++i) {
        copy.arrayPos_ += n < 0 ? -1 : 1;
        // Tested after the step, so a move may start on a sentinel: in [null, A, B, null], +2 from
        // the first element reaches B and +5 stops on the last.
        if (*copy.arrayPos_ == null) break;
    }
    return copy;
}

bool MorphemeCursor::isValid() const {
    if (mode_ == kArrayMode) {
        return arrayPos_ != nullptr && *arrayPos_ != &NullMorpheme::instance();
    }
    return iterator_.isValid();
}

}  // namespace zmprf
