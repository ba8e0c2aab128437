// The closed word classes of the English check.
#include "engine/spell/spell_prose_words.h"

#include <algorithm>
#include <iterator>

namespace zmprf::spell {

namespace {

// Sorted by the build (the data file is sorted).
const char* const kAlwaysCapitalised[] = {
#include "engine/spell/capitalised_words.inc"
};

// Sorted.
const char* const kFunctionWords[] = {
    "a",     "about", "after", "all",   "am",    "an",    "and",   "any",   "are",   "as",    "at",
    "be",    "been",  "but",   "by",    "can",   "could", "did",   "do",    "does",  "for",   "from",
    "had",   "has",   "have",  "he",    "her",   "his",   "how",   "i",     "if",    "in",    "into",
    "is",    "it",    "its",   "may",   "me",    "might", "must",  "my",    "no",    "not",   "of",
    "on",    "or",    "our",   "shall", "she",   "should", "so",   "than",  "that",  "the",   "their",
    "them",  "then",  "there", "these", "they",  "this",  "those", "to",    "up",    "upon",  "us",
    "was",   "we",    "were",  "what",  "when",  "where", "which", "who",   "will",  "with",  "would",
    "you",   "your",
};

// Binary search with an exact, case-sensitive test. The list must stay in ascending byte order,
// because std::lower_bound halves the range on that assumption; with an entry out of place, words
// that are present could go unfound.
bool listHolds(const char* const* first, const char* const* last, std::string_view word) {
    const auto it = std::lower_bound(first, last, word, [](const char* a, std::string_view b) { return std::string_view(a) < b; });
    // The bound is the first entry not less than the word, so "ther" lands on "there" and fails
    // the comparison; the end position must not be read.
    return it != last && word == *it;
}

}  // namespace

bool isAlwaysCapitalised(std::string_view word) {
    return listHolds(std::begin(kAlwaysCapitalised), std::end(kAlwaysCapitalised), word);
}

// The list is in small letters, so "The" is not found unless the caller lowers it first.
bool isFunctionWord(std::string_view word) {
    return listHolds(std::begin(kFunctionWords), std::end(kFunctionWords), word);
}

}  // namespace zmprf::spell
