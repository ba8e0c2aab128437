// The verb a ます-stem belongs to when two verbs share it (word id 0x4343: 降り of 降る and 降りる, the kana おり, おき,
// かり), told by a word before it in its sentence: the cue list of data/rules/shared-stem-cues.tsv.
#pragma once

#include <span>
#include <string_view>

#include "engine/text/morpheme.h"

namespace zmprf::style {

// The verb the sentence tells for the continuative `stem` (降り), from the morphemes before it in its sentence, in
// order (the nearest last): the nearest word that the cue list names for the stem, with its particle after it,
// decides; null when no cue stands there or the stem has no rows.
const std::u16string* verbToldBy(std::u16string_view stem, std::span<const Morpheme* const> before);

}  // namespace zmprf::style
