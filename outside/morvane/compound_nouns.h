// Nouns that MeCab cuts into a noun and a verb: a verb's continuative that ends a noun before ある or なし
// (字+下げ+あり: 字下げあり, R150) and the suffix ごし read as the prefix ご and する's continuative (喉+ご+し: 喉ごし,
// R151). The tokens are given as MeCab gives the same words where it reads them right (段落+下げ+なし, 窓+越し).
#pragma once

#include <vector>

#include "outside/morvane/converter.h"

namespace morvane {

// Rewrites the tokens of the sentence in place (they keep tiling the text).
void rereadCompoundNouns(std::vector<Token>& tokens);

}  // namespace morvane
