// The line reader of a user pattern file (the onomatopoeia definition file): turns the decoded text of the
// file into the pattern sources it holds, within fixed bounds. It uses the standard library only, so the
// fuzz target beside it can build it alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf {

// Bounds on a user pattern file. A file over maxBytes or with more than maxPatterns usable lines is refused
// whole; a line longer than maxPatternUnits is left out like a pattern that does not compile.
struct PatternFileLimits {
    std::size_t maxBytes = std::size_t(1) << 20;
    std::size_t maxPatterns = 4096;
    std::size_t maxPatternUnits = 1024;
};

enum class PatternFileStatus { ok, tooLarge, tooManyPatterns };

// Cuts text into lines (CR LF, CR and LF end a line; a leading U+FEFF is dropped). Empty lines and lines
// whose first character is "#" are skipped; every other line is a pattern source, unchanged (no trimming).
// `patterns` receives the sources only when the status is ok; `skippedLong` counts lines left out for length.
PatternFileStatus splitPatternLines(std::u16string_view text, const PatternFileLimits& limits,
                                    std::vector<std::u16string>& patterns, std::size_t* skippedLong = nullptr);

}  // namespace zmprf
