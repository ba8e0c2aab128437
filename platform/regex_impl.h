// The compiled form behind platform/regex.h. Boost.Regex (with ICU's i18n library under it) is kept in a
// library of its own, libferro_regex.so beside the platform library, which the platform loads when the first
// pattern is compiled: most requests compile none, and loading and binding those libraries was a share of
// every process's start. Not for use outside the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/regex.h"

namespace ferro::platform {

struct Regex::Impl {
  virtual ~Impl() = default;
  std::u16string pattern;
  std::string error;
  bool valid = false;

  // Called only when valid (Regex checks); the meanings are those of Regex's methods of the same names.
  virtual std::size_t groupCount() const = 0;
  virtual RegexStatus search(std::u16string_view text, RegexMatch& match, std::size_t start,
                             std::string* errorText) const = 0;
  virtual RegexStatus matchAt(std::u16string_view text, RegexMatch& match, std::size_t start,
                              std::string* errorText) const = 0;
  virtual RegexStatus matchWhole(std::u16string_view text, RegexMatch& match, std::string* errorText) const = 0;
  virtual RegexStatus forEach(std::u16string_view text, const std::function<bool(const RegexMatch&)>& onMatch,
                              std::string* errorText) const = 0;
  virtual RegexStatus forEachNonEmpty(
      std::u16string_view text, const std::vector<std::u16string>& formats,
      const std::function<bool(const RegexMatch&, const std::vector<std::u16string>&)>& onMatch,
      std::string* errorText) const = 0;
};

// The one function the regex library exports: compiles a pattern (never null; a bad pattern gives an Impl
// with valid false and the error). Owned by the caller, deleted through the virtual destructor.
using RegexCompile = Regex::Impl* (*)(const char16_t* pattern, std::size_t length, std::uint32_t options);
inline constexpr const char* kRegexLibraryName = "libferro_regex.so";
inline constexpr const char* kRegexCompileSymbol = "ferro_regex_compile";

}  // namespace ferro::platform
