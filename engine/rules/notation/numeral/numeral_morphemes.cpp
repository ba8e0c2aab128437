/*
 * Links morphemes to the characters of a numeral scan by comparing their start positions in the
 * text. A morpheme's extent is taken from where the next one begins, and the synchronising step
 * uses this to find the morpheme that holds a character, on which the offset calculation builds.
 * Iterators passed by non-const reference are moved for the caller; the others are left alone.
 */
#include "engine/rules/notation/numeral/numeral_morphemes.h"

#include <algorithm>

#include "engine/rules/notation/numeral/numeral_chars.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

bool hasNumeralCode(const Morpheme& m) { return m.posCode() == kNumeralCode || m.posCode() == kNumeralCodeOther; }

}  // namespace

bool isNumeralMorpheme(const MorphemeIterator& morpheme) {
    if (!morpheme.isValid()) return false;
    const Morpheme& m = *morpheme;
    return hasNumeralCode(m) || m.hasWordId(kMayHoldNumeralWordId);
}

// The morpheme is dereferenced at once, so it must be valid. A failed search still leaves the
// character moved, at the next morpheme's start or at the end of the text.
bool checkNumeralMorpheme(const MorphemeIterator& morpheme, CharIterator& character) {
    const Morpheme& m = *morpheme;
    if (hasNumeralCode(m)) return true;
    if (!m.hasWordId(kMayHoldNumeralWordId)) return false;
    const MorphemeIterator next = morpheme.offset(1, true);
    const bool bounded = next.isValid();
    const std::uint32_t limit = bounded ? next.range().position : 0;
    while (character.isValid() && (!bounded || character.range().position < limit)) {
        const char16_t c = *character.text();
        if (isNumeralDigitChar(c) || isSmallUnitChar(c)) return true;
        character.forward(1);
    }
    return false;
}

bool syncMorphemeIterator(const CharIterator& character, MorphemeIterator& morpheme) {
    if (!morpheme.isValid()) return false;
    if (!character.isValid()) {
        while (morpheme.nextInSentence(1)) {}
        return true;
    }
    const std::uint32_t position = character.range().position;
    for (;;) {
        // Looking ahead before moving keeps the iterator on the last morpheme that starts in time:
        // with starts 0, 3 and 5 and position 4 it stops at 3. It does not move back, so it must
        // not start beyond the character.
        const MorphemeIterator next = morpheme.offset(1, true);
        if (!next.isValid() || next.range().position > position) break;
        morpheme = next;
    }
    return true;
}

std::int32_t morphemeLength(const MorphemeIterator& morpheme) {
    if (morpheme.morpheme() == nullptr) return 0;
    const MorphemeIterator next = morpheme + 1;
    if (next.morpheme() != nullptr) {
        return static_cast<std::int32_t>(next.range().position) - static_cast<std::int32_t>(morpheme.range().position);
    }
    const std::u16string& text = (*morpheme).text();
    std::int32_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both halves must be present to count as one; a lone surrogate counts as a character by
        // itself.
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair) ++i;
        ++characters;
    }
    return characters;
}

std::int32_t charOffsetInMorpheme(const CharIterator& character, const MorphemeIterator& morpheme) {
    if (!character.isValid()) return 0;
    MorphemeIterator holder = morpheme;
    if (!syncMorphemeIterator(character, holder)) return -1;
    return static_cast<std::int32_t>(character.range().position) - static_cast<std::int32_t>(holder.range().position);
}

void removeDuplicateStrings(std::vector<std::u16string>& strings, const std::u16string& excluded) {
    std::vector<std::u16string> kept;
    for (std::u16string& s : strings) {
        // The comparison comes before the move, so it reads the string while it is still whole;
        // equal strings are looked up among those already kept, which preserves the first one's
        // place.
        if (s == excluded || std::find(kept.begin(), kept.end(), s) != kept.end()) continue;
        kept.push_back(std::move(s));
    }
    strings = std::move(kept);
}

}  // namespace zmprf
