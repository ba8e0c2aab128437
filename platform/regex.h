// Regular expressions over UTF-16 text: the one helper every regex user shares.
//
// Patterns use Perl/ECMAScript syntax (Boost.Regex with its ICU integration, loaded with the first pattern
// compiled). Matching works on Unicode code points, so characters outside the BMP are single characters for
// '.', classes and quantifiers, while every position and length handed back is in UTF-16 code units of the
// searched text.
//
// As in Boost's default Perl mode, '^' and '$' also match at embedded line breaks unless
// RegexOptions::singleLine is given, and '.' matches any character, line breaks included, unless
// RegexOptions::dotExcludesNewline is given.
//
// A lone surrogate in the text or pattern is treated as U+FFFD (positions stay the same).
//
// Matching never throws: when Boost gives up (pattern too complex for the text, backtracking stack
// exhausted) the call returns RegexStatus::error with a message, and the caller decides what to log. One
// search gives up on runaway backtracking after 5,000,000 steps (about a tenth of a second).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::platform {

enum class RegexOptions : std::uint32_t {
  none = 0,
  icase = 1u << 0,               // case-insensitive (Unicode simple case folding)
  singleLine = 1u << 1,          // '^' and '$' match only at the start and end of the text
  dotExcludesNewline = 1u << 2,  // '.' does not match line breaks
  extended = 1u << 3,            // ignore white space and #-comments in the pattern
  noSubs = 1u << 4,              // do not record sub-matches (faster)
  literal = 1u << 5,             // the pattern is plain text, not a regular expression
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasOption(RegexOptions set, RegexOptions one) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(one)) != 0;
}

// One group of a match, in UTF-16 units of the searched text.
struct RegexGroup {
  bool matched = false;
  std::size_t position = 0;
  std::size_t length = 0;
};

// A match: groups[0] is the whole match, groups[i] the i-th sub-expression.
struct RegexMatch {
  std::vector<RegexGroup> groups;
  std::size_t position() const { return groups.empty() ? 0 : groups[0].position; }
  std::size_t length() const { return groups.empty() ? 0 : groups[0].length; }
  // Text of group i taken from the searched text (empty when it did not take part).
  std::u16string_view str(std::u16string_view text, std::size_t i = 0) const;
};

enum class RegexStatus {
  matched,
  noMatch,
  error,  // Boost gave up while matching; see the error text
};

class Regex {
 public:
  // An empty regex that matches nothing (valid() is false).
  Regex();
  // Compiles; a bad pattern gives a regex with valid() false and error() describing the fault.
  explicit Regex(std::u16string_view pattern, RegexOptions options = RegexOptions::none);
  ~Regex();
  Regex(const Regex&);
  Regex& operator=(const Regex&);
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool valid() const;
  const std::string& error() const;  // compile error text (UTF-8), empty when valid
  const std::u16string& pattern() const;
  std::size_t groupCount() const;  // number of sub-expressions (not counting group 0)

  // First match at or after `start`. Characters before `start` are still seen by '^', '\b' and look-behind.
  RegexStatus search(std::u16string_view text, RegexMatch& match, std::size_t start = 0,
                     std::string* errorText = nullptr) const;

  // Match that begins exactly at `start` (need not reach the end of the text).
  RegexStatus matchAt(std::u16string_view text, RegexMatch& match, std::size_t start = 0,
                      std::string* errorText = nullptr) const;

  // Match that begins exactly at `start` and takes at least one character: of the ways the pattern matches
  // there, the first that is not empty, where matchAt gives the first, empty or not ("(|ab)", "(ab)??" and
  // "(ab)*?" over "abc" give "ab" here and "" there).
  RegexStatus matchNonEmptyAt(std::u16string_view text, RegexMatch& match, std::size_t start = 0,
                              std::string* errorText = nullptr) const;

  // Whether the whole text matches.
  RegexStatus matchWhole(std::u16string_view text, RegexMatch& match, std::string* errorText = nullptr) const;

  // Calls `onMatch` for every non-overlapping match from left to right until it returns false. After an
  // empty match the next match may not be empty at the same position (as Perl and Boost's iterator do: "a*"
  // over "baa" gives "" at 0, "aa" at 1 and "" at 3). Returns matched when at least one
  // match was seen, noMatch when none, error when Boost gave up (matches already reported stay reported).
  RegexStatus forEach(std::u16string_view text, const std::function<bool(const RegexMatch&)>& onMatch,
                      std::string* errorText = nullptr) const;

  // Every match that is not empty, from left to right, each search starting where the previous match ended
  // (an empty match is never found), with every text of `formats` expanded against the match in Boost's
  // Perl format syntax ($&, $1, ${name}, $`, $', $$, $MATCH, \n ...) into the second argument of onMatch.
  // Stops when onMatch returns false. Returns as forEach; a format that Boost refuses also gives error.
  RegexStatus forEachNonEmpty(std::u16string_view text, const std::vector<std::u16string>& formats,
                              const std::function<bool(const RegexMatch&, const std::vector<std::u16string>&)>& onMatch,
                              std::string* errorText = nullptr) const;

  // All matches (convenience over forEach).
  RegexStatus findAll(std::u16string_view text, std::vector<RegexMatch>& matches,
                      std::string* errorText = nullptr) const;

  // The compiled form (platform/regex_impl.h: the platform layer's own).
  struct Impl;

 private:
  std::shared_ptr<const Impl> impl_;  // compiled form is immutable and shared between copies; null when empty
};

}  // namespace ferro::platform
