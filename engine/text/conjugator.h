// The conjugator: rebuilds a conjugated word from its stem, its conjugation type and row, and the set of forms
// that the following text requires (a 32-bit form mask), as up to three inflected bases plus a suffix.
//
// Form masks: the low byte holds the six conjugation forms (0x80 irrealis, 0x40 continuative, 0x20 terminal,
// 0x10 attributive, 0x08 hypothetical, 0x04 imperative); the higher bits name what follows the word (see the
// morpheme replacer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/morpheme.h"

namespace zmprf {

struct ConjugationEnding {
    const char16_t* text;
    std::uint32_t formMask;
};

// One row of the conjugation-ending table.
struct ConjugationEntry {
    std::uint16_t typeMask;  // matched against a morpheme's conjugation type
    std::uint16_t rowMask;   // matched against its conjugation row when the type has 0x8000
    const ConjugationEnding* endings;
    std::size_t endingCount;
    bool voiced;  // the suffix's first kana is voiced for this row
};

inline constexpr std::size_t kConjugationEntryCount = 22;
extern const ConjugationEntry kConjugationEndingTable[kConjugationEntryCount];

class Conjugator {
public:
    Conjugator() = default;
    virtual ~Conjugator() = default;

    void clear();
    // stem and suffix may be null: a null stem gives no stem in use.
    void set(const char16_t* stem, const char16_t* suffix, bool voiced);
    void setSuffix(const char16_t* suffix) { suffix_ = suffix != nullptr ? suffix : u""; }
    void appendSuffix(const char16_t* suffix) {
        if (suffix != nullptr) suffix_ += suffix;
    }
    // Stem n followed by the suffix (its first kana voiced when the flag is set); false when n is not 0 and
    // not below the stem count.
    bool formAt(std::int32_t n, std::u16string& out) const;
    // Puts text before every stem in use.
    void prefixStems(const std::u16string& text);
    // Fills the stems for the word whose conjugating part is `morpheme` (preceding: the stem morpheme before
    // it, or null). Answers the morpheme at which the word's text in the stems begins, or null on failure.
    const Morpheme* analyze(const Morpheme* preceding, const Morpheme& morpheme, std::uint32_t formMask);

    std::int32_t stemCount() const { return stemCount_; }
    const std::u16string& stem(std::int32_t n) const { return stems_[n]; }
    const std::u16string& suffix() const { return suffix_; }
    bool voicedSuffix() const { return voicedSuffix_; }

protected:
    // The endings of the morpheme's entry that serve formMask become the stems (at most three).
    bool fillEndings(const Morpheme& morpheme, std::uint32_t formMask);
    // The negative forms of ある, ござる and おる.
    bool specialNegativeStem(const Morpheme& preceding, std::uint32_t formMask);
    // Prefixes the stems with preceding's text, sound-changed where the form asks for it.
    bool applySoundChange(const Morpheme& preceding, std::uint32_t formMask);
    void setStemCount(std::int32_t count) { stemCount_ = count; }
    std::u16string& stemRef(std::int32_t n) { return stems_[n]; }

private:
    void removeDuplicateStems();

    std::int32_t stemCount_ = 0;
    std::u16string stems_[3];
    std::u16string suffix_;
    bool voicedSuffix_ = false;
};

// The first entry whose type mask shares a bit with the morpheme's conjugation type (and, for five-step
// verbs, whose row mask shares a bit with its row); null when none matches.
const ConjugationEntry* findConjugationEntry(const Morpheme& morpheme);
// The first ending of code's entry serving formMask; empty when there is none. Throws std::out_of_range for a
// code above 836.
std::u16string conjugationFormText(std::uint32_t code, const std::u16string& surface, std::uint32_t formMask);
// The invariable part of an auxiliary of the & groups.
bool auxiliaryStem(const Morpheme& morpheme, std::uint32_t formMask, std::u16string& out);
// Puts back into a stem the part of an irregular verb's ending morpheme (くる, する types) before its
// conjugating kana.
void fixIrregularStem(const Morpheme& ending, std::u16string& stem);

}  // namespace zmprf
