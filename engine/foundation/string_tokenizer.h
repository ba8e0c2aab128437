// The engine's string splitter: every single delimiter separates two tokens and empty tokens are returned,
// so "A,,B" split at "," gives "A", "" and "B", "A," gives "A" and "", and an empty text one empty token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zmprf {

class StringTokenizer {
public:
    // The one mode every user sets: single delimiters, empty tokens returned.
    static constexpr std::uint32_t kReturnEmptyTokens = 2;

    // Every character of delimiters is a delimiter.
    StringTokenizer(std::u16string_view text, std::u16string_view delimiters, std::uint32_t mode = kReturnEmptyTokens);

    // Call before every nextToken.
    bool hasMoreTokens();
    // The next token; empty once the end has been passed.
    std::u16string nextToken();

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
    std::uint32_t findDelimiter(std::uint32_t from) const;
    bool isDelimiter(char16_t c) const;

    std::uint32_t position_ = 0;
    std::u16string text_;
    std::u16string delimiters_;
    std::uint32_t mode_;
    bool atDelimiter_ = true;  // no delimiter is pending to be stepped over
};

}  // namespace zmprf
