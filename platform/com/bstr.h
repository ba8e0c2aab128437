// Length-prefixed UTF-16 strings as they cross component interfaces.
//
// A BSTR points at the first UTF-16 unit; the 32-bit byte length is stored just before it and a NUL unit
// follows the text, so the text may itself hold NULs. A null BSTR is the empty string everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ferro::platform::com {

using BSTR = char16_t*;

// A new BSTR holding `text`; null when memory runs out.
BSTR bstrAlloc(std::u16string_view text);
// A new BSTR of `length` units, left zeroed; null when memory runs out.
BSTR bstrAllocLength(std::uint32_t length);
// Frees a BSTR; null is allowed.
void bstrFree(BSTR s);
// Length in UTF-16 units (0 for null).
std::uint32_t bstrLength(const char16_t* s);
// The text (empty for null). Valid while the BSTR lives.
std::u16string_view bstrView(const char16_t* s);
// Equality of two BSTRs, unit by unit, null equal to empty.
bool bstrEqual(const char16_t* a, const char16_t* b);

// Order of two texts as the comparison of component objects gives it.
inline constexpr int VARCMP_LT = 0;
inline constexpr int VARCMP_EQ = 1;
inline constexpr int VARCMP_GT = 2;
// Compares two BSTRs unit by unit (null equal to empty): VARCMP_LT, VARCMP_EQ or VARCMP_GT. The locale and
// flags of the callers are accepted and not used: texts compare equal exactly when they hold the same units.
int bstrCompare(const char16_t* a, const char16_t* b, std::uint32_t locale = 0x400, std::uint32_t flags = 0);

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  // Copies `text`; check ok() afterwards when memory may be short.
  explicit Bstr(std::u16string_view text) : s_(bstrAlloc(text)), failed_(s_ == nullptr) {}
  Bstr(const Bstr& other) : Bstr(other.view()) {}
  Bstr(Bstr&& other) noexcept : s_(std::exchange(other.s_, nullptr)), failed_(other.failed_) {}
  ~Bstr() { bstrFree(s_); }
  Bstr& operator=(Bstr other) noexcept {
    std::swap(s_, other.s_);
    std::swap(failed_, other.failed_);
    return *this;
  }
  // Takes over a BSTR that the caller owns.
  static Bstr attach(BSTR s) {
    Bstr b;
    b.s_ = s;
    return b;
  }

  BSTR get() const { return s_; }
  // Gives up ownership.
  BSTR detach() { return std::exchange(s_, nullptr); }
  // For out-parameters: frees the current text and gives the address to fill.
  BSTR* put() {
    bstrFree(std::exchange(s_, nullptr));
    return &s_;
  }
  std::u16string_view view() const { return bstrView(s_); }
  std::u16string str() const { return std::u16string(view()); }
  std::uint32_t length() const { return bstrLength(s_); }
  // False when the text given to the constructor could not be allocated.
  bool ok() const { return !failed_; }

 private:
  BSTR s_ = nullptr;
  bool failed_ = false;
};

}  // namespace ferro::platform::com
