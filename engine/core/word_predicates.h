// Questions that many rule functions and detectors ask of an analysed word: additional-information records
// it carries, groups of part-of-speech and classification values, kana strings, and walks over the
// neighbouring morphemes (a prefix before a content word, the kana ending after it, a bracketed reading
// after a proper noun, a run of nouns). They keep no state; some move the iterator they are given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

// Part-of-speech groups.
bool isContentPosCode(uint32_t code);  // 1-210, 667-690, 695-721
// 1: code 96 "御"; 2: code 96 other; 3: code 95 "御"; 4: code 95 other; 0: not a prefix.
uint32_t prefixKind(const Morpheme& m);

// Records of one morpheme.
bool hasDouonYoureiNo(const Morpheme& m);
bool hasHyougaijiInfo(const Morpheme& m);  // kinds 4, 5, 6 or 7
bool hasKouyoubunInfo(const Morpheme& m);
bool hasSystemReplaceInfo(const Morpheme& m);
bool hasUserReplaceRecord(const Morpheme& m);
// No user-replacement record, or one of its items registered with a known part of speech.
bool isUserReplaceTarget(const Morpheme& m);
// Base & 0xCC00, without word id 0x2300, with a system-replacement item of message 65, 66 or 67.
bool isSystemReplaceTarget(const Morpheme& m);
// The first of 0x1104, 0x1105, 0x1106, 0x4104 in its word-id list; 0 when none.
uint32_t isAmbiguousModifierWord(const Morpheme& m);
bool hasNegationTangoId(const MorphemeIterator& it);   // 0x4101 or 0x4104
bool isNegationAuxiliary(const MorphemeIterator& it);  // 0x4100
bool isWordAttrMatchA(const Morpheme& m);
bool isWordAttrMatchAAt(const PhraseIterator& phrase);
bool isWordAttrMatchB(const Morpheme& m, uint16_t mask);
bool isSingleKanjiNoun(const Morpheme& m);
// Base & 0x8CE8, unless flag is set and the morpheme has Base & 0x4000 with the next one of the phrase
// having Base & 0x1000.
bool skipMorphemesWithAttr(const MorphemeIterator& it, bool flag);

// Strings.
bool isKanaString(std::u16string_view text);            // not empty, kana and kana marks only
bool isSingleKanaKindString(std::u16string_view text);  // and not hiragana mixed with katakana
bool isDigitLatinDashString(std::u16string_view text);  // true for the empty string
// Whether text equals one of the list (ended by a null pointer); false for a null text or an empty list.
bool equalsAnyOf(const char16_t* text, const char16_t* const* list);
// The whole source mapped by the locale string mapping with flags (hiragana, katakana, half, full width).
void mapStringByLocale(std::u16string_view source, std::u16string& out, uint32_t flags);

// Walks.
// Moves to the next morpheme of the sentence, passing over empty morphemes.
void nextNonEmptyMorpheme(MorphemeIterator& it);
// Whether the word at it is a content word; a prefix before it moves it on to the word and gives the
// prefix text. False for a content word right after a prefix (the prefix's position handles the word).
bool matchContentWord(MorphemeIterator& it, std::u16string& prefix);
// The kana ending of the word at it: it moves onto the last kana morpheme that belongs to the word.
bool collectTrailingKana(MorphemeIterator& it, std::u16string& text, bool flag);
// Whether the notation already stands in the text at it (full width compared); same, when given, tells
// whether it is the morpheme's own surface.
bool matchMorphemesToText(const MorphemeIterator& it, const std::u16string& notation, bool* same = nullptr);
// Extends text by `before` units of the preceding and `after` units of the following morphemes (full
// width); false when the sentence runs out.
bool extendWithNeighbours(const MorphemeIterator& it, std::u16string& text, int32_t before, int32_t after);
// The morpheme where the running length from start reaches n (n = 0: start itself); invalid past the end.
MorphemeIterator seekMorpheme(const MorphemeIterator& start, uint32_t n);
// The kana reading in brackets right after a proper noun, or the empty string.
std::u16string matchProperNounReading(MorphemeIterator it);
bool isNegationWord(const MorphemeIterator& it);
bool walkClauseMorphemes(const PhraseIterator& phrase);
// Whether the potential auxiliary れる (336-341) follows the morpheme, over at most one empty-coded morpheme.
bool isFollowedByPotential(const MorphemeIterator& at);
// Whether the morpheme starts a potential form without its ら (見れる, 来れる, させれる): a one-step verb stem,
// a せる or させる auxiliary or the irregular ending, followed by the potential れる.
bool isDroppedRaPotential(const MorphemeIterator& at);
bool isSingleKanjiNounPair(const MorphemeIterator& it, MorphemeIterator& end);
// Walks from it (forward or backward, across phrases) over nouns and the like; it moves to the last one
// accepted. True when that lies in another phrase than the start.
bool isAbbreviationContext(MorphemeIterator& it, bool& any, bool forward);
bool isWordAttrMatchC(PhraseIterator& phrase);

}  // namespace zmprf
