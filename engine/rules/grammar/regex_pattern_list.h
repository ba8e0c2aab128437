// An ordered list of compiled regular expressions and the questions the onomatopoeia check asks of it: how
// long the first pattern's match at the start of a text is. The list can be compiled from sources or read
// from a user pattern file (one pattern a line, "#" comment lines), within the bounds of PatternFileLimits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/grammar/pattern_file_lines.h"
#include "platform/regex.h"

namespace zmprf {

// One compiled pattern and its source text.
struct RegexPattern {
    std::shared_ptr<const ferro::platform::Regex> regex;
    std::u16string source;
};
using RegexPatternList = std::vector<RegexPattern>;

// The compiled expression (Perl syntax, case-sensitive, the dot not matching a line break), or null when the
// source is not a valid expression.
std::shared_ptr<const ferro::platform::Regex> compilePattern(std::u16string_view pattern);

// Replaces the list by the patterns that compile, in order; answers the list's size. An empty source list
// leaves the list unchanged and answers 0.
std::size_t compilePatternList(RegexPatternList& list, const std::vector<std::u16string>& patterns);

// Replaces the list by the patterns of a user pattern file (encoding detected as for every user text file).
// False, with the list unchanged and a log line, when the file cannot be read, its encoding cannot be told (two
// readings stay plausible: the line names them), it is larger than the bounds allow or holds too many patterns. A file without a usable line gives an empty list.
bool loadPatternFile(RegexPatternList& list, const std::u16string& path, const PatternFileLimits& limits = {});

// The length in UTF-16 units of the first pattern's match (in list order) that begins at the start of the
// text and is at least `minimum` units long; 0 when none. Each pattern is tried once, anchored at the start,
// for its first match there that is not empty (an empty match is never taken, also where the pattern prefers
// one, as "(x)??" and "(|x)" do).
// A pattern whose matching fails (the regex library gives up) is skipped with a log line.
uint32_t longestPrefixMatch(const RegexPatternList& list, std::u16string_view text, uint32_t minimum);

}  // namespace zmprf
