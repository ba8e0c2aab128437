// Rows of the regulator's data files (data/regulation/*.tsv), compiled into the library at build time.
#pragma once

#include <cstddef>

namespace zmprf::regulation::data {

// variant-kanji.tsv: {variant, standard}, one kanji each, in file order.
extern const char16_t* const kVariantKanjiRows[][2];
extern const std::size_t kVariantKanjiRowsCount;
// variant-kanji-extra.tsv: further {variant, standard} pairs of the project's own.
extern const char16_t* const kVariantKanjiExtraRows[][2];
extern const std::size_t kVariantKanjiExtraRowsCount;

// english-spellings.tsv: {British spelling, American spelling} of one word form.
extern const char16_t* const kEnglishSpellingRows[][2];
extern const std::size_t kEnglishSpellingRowsCount;

// english-word-forms.tsv: {irregular inflected form, its base word}.
extern const char16_t* const kEnglishWordFormRows[][2];
extern const std::size_t kEnglishWordFormRowsCount;

// english-endings.tsv: {table ("inflection", "ending-a" or "ending-b"), ending, replacement ("-": none)}.
extern const char16_t* const kEnglishEndingRows[][3];
extern const std::size_t kEnglishEndingRowsCount;

}  // namespace zmprf::regulation::data
