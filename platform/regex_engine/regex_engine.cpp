/*
 * Compiles patterns with Boost.Regex's ICU-backed code-point matcher and answers in UTF-16
 * positions. Text and pattern first pass through wellFormed, because the UTF-16 to UTF-32
 * iterators need whole surrogate pairs. The single-shot methods and forEach then go through run,
 * while forEachNonEmpty drives Boost itself so that it can expand formats from the live match
 * results. A compiled object is changed only in its constructor, and each call keeps its working
 * state in locals. The platform gets such an object from the exported ferro_regex_compile and uses
 * it through the virtual methods of Regex::Impl.
 */
#include <boost/regex/icu.hpp>

#include <exception>
#include <iterator>
#include <optional>

#include "platform/regex_impl.h"

namespace ferro::platform {
namespace {

using Units = const char16_t*;
using Iter = boost::u16_to_u32_iterator<Units, UChar32>;
using Results = boost::match_results<Iter>;

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Replaces lone surrogates by U+FFFD (same length, so positions are kept). Returns nullopt when the text is
// already well formed, to spare the copy.
std::optional<std::u16string> wellFormed(std::u16string_view text) {
  // Filled at the first lone surrogate only. Later replacements go into the same copy, while the
  // loop goes on reading the original, which has the same length, so one index serves both. For
  // the units 0041 D83D 0042 the result is 0041 FFFD 0042.
  std::optional<std::u16string> copy;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    bool lone = false;
    if (isHigh(c)) {
      if (i + 1 < text.size() && isLow(text[i + 1])) {
        // Steps over the low half too; otherwise the next round would see it without its partner
        // and replace it as lone.
        ++i;
        continue;
      }
      lone = true;
    } else if (isLow(c)) {
      lone = true;
    }
    if (lone) {
      if (!copy) copy.emplace(text);
      (*copy)[i] = 0xFFFD;
    }
  }
  return copy;
}

boost::regex_constants::syntax_option_type syntaxOf(RegexOptions options) {
  namespace rc = boost::regex_constants;
  // literal and perl are alternative grammars, so one is chosen as the base; the remaining options
  // are bits added to it. no_mod_m and no_mod_s switch off Perl-mode defaults, which is why they
  // stand for the options that restrict '^', '$' and '.'.
  rc::syntax_option_type syntax = hasOption(options, RegexOptions::literal) ? rc::literal : rc::perl;
  if (hasOption(options, RegexOptions::icase)) syntax |= rc::icase;
  if (hasOption(options, RegexOptions::singleLine)) syntax |= rc::no_mod_m;
  if (hasOption(options, RegexOptions::dotExcludesNewline)) syntax |= rc::no_mod_s;
  if (hasOption(options, RegexOptions::extended)) syntax |= rc::mod_x;
  if (hasOption(options, RegexOptions::noSubs)) syntax |= rc::nosubs;
  return syntax;
}

enum class Mode { search, at, whole };

// One matching step over the whole text, which must be well formed UTF-16; positions in `match` are
// relative to `text`.
RegexStatus run(const boost::u32regex& regex, std::u16string_view text, std::size_t start, Mode mode,
                boost::regex_constants::match_flag_type extraFlags, RegexMatch& match, std::string* errorText) {
  namespace rc = boost::regex_constants;
  if (start > text.size()) return RegexStatus::noMatch;
  try {
    Units begin = text.data();
    Units end = text.data() + text.size();
    // Never start inside a surrogate pair.
    if (start > 0 && start < text.size() && isLow(text[start]) && isHigh(text[start - 1])) ++start;
    Units from = begin + start;
    Iter first(from, begin, end);
    Iter last(end, begin, end);
    Iter base(begin, begin, end);
    rc::match_flag_type flags = rc::match_default | extraFlags;
    // Tells Boost that the character before first exists and may be read, which holds for any
    // start above 0.
    if (start > 0) flags |= rc::match_prev_avail;
    Results results;
    bool found = false;
    switch (mode) {
      case Mode::search:
        found = boost::regex_search(first, last, results, regex, flags, base);
        break;
      case Mode::at:
        found = boost::regex_search(first, last, results, regex, flags | rc::match_continuous, base);
        break;
      case Mode::whole:
        found = boost::regex_match(first, last, results, regex, flags);
        break;
    }
    if (!found) return RegexStatus::noMatch;
    match.groups.assign(results.size(), RegexGroup{});
    for (std::size_t i = 0; i < results.size(); ++i) {
      const auto& sub = results[i];
      if (!sub.matched) continue;
      RegexGroup& g = match.groups[i];
      g.matched = true;
      // base() gives the pointer to the code unit under the code-point iterator, so these
      // differences count UTF-16 units: a match of one character outside the BMP has length 2.
      g.position = static_cast<std::size_t>(sub.first.base() - begin);
      g.length = static_cast<std::size_t>(sub.second.base() - sub.first.base());
    }
    return RegexStatus::matched;
  } catch (const std::exception& e) {
    if (errorText) *errorText = e.what();
    return RegexStatus::error;
  }
}

// The text with lone surrogates replaced, kept alive for the call.
struct Checked {
  explicit Checked(std::u16string_view original) : fixed(wellFormed(original)), text(fixed ? *fixed : original) {}
  // Must stay declared before text: members are initialised in declaration order, and text is made
  // to view this string when it holds a value.
  std::optional<std::u16string> fixed;
  std::u16string_view text;
};

class BoostRegex final : public Regex::Impl {
 public:
  BoostRegex(std::u16string_view source, RegexOptions options) {
    // Stays as the caller wrote it, lone surrogates included; only the units given to Boost are
    // repaired.
    pattern.assign(source);
    try {
      std::optional<std::u16string> fixed = wellFormed(source);
      std::u16string_view units = fixed ? std::u16string_view(*fixed) : source;
      regex_ = boost::make_u32regex(units.data(), units.data() + units.size(), syntaxOf(options));
      valid = true;
    } catch (const std::exception& e) {
      error = e.what();
      if (error.empty()) error = "invalid regular expression";
    }
  }

  std::size_t groupCount() const override { return regex_.mark_count(); }

  RegexStatus search(std::u16string_view original, RegexMatch& match, std::size_t start,
                     std::string* errorText) const override {
    Checked checked(original);
    return run(regex_, checked.text, start, Mode::search, boost::regex_constants::match_default, match, errorText);
  }

  RegexStatus matchAt(std::u16string_view original, RegexMatch& match, std::size_t start,
                      std::string* errorText) const override {
    Checked checked(original);
    return run(regex_, checked.text, start, Mode::at, boost::regex_constants::match_default, match, errorText);
  }

  RegexStatus matchNonEmptyAt(std::u16string_view original, RegexMatch& match, std::size_t start,
                              std::string* errorText) const override {
    Checked checked(original);
    // match_not_null makes the matcher reject an empty result and backtrack to the next way of
    // matching, which a test of the length afterwards could not do.
    return run(regex_, checked.text, start, Mode::at, boost::regex_constants::match_not_null, match, errorText);
  }

  RegexStatus matchWhole(std::u16string_view original, RegexMatch& match, std::string* errorText) const override {
    Checked checked(original);
    return run(regex_, checked.text, 0, Mode::whole, boost::regex_constants::match_default, match, errorText);
  }

  RegexStatus forEach(std::u16string_view original, const std::function<bool(const RegexMatch&)>& onMatch,
                      std::string* errorText) const override;
  RegexStatus forEachNonEmpty(
      std::u16string_view original, const std::vector<std::u16string>& formats,
      const std::function<bool(const RegexMatch&, const std::vector<std::u16string>&)>& onMatch,
      std::string* errorText) const override;

 private:
  boost::u32regex regex_;
};

RegexStatus BoostRegex::forEach(std::u16string_view original, const std::function<bool(const RegexMatch&)>& onMatch,
                                std::string* errorText) const {
  Checked checked(original);
  const std::u16string_view text = checked.text;
  namespace rc = boost::regex_constants;
  bool any = false;
  std::size_t start = 0;
  bool lastWasEmpty = false;
  // With a* over baa: the search from 0 gives an empty match, the next from 0 may not be empty
  // there and finds aa at 1, the next from 3 finds the empty match at the end, and the last from 3
  // fails and ends the loop. The bound includes the size so that this end position is tried.
  while (start <= text.size()) {
    RegexMatch match;
    rc::match_flag_type extra = lastWasEmpty ? rc::match_not_initial_null : rc::match_default;
    RegexStatus status = run(regex_, text, start, Mode::search, extra, match, errorText);
    if (status == RegexStatus::error) return status;
    if (status == RegexStatus::noMatch) break;
    // Boost never repeats an empty match at the same place under match_not_initial_null; guard anyway.
    if (lastWasEmpty && match.length() == 0 && match.position() == start) break;
    any = true;
    if (!onMatch(match)) break;
    lastWasEmpty = match.length() == 0;
    start = match.position() + match.length();
  }
  return any ? RegexStatus::matched : RegexStatus::noMatch;
}

RegexStatus BoostRegex::forEachNonEmpty(
    std::u16string_view original, const std::vector<std::u16string>& formats,
    const std::function<bool(const RegexMatch&, const std::vector<std::u16string>&)>& onMatch,
    std::string* errorText) const {
  Checked checked(original);
  const std::u16string_view text = checked.text;
  namespace rc = boost::regex_constants;
  // The formats as code points, the character type of the matcher.
  std::vector<std::vector<UChar32>> codeFormats;
  for (const std::u16string& format : formats) {
    std::vector<UChar32>& points = codeFormats.emplace_back();
    const std::optional<std::u16string> fixed = wellFormed(format);
    const std::u16string& source = fixed ? *fixed : format;
    for (std::size_t i = 0; i < source.size(); ++i) {
      char16_t c = source[i];
      if (isHigh(c) && i + 1 < source.size() && isLow(source[i + 1])) {
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The expansion below
        // splits code points by the reverse steps.
        points.push_back(0x10000 + ((static_cast<UChar32>(c) - 0xD800) << 10) + (source[i + 1] - 0xDC00));
        ++i;
      } else {
        points.push_back(c);
      }
    }
  }
  Units begin = text.data();
  Units end = text.data() + text.size();
  Iter last(end, begin, end);
  Iter base(begin, begin, end);
  bool any = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    RegexMatch match;
    std::vector<std::u16string> expanded;
    // The library's work in one place, so that what onMatch throws is not taken for a matching failure.
    try {
      rc::match_flag_type flags = rc::match_default | rc::match_not_null;
      if (start > 0) flags |= rc::match_prev_avail;
      // The start is 0 or the end of the previous match, and matches end between code points, so
      // no step past a low surrogate is needed as in run.
      Iter first(begin + start, begin, end);
      Results results;
      if (!boost::regex_search(first, last, results, regex_, flags, base)) break;
      match.groups.assign(results.size(), RegexGroup{});
      for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& sub = results[i];
        if (!sub.matched) continue;
        match.groups[i].matched = true;
        match.groups[i].position = static_cast<std::size_t>(sub.first.base() - begin);
        match.groups[i].length = static_cast<std::size_t>(sub.second.base() - sub.first.base());
      }
      for (const std::vector<UChar32>& format : codeFormats) {
        std::vector<UChar32> out;
        // Must run while results and the checked text are alive, since the match is still held as
        // iterators into that text. The output is copied into strings of its own, in the order of
        // formats, before onMatch sees it.
        results.format(std::back_inserter(out), format, rc::format_default, regex_);
        std::u16string& units = expanded.emplace_back();
        for (UChar32 cp : out) {
          if (cp >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
          } else {
            units += static_cast<char16_t>(cp);
          }
        }
      }
    } catch (const std::exception& e) {
      if (errorText) *errorText = e.what();
      return RegexStatus::error;
    }
    if (match.length() == 0) break;  // cannot happen under match_not_null
    any = true;
    if (!onMatch(match, expanded)) break;
    start = match.position() + match.length();
  }
  return any ? RegexStatus::matched : RegexStatus::noMatch;
}

}  // namespace
}  // namespace ferro::platform

// The symbol must equal kRegexCompileSymbol and the parameters those of RegexCompile, as a lookup
// by name checks neither; extern "C" keeps the name unmangled. pattern needs no terminator,
// because length bounds it, and options carries the bits of RegexOptions as a plain integer.
extern "C" __attribute__((visibility("default"))) ferro::platform::Regex::Impl* ferro_regex_compile(
    const char16_t* pattern, std::size_t length, std::uint32_t options) {
  return new ferro::platform::BoostRegex(std::u16string_view(pattern, length),
                                         static_cast<ferro::platform::RegexOptions>(options));
}
