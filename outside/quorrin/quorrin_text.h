// UTF-8 <-> UTF-16 for the JSON component, with the platform codec's results: a lone surrogate becomes U+FFFD
// in UTF-8, so answers are always valid UTF-8; an invalid UTF-8 sequence (the JSON reader has already refused
// them) would become U+FFFD. ICU's string conversions do the work in one pass, without the codec's converter
// set-up per call: a long answer converts a few texts per finding and a request its whole text.
#pragma once

#include <unicode/ustring.h>

#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace quorrin::detail {

inline std::string toUtf8(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 3)) throw std::bad_alloc();
  out.resize(text.size() * 3);  // every UTF-16 unit takes at most three bytes (a pair: four for two units)
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) throw std::bad_alloc();  // only a buffer too small, which the size above rules out
  out.resize(static_cast<std::size_t>(length));
  return out;
}

inline std::u16string fromUtf8(std::string_view utf8) {
  std::u16string out;
  if (utf8.empty()) return out;
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
  out.resize(utf8.size());  // every byte gives at most one UTF-16 unit
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) throw std::bad_alloc();
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace quorrin::detail
