#include "engine/text/morpheme_cursor.h"

namespace zmprf {

void MorphemeCursor::setIterator(const MorphemeIterator& it) {
    mode_ = kIteratorMode;
    iterator_ = it;
    arrayPos_ = nullptr;
}

void MorphemeCursor::setArrayPosition(const Morpheme* const* position) {
    mode_ = kArrayMode;
    iterator_ = MorphemeIterator();
    arrayPos_ = position;
}

const Morpheme& MorphemeCursor::operator*() const {
    if (mode_ == kArrayMode) {
        return arrayPos_ != nullptr ? **arrayPos_ : NullMorpheme::instance();
    }
    return *iterator_;
}

MorphemeCursor& MorphemeCursor::operator++() {
    if (mode_ == kArrayMode) {
        ++arrayPos_;
    } else {
        iterator_.forward(1);
    }
    return *this;
}

MorphemeCursor& MorphemeCursor::operator--() {
    if (mode_ == kArrayMode) {
        --arrayPos_;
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
    const std::int64_t steps = n < 0 ? -static_cast<std::int64_t>(n) : n;
    for (std::int64_t i = 0; i < steps; ++i) {
        copy.arrayPos_ += n < 0 ? -1 : 1;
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
