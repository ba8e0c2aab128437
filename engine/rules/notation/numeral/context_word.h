// The context-word test of the changed-name and prefecture-name checks: a name that stands next to a given
// word (a name followed by 茶, or preceded by a given word and a particle) is part of a longer expression and
// is not reported. Lists of records end with a record whose word is empty.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/iterator.h"

namespace zmprf {

struct ContextWord {
    std::u16string word;              // compared at full width
    std::uint8_t follows = 0;         // 1: the word comes after the name; 0: before it
    std::uint16_t separatorRule = 0;  // 0 nothing between; 1 a phrase "・" or "･" between; 2 a clause phrase between
    // The closing particle the phrase before the junction may end with: 1 none, 2 ガ, 4 ヲ, 8 ニ, 0x10 ヘ, 0x20 ト,
    // 0x40 デ, 0x80 ヨリ, 0x100 カラ, 0x200 ノ, 0x400 ハ, 0x800 モ. With 1 the word may also follow the name
    // inside the same phrase.
    std::uint16_t particleMask = 0;
};

// The clause test a phrase between name and word must pass under separator rule 2 (the core's
// walkClauseMorphemes); without one, rule 2 lets nothing stand between.
using ClausePhraseTest = bool (*)(const PhraseIterator& phrase);

// Whether the record's word stands next to the name that begins at name (length UTF-16 units) as the record
// describes.
bool matchesContextWord(const ContextWord& record, const MorphemeIterator& name, std::uint16_t length,
                        ClausePhraseTest clauseTest = nullptr);

}  // namespace zmprf
