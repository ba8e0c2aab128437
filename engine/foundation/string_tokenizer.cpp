/*
 * Splits a text at single delimiter characters through two calls made in turn. nextToken cuts a
 * token and, when it is not empty, stops on the delimiter after it; hasMoreTokens then steps over
 * that delimiter. The class keeps its own copies of the text and the delimiters.
 */
#include "engine/foundation/string_tokenizer.h"

namespace zmprf {

StringTokenizer::StringTokenizer(std::u16string_view text, std::u16string_view delimiters, std::uint32_t mode)
    : text_(text), delimiters_(delimiters), mode_(mode) {}

bool StringTokenizer::isDelimiter(char16_t c) const { return delimiters_.find(c) != std::u16string::npos; }

std::uint32_t StringTokenizer::findDelimiter(std::uint32_t from) const {
    for (std::size_t i = from; i < text_.size(); ++i) {
        if (isDelimiter(text_[i])) return static_cast<std::uint32_t>(i);
    }
    return kEnd;
}

// For "A," this moves from 1 to 2, the end of the text but not yet kEnd, so one last empty token
// follows.
bool StringTokenizer::hasMoreTokens() {
    if (position_ != kEnd && position_ > text_.size()) position_ = kEnd;
    if (!atDelimiter_ && position_ != kEnd) {
        if (position_ < text_.size() && isDelimiter(text_[position_])) {
            ++position_;
        } else {
            position_ = kEnd;
        }
        atDelimiter_ = true;
    }
    return position_ != kEnd;
}

std::u16string StringTokenizer::nextToken() {
    if (position_ == kEnd || position_ > text_.size()) {
        position_ = kEnd;
        return {};
    }
    const std::uint32_t start = position_;
    const std::uint32_t d = findDelimiter(position_);
    std::u16string token;
    if (d == kEnd) {
        token = text_.substr(start);
        position_ = kEnd;
    } else {
        token = text_.substr(start, d - start);
        position_ = d;
    }
    if (!token.empty()) {
        // The delimiter is still ahead: without hasMoreTokens in between, "A,B" would give an
        // extra empty token after "A".
        atDelimiter_ = false;
    } else {
        atDelimiter_ = true;
        if (position_ != kEnd) ++position_;
    }
    return token;
}

}  // namespace zmprf
