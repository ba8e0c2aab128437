// The variant-kanji table: the 832 (variant, standard form) pairs of data/regulation/variant-kanji.tsv and
// the few of variant-kanji-extra.tsv, held in an open-addressing hash of 1201 slots.
#pragma once

#include <cstddef>

namespace zmprf::regulation {

inline constexpr std::size_t kVariantKanjiPairCount = 832;

// The standard form of a variant kanji; 0 when the kanji is not a variant in the table. A variant listed
// twice keeps its first standard form.
char16_t standardKanji(char16_t kanji);

// True when the kanji appears in the table, as a variant or as a standard form.
bool isTableKanji(char16_t kanji);

// Number of pairs loaded from variant-kanji.tsv (for the count check).
std::size_t variantKanjiPairCount();

}  // namespace zmprf::regulation
