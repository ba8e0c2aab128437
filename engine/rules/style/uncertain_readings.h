// Kana that read as two words whose forms in the other style differ (data/rules/uncertain-verb-readings.tsv): a
// kana verb form in は that also reads as the topic's は and another verb (はき: 履き, or は and 来), and an adverb
// in っと that a one-kana stem, its っ and the contracted とく also spell (やっと).
#pragma once

#include <string_view>

namespace zmprf::style {

// The kana verb form `surface` (stem and ending as written: はき, はかり) also reads as は and another verb that
// conjugates otherwise.
bool readsAsTopicAndVerb(std::u16string_view surface);
// `word` (やっと, もっと) is an adverb in っと that a one-kana verb stem and っ spell too.
bool isAdverbInTto(std::u16string_view word);

}  // namespace zmprf::style
