// Small questions about morphemes that the style and grammar rules and the conjugation machinery ask again
// and again, and the kana-row helpers that move kana between the columns of the kana table.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/text/morpheme.h"

namespace zmprf {

// Sentence-final particle (particle class 0x0400 or 0x0200).
bool isFinalParticle(const Morpheme& m);
bool isFinalParticleYo(const Morpheme& m);
// The question particle か and its relatives (かぁ, かな, かね …).
bool isQuestionFinalParticle(const Morpheme& m);
bool isParticleClass0200(const Morpheme& m);
// The stem あ of the auxiliary ある.
bool isAuxiliaryAruStem(const Morpheme& m);
// Conjugable stems by conjugation type: copula type, たり type, adjective.
bool isCopulaTypeStem(const Morpheme& m);
bool isTariTypeStem(const Morpheme& m);
bool isAdjectiveStem(const Morpheme& m);
// A one-unit noun suffix: み, め, さ, げ, 気, 味, 目.
bool isNounSuffixChar(const Morpheme& m);
bool isNaranu(const Morpheme& m);
bool isNarishi(const Morpheme& m);
// ならぬ, なりし, たる or なる.
bool isAttributiveWord(const Morpheme& m);
bool isRareruCode(const Morpheme& m);
bool isSaseruCode(const Morpheme& m);
bool isAuxiliaryStemCode(std::uint32_t code);
bool isVerbStemCode(std::uint32_t code);

// Kana rows are numbered 1 (わ い う え お) to 13 (ら り る れ ろ); vowels 1 (あ column) to 5 (お column).
inline constexpr int kKanaRowCount = 13;

// The kana of a row (1 to 13) and vowel (1 to 5); 0 outside the table.
char16_t kanaAt(int row, int vowel);
// (row × 16) + vowel of a hiragana unit, or 0 for a unit in no row (small kana, っ, ぱ row, ん, あ …).
std::uint32_t kanaClass(char16_t c);
// Whether c lies in U+4E00–U+9FFF or U+F900–U+FAFF.
bool isKanjiChar(char16_t c);
// Whether text is not empty and wholly katakana (ァ–ヺ) and ー: a loanword or a foreign name (セイロン, スマホ).
bool isKatakanaWord(std::u16string_view text);
// The kana of c's row in column vowel; 0 when c has no row or when vowelFilter is non-zero and
// (class & vowelFilter & 15) is 0 (the filter is ANDed with the vowel number, not a one-bit set).
char16_t changeKanaDan(char16_t c, std::uint32_t vowelFilter, int vowel);
// The five-step conjugation-row bit of c's row; 0 for units without a row.
std::uint16_t kanaGyouBit(char16_t c);

}  // namespace zmprf
