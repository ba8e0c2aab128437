/*
 * Converts identifiers between text and Guid, leaving the syntax check to Guid::parse, and hashes
 * them for unordered containers.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace ferro::platform::com {

std::optional<Guid> parseGuid(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) {
    // Narrowing would keep only the low byte: U+0141 would become 0x41, 'A', and pass as a hex
    // digit.
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  return Guid::parse(narrow);
}

std::string toNarrowString(const Guid& g) {
  // The text takes 38 characters plus the closing NUL, 39 in all.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return buffer;
}

std::u16string toString(const Guid& g) {
  std::string narrow = toNarrowString(g);
  return std::u16string(narrow.begin(), narrow.end());
}

std::size_t GuidHash::operator()(const Guid& g) const noexcept {
  std::uint64_t h = g.data1;
  h = h * 1000003u ^ g.data2;
  h = h * 1000003u ^ g.data3;
  for (std::uint8_t b : g.data4) h = h * 1000003u ^ b;
  return static_cast<std::size_t>(h);
}

}  // namespace ferro::platform::com
