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

  // The meanings are those of Regex's methods of the same names; Regex calls them only when valid. As they
  // stand here they are those of a pattern that did not compile (what the platform gives when the regex
  // library cannot be loaded); the library overrides every one.
  virtual std::size_t groupCount() const { return 0; }
  virtual RegexStatus search(std::u16string_view, RegexMatch&, std::size_t, std::string*) const {
    return RegexStatus::noMatch;
  }
  virtual RegexStatus matchAt(std::u16string_view, RegexMatch&, std::size_t, std::string*) const {
    return RegexStatus::noMatch;
  }
  virtual RegexStatus matchNonEmptyAt(std::u16string_view, RegexMatch&, std::size_t, std::string*) const {
    return RegexStatus::noMatch;
  }
  virtual RegexStatus matchWhole(std::u16string_view, RegexMatch&, std::string*) const {
    return RegexStatus::noMatch;
  }
  virtual RegexStatus forEach(std::u16string_view, const std::function<bool(const RegexMatch&)>&,
                              std::string*) const {
    return RegexStatus::noMatch;
  }
  virtual RegexStatus forEachNonEmpty(
      std::u16string_view, const std::vector<std::u16string>&,
      const std::function<bool(const RegexMatch&, const std::vector<std::u16string>&)>&, std::string*) const {
    return RegexStatus::noMatch;
  }
};

// The one function the regex library exports: compiles a pattern (never null; a bad pattern gives an Impl
// with valid false and the error). Owned by the caller, deleted through the virtual destructor.
using RegexCompile = Regex::Impl* (*)(const char16_t* pattern, std::size_t length, std::uint32_t options);
inline constexpr const char* kRegexLibraryName = "libferro_regex.so";
inline constexpr const char* kRegexCompileSymbol = "ferro_regex_compile";

}  // namespace ferro::platform
