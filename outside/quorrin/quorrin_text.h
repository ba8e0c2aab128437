// UTF-8 <-> UTF-16 for the JSON component (ICU underneath).
#pragma once

#include <string>
#include <string_view>

namespace quorrin::detail {

// A lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string toUtf8(std::u16string_view text);

// Expects valid UTF-8 (the JSON reader has checked it); an invalid sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view utf8);

}  // namespace quorrin::detail
