/*
 * Converts text between UTF-16 and UTF-8 with one ICU call each way. The output string is first
 * sized for the worst case, ICU fills it and reports the length written, and the string is then
 * cut to that length. Input too long for ICU's int32_t lengths throws std::bad_alloc, and so does
 * a failed conversion.
 */
#include "outside/quorrin/quorrin_text.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <new>

namespace quorrin::detail {

std::string toUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(INT32_MAX / 3)) throw std::bad_alloc();
  std::string out(text.size() * 3, '\0');  // one UTF-16 unit never needs more than three bytes
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) throw std::bad_alloc();
  // For u"é" the buffer has three bytes and ICU writes two, so the spare zero is dropped here.
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::u16string fromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
  std::u16string out(utf8.size(), u'\0');  // one byte never gives more than one UTF-16 unit
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) throw std::bad_alloc();
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace quorrin::detail
