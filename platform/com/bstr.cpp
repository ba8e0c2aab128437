/*
 * Keeps each string in one malloc block: a 4-byte pad, the byte length, the units and a closing
 * NUL unit. Callers hold a pointer to the units, 8 bytes into the block, and the functions step
 * back from it to reach the length or the start of the block. Any non-null pointer passed in must
 * therefore come from bstrAllocLength, directly or through bstrAlloc.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ferro::platform::com {

namespace {

// The block holds the byte length in its first 4 bytes (kept 8-byte aligned by a 4-byte pad before it).
constexpr std::size_t kHeader = 8;

std::uint32_t* lengthField(const char16_t* s) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(const_cast<char16_t*>(s)) - sizeof(std::uint32_t));
}

}  // namespace

BSTR bstrAllocLength(std::uint32_t length) {
  // Keeps 2 * length + 10, the size of the whole block, within 32 bits, so the byte length fits
  // its field.
  if (length > (std::numeric_limits<std::uint32_t>::max() - kHeader - 2) / 2) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(length) * 2;
  void* block = std::malloc(kHeader + bytes + 2);
  if (!block) return nullptr;
  std::memset(block, 0, kHeader + bytes + 2);
  auto* text = reinterpret_cast<char16_t*>(static_cast<char*>(block) + kHeader);
  *lengthField(text) = static_cast<std::uint32_t>(bytes);
  return text;
}

BSTR bstrAlloc(std::u16string_view text) {
  // Tested before the cast, which would turn 2^32 + 1 units into 1.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  BSTR s = bstrAllocLength(static_cast<std::uint32_t>(text.size()));
  if (s && !text.empty()) std::memcpy(s, text.data(), text.size() * 2);
  return s;
}

void bstrFree(BSTR s) {
  if (s) std::free(reinterpret_cast<char*>(s) - kHeader);
}

// The field counts bytes: three units are stored as 6 and read back as 6 / 2 = 3.
std::uint32_t bstrLength(const char16_t* s) { return s ? *lengthField(s) / 2 : 0; }

std::u16string_view bstrView(const char16_t* s) {
  return s ? std::u16string_view(s, bstrLength(s)) : std::u16string_view();
}

bool bstrEqual(const char16_t* a, const char16_t* b) { return bstrView(a) == bstrView(b); }

int bstrCompare(const char16_t* a, const char16_t* b, std::uint32_t /*locale*/, std::uint32_t /*flags*/) {
  const int order = bstrView(a).compare(bstrView(b));
  return order < 0 ? VARCMP_LT : order == 0 ? VARCMP_EQ : VARCMP_GT;
}

}  // namespace ferro::platform::com
