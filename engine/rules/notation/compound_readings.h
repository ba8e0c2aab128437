// The readings of the compounds IPADIC holds that the analyser cuts into several morphemes (人気|者, 日本|刀,
// 他|人事): data/kanji/split-compounds.tsv, embedded at build time. A kanji of such a word, cut so, is read by
// the word's own reading (者 of 人気者 もの, not the しゃ of the suffix).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zmprf::kanji {

// The readings (katakana) of the compound, empty when the table does not hold it.
const std::vector<std::u16string>& splitCompoundReadings(std::u16string_view surface);

}  // namespace zmprf::kanji
