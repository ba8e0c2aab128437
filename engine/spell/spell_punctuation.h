// The punctuation usage check of English text: every stretch of signs between two words is tested against
// the sign-pair table; a stretch that breaks a rule becomes a finding of kind 50-55 with its candidates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf::spell {

enum PunctuationKind : int {
    kKindWidthsMixed = 50,
    kKindSignUsage = 51,
    kKindHyphenForDash = 52,
    kKindSpaceMissing = 53,
    kKindExtraSpace = 54,
    kKindExtraPeriod = 55,
};

struct PunctuationFinding {
    int kind = 0;
    std::size_t start = 0;  // byte offset of the finding's text
    std::string text;
    std::vector<std::string> candidates;
};

// Examines the stretch of signs that starts at `from` (a position that is not a word character) and ends at
// the next word character, a character of another script, or the end of the text. Returns true with the
// finding when the stretch breaks a rule; `end` is where the stretch ended.
bool checkPunctuationStretch(std::string_view text, std::size_t from, std::size_t& end, PunctuationFinding& finding);

}  // namespace zmprf::spell
