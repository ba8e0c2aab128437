// English spelling variants: British and American spellings and inflected forms rewritten to one
// canonical form. Works on one word, lowered to ASCII; the text regulator writes the result back in the
// word's shape (case and width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf::regulation {

class RegulationTable;

// One piece of a rewritten word, covering sourceLength units of the word.
struct EnglishSegment {
    enum class Kind {
        Verbatim,  // the source units are written unchanged (only folded by width and case)
        Rewrite,   // the source units are replaced by text (empty: they vanish)
        Drop,      // a hyphen that vanishes
    };
    Kind kind;
    std::size_t sourceLength;
    std::string text;
};

// The variant mode of an options word: 1 inflections, 2 spellings, 3 both; 0 when no English bit is set.
int englishVariantMode(std::uint32_t options);

class EnglishVariants {
public:
    // table may be null: then no word is found in a list (used while the table itself is built).
    explicit EnglishVariants(const RegulationTable* table) : table_(table) {}

    // Rewrites word (lower-case ASCII letters, '-' and '\'', at most 23 units) in the given mode.
    // Returns how many units of word the segments cover: all of them, or those before an apostrophe that
    // cut the word (the apostrophe and what follows are then ordinary text).
    std::size_t rewrite(std::string_view word, int mode, std::vector<EnglishSegment>& segments) const;

    // The walks alone, without the lists (for building the lists' canonical forms).
    static std::string inflectionWalk(std::string_view word);
    static std::string spellingWalkA(std::string_view word);
    static std::string spellingWalkB(std::string_view word);

private:
    const RegulationTable* table_;
};

}  // namespace zmprf::regulation
