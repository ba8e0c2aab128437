// The morpheme replacer: conjugates a correction candidate exactly like the word it replaces in a sentence.
// Given the first morpheme of a word and a replacement (part-of-speech code and stem text), it finds which
// morphemes the word covers, reads from the following morphemes which forms are required, and produces up to
// three replacement texts, or the replacement's dictionary form when it cannot.
//
// Form-mask bits above the low byte name what follows the word:
//   0x80000000 auxiliary 389-395            0x00800000 codes 324-335
//   0x40000000 / 0x20000000 auxiliary 383-388 (0x40000000 when its form has 0x88, or before ある in 0x80)
//   0x10000000 word id 0x1107               0x00400000 codes 336-347
//   0x08000000 past forms (399-406, 598, 599) and なりし
//   0x04000000 codes 591, 594, 595, 597, 600, 601
//   0x02000000 a question particle          0x00200000 codes 348-353, 239, ならぬ, word id 0x1306
//   0x01000000 codes 413-416                0x00100000 codes 417-418, terminal form of 174 and 249
//   0x00080000 codes 407-412, 467, 235, 757 0x00040000 an imperative followed by よ
//   0x00020000 code 758                     0x00010000 codes 233, 234, 751-754, 762-765
//   0x00008000 the particles ので and んで
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/conjugator.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme_cursor.h"

namespace zmprf {

// The library-wide candidate mark flag: when on, a replacement that could not be conjugated ends in "※".
// On until the function suite sets it from its options.
bool candidateMarkEnabled();
void setCandidateMarkEnabled(bool enabled);

class MorphemeReplacer : public Conjugator {
public:
    MorphemeReplacer() = default;

    void clear();
    // The units of variant n; null when n is not below the count.
    const char16_t* variantAt(std::int32_t n) const;
    std::int32_t variantCount() const { return stemCount(); }
    // The query used for the word lookup of the ご/お rule (may be null).
    void setMorphEngine(WordIdLookup* engine) { morphEngine_ = engine; }

    // The forms of the word at `it` for formMask; `it` moves to the morpheme reached.
    bool analyzeAt(MorphemeIterator& it, std::uint32_t formMask);
    // Conjugates the replacement (code, text) like the word starting at `first`. outStart and outEnd (may be
    // null) receive the first and last morpheme the replacement covers. True when the replacement was
    // conjugated like the word or needs no conjugation; false when the variants hold only its base form.
    bool analyzeRange(const MorphemeIterator& first, MorphemeIterator* outStart, MorphemeIterator* outEnd,
                      std::uint32_t code, const char16_t* text);

private:
    bool analyzeRangeAt(const MorphemeCursor& c, MorphemeCursor& start, MorphemeCursor& end, std::uint32_t code,
                        const std::u16string& text, bool tryMerge);
    bool inflect(MorphemeCursor& cursor, std::uint32_t code, const std::u16string& text);
    bool mergeAuxiliary(const MorphemeCursor& c, MorphemeCursor& start, MorphemeCursor& end, std::uint32_t code,
                        const std::u16string& text, bool& result);
    void setSingleVariant(const std::u16string& text);

    std::u16string variants_[3];
    WordIdLookup* morphEngine_ = nullptr;
};

// Builds the two free-standing morphemes that stand for the replacement word: its stem and an ending carrying
// the replaced ending's form. False when replaced is the null morpheme (base 0).
bool buildStemAndEnding(MORPHINFO& stemInfo, MORPHINFO& endingInfo, const Morpheme& replaced, std::uint32_t code,
                        const std::u16string& text, WordIdLookup* engine);
// The forms that the morphemes after the ending at the cursor require.
std::uint32_t detectFollowingForm(const MorphemeCursor& cursor, bool sameCode);

}  // namespace zmprf
