// Helpers that relate the morphological analysis to the numeral scans (is this morpheme a numeral, where does
// a character lie inside its morpheme), a list clean-up, and the function objects through which the kanji
// rules ask their kanji-standard table. None keeps state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dicstore/info_tables.h"
#include "engine/text/iterator.h"

namespace zmprf {

// Part-of-speech codes of numeral morphemes and the word identifier of morphemes that may hold numerals.
inline constexpr std::uint32_t kNumeralCode = 57;
inline constexpr std::uint32_t kNumeralCodeOther = 59;
inline constexpr std::uint32_t kMayHoldNumeralWordId = 0x3300;
// A word that names a tuple of values (座標, RGB): comma-joined numbers after it are the tuple's values.
inline constexpr std::uint32_t kNamesTupleWordId = 0x3301;
// A word that shows comma-joined numbers before it in its clause a list of values: a choice (または, いずれか)
// or, after a number, a count of kinds (2種類, 3通り).
inline constexpr std::uint32_t kShowsListWordId = 0x3302;
// A word that names one amount (合計, 総額): comma-joined numbers after it are one number.
inline constexpr std::uint32_t kNamesAmountWordId = 0x3303;
// A conjunction of choice (または, もしくは): comma-joined numbers before it are values to choose from.
inline constexpr std::uint32_t kChoiceConjunctionWordId = 0x4201;

// False for an invalid iterator; true for codes 57 and 59 or a morpheme with word identifier 0x3300.
bool isNumeralMorpheme(const MorphemeIterator& morpheme);
// True at once for codes 57 and 59. For a morpheme with word identifier 0x3300, moves the character forward
// from where it stands to the first digit or small unit before the next morpheme's start (the end of the text
// when none follows) and answers whether it found one; false for any other morpheme.
bool checkNumeralMorpheme(const MorphemeIterator& morpheme, CharIterator& character);
// Moves the morpheme forward across phrases to the last morpheme that begins at or before the character (past
// the sentence's last morpheme when the character is not valid). False, nothing moved, for an invalid morpheme.
bool syncMorphemeIterator(const CharIterator& character, MorphemeIterator& morpheme);
// The distance to the next morpheme of the phrase, else the characters of the morpheme's own text (a
// surrogate pair counted once); 0 without a morpheme.
std::int32_t morphemeLength(const MorphemeIterator& morpheme);
// The character's UTF-16 offset from the start of the morpheme that holds it (the morpheme iterator is not
// moved); 0 for an invalid character, -1 for an invalid morpheme.
std::int32_t charOffsetInMorpheme(const CharIterator& character, const MorphemeIterator& morpheme);
// Keeps the first of equal strings in their order and drops every string equal to excluded.
void removeDuplicateStrings(std::vector<std::u16string>& strings, const std::u16string& excluded);

// Whether a character (a surrogate pair read as one code point) is in the table's first kanji list or, unless
// firstListOnly, in its second. No table: false.
struct CharSetMatcher {
    const TblInfoKanjiKijyun* table = nullptr;
    bool firstListOnly = false;
    bool operator()(const char16_t* character) const {
        return table != nullptr && table->isInKanjiSet(character, firstListOnly);
    }
};

// Whether a character is in the table's second kanji list. No table: false.
struct SecondSetMatcher {
    const TblInfoKanjiKijyun* table = nullptr;
    bool operator()(const char16_t* character) const {
        return table != nullptr && table->isInSecondKanjiSet(character);
    }
};

// Once the kanji-standard table is loaded, the kanji rules make their matcher test the first list only.
struct FoundFlag {
    void operator()(CharSetMatcher& matcher) const { matcher.firstListOnly = true; }
};

}  // namespace zmprf
