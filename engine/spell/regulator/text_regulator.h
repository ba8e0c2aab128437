// The text regulator: folds a UTF-16 text into its canonical form (width, case, kana kinds, small kana,
// kana spellings, iteration marks, variant kanji, ignorable blanks and punctuation, English spelling
// variants) and keeps a position map from every source unit to the output.
#pragma once

#include "engine/spell/regulator/regulation_options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf::regulation {

class RegulationTable;
class EnglishVariants;

// One regulation call. The caller fills the first block; regulate fills the second.
struct RegulationRequest {
    const char16_t* text = nullptr;
    std::int32_t length = 0;
    bool fillMap = false;                           // fill positionMap and mapPositions
    bool lastPiece = true;                          // this piece ends the document
    const std::int32_t* sourcePositions = nullptr;  // document position of each unit of text (optional)
    bool forward = true;                            // false when the pieces come from the end of the document
    std::int32_t basePosition = 0;                  // document position of text[0] when sourcePositions is null

    const char16_t* output = nullptr;  // owned by the regulator until its next call
    std::int32_t outputLength = 0;
    // Number of units the map covers: the units held back from the previous piece (in document order)
    // plus the units of this piece that were regulated now.
    std::int32_t taken = 0;
    const std::int32_t* positionMap = nullptr;   // per covered unit: output index, or a DropCode
    const std::int32_t* mapPositions = nullptr;  // per covered unit: its document position
    std::int32_t heldBack = 0;                   // units of this piece kept for the next piece
};

// The code set and options of a regulator, as read and restored by the matcher.
struct RegulationSetting {
    std::int32_t codeSet = kUnicodeCodeSet;
    std::uint32_t options = 0;
};

class TextRegulator {
public:
    // Not initialised: status kOutOfRange, no tables.
    TextRegulator();
    // Status kCodeSetUnsupported for a bad code set, kOutOfMemory when the English bits are set and the
    // variant table cannot be loaded.
    TextRegulator(std::int32_t codeSet, std::uint32_t options);
    ~TextRegulator();
    TextRegulator(const TextRegulator&) = delete;
    TextRegulator& operator=(const TextRegulator&) = delete;

    std::uint32_t status() const { return status_; }
    void setStatus(std::uint32_t status) { status_ = status; }
    std::int32_t codeSetClass() const { return codeSetClass_; }
    std::uint32_t options() const { return options_; }
    RegulationSetting setting() const { return {codeSetClass_, options_}; }

    // Sets the code set and options. Loads the English variant table first when an English bit is set;
    // on failure the status becomes kOutOfMemory (or kCodeSetUnsupported) and nothing changes.
    bool setOptions(std::int32_t codeSet, std::uint32_t options);
    // Uses the given English variant table instead of the built-in one (tests, other word lists).
    void useVariantTable(std::shared_ptr<const RegulationTable> table);

    // Regulates one piece. Returns false (status kOutOfMemory) when memory runs out.
    bool regulate(RegulationRequest& request);
    // Regulates a whole text on its own, without touching the document carried between pieces.
    bool regulateWhole(std::u16string_view text, std::u16string& output, std::vector<std::int32_t>* map = nullptr);
    // Forgets the units held back and the last character of the previous piece.
    void resetDocument();

    // The kana-sequence and voiced-mark bits of candidate that could apply across the first or last
    // character of term (a key could begin inside the term and end outside it, or the reverse).
    static std::uint32_t wordEdgeClasses(std::u16string_view term, std::uint32_t candidate);

private:
    struct Carry {
        std::u16string units;  // held-back source units, in document order
        std::vector<std::int32_t> positions;
        std::u16string lastOutput;  // last output character (two units for a surrogate pair or ｶﾞ)
    };
    struct KanaUnit;

    std::size_t step(std::size_t i, std::size_t end);
    std::size_t copyUnit(std::size_t i);
    std::size_t dropUnit(std::size_t i, std::int32_t code);
    std::size_t hyphenUnit(std::size_t i);
    char16_t foldLatin(char16_t c) const;
    char16_t foldSymbol(char16_t c) const;
    std::size_t englishWord(std::size_t i, std::size_t end);
    std::size_t holdBackCount(std::size_t begin, std::size_t end, bool forward) const;
    bool continues(char16_t c) const;
    bool vanishes(char16_t c) const;
    bool begins(char16_t c) const;

    // Kana and kanji folding (kana_folding.cpp).
    bool readKana(std::size_t i, std::size_t end, KanaUnit& unit) const;
    std::size_t kanaUnit(std::size_t i, std::size_t end);
    std::size_t kanaSequence(std::size_t i, std::size_t end);
    std::size_t iterationMark(std::size_t i);
    std::size_t variantKanji(std::size_t i);
    void writeKana(const KanaUnit& unit, std::u16string_view katakana);

    std::int32_t emit(char16_t c);
    void mapTo(std::size_t i, std::int32_t entry) { map_[i - begin_] = entry; }

    std::uint32_t status_ = kOutOfRange;
    std::int32_t codeSetClass_ = 0;
    std::uint32_t options_ = 0;
    std::shared_ptr<const RegulationTable> table_;
    std::unique_ptr<EnglishVariants> english_;

    // Work state of the current call.
    std::u16string input_;
    std::vector<std::int32_t> inputPositions_;
    std::size_t begin_ = 0;
    std::u16string out_;
    std::vector<std::int32_t> map_;
    std::vector<std::int32_t> mapPositions_;
    Carry carry_;
};

}  // namespace zmprf::regulation
