// The numeral detail record (add-info kind 255): what the numeral analyser found in one numeral morpheme,
// its normalised value and how it is written. The morphological engine attaches it to numeral morphemes
// for the style command; rules read it back instead of analysing the numeral again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dicstore/prf_record.h"

namespace zmprf {

// How one numeral is written. A plain block, copied as a whole; the numeral analyser fills it.
struct NumeralAttributes {
    std::uint8_t hasDaijiForm = 0;  // a formal-only character, or only characters kanji and daiji share
    std::uint8_t isKanjiForm = 0;   // only plain kanji numerals, separators and decimal points
    std::uint8_t hasLargeUnit = 0;  // 万 億 兆 萬 (detailed: also a small unit in a value below 10 000)
    std::uint8_t hasSmallUnit = 0;  // 千 百 十 拾
    std::uint8_t hasHalfwidthDigit = 0;
    std::uint8_t hasFullwidthDigit = 0;
    std::uint8_t hasHalfwidthMark = 0;  // . ･ , ､
    std::uint8_t hasFullwidthMark = 0;  // ． ・ ， 、
    std::uint8_t hasSeparator = 0;
    std::uint8_t hasDecimalPoint = 0;
    std::uint8_t leadingZero = 0;
    std::uint8_t bareUnit = 0;          // a small unit without a digit before it in the integer part
    std::uint8_t tensPair = 0;          // a two-unit integer part ending in 十 or 拾
    std::uint8_t startsWithUnit = 0;    // the first character is a small unit
    std::uint32_t styleMask = 0;        // 1 digit groups with large units, 2 unit words, 4 plain digits
    std::uint32_t notationKind = 0;     // 2 half-width, 3 full-width, 5 daiji, 6 kanji, 7 none
    std::uint16_t unitAfterDigits = 0;  // unit word stepped over after a digit run
    std::uint16_t separatorChar = 0;
    std::uint16_t decimalChar = 0;
    std::uint8_t separatorCode = 0;  // low nibble width (1 half, 2 full), high nibble family
    std::uint8_t decimalCode = 0;

    bool operator==(const NumeralAttributes&) const = default;
};

// Kind 255. Payload: the normalised text (count and UTF-16 units), a 16-bit flag word (bit 0 isKanjiForm,
// bit 1 hasDaijiForm, bits 2-10 hasLargeUnit … leadingZero in block order), styleMask and notationKind cut to
// 16 bits, unitAfterDigits, separatorChar, decimalChar, then separatorCode and decimalCode as bytes.
// bareUnit, tensPair and startsWithUnit are not stored.
class AddInfoNumeralDetail : public PrfAddInfoBase {
public:
    AddInfoNumeralDetail() : PrfAddInfoBase(kAddInfoNumeralDetail) {}
    AddInfoNumeralDetail(const AddInfoNumeralDetail&) = default;

    // A payload cut short anywhere empties the text and the whole block and answers false.
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    AddInfoNumeralDetail* clone() const override { return new AddInfoNumeralDetail(*this); }
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    // The record as one add-info container element: count (payload length + 1), kind 255, payload.
    void writeElement(ByteArchive& archive) const;

    const std::u16string& getText() const { return text_; }
    const NumeralAttributes& getAttributes() const { return attributes_; }
    void set(const std::u16string& text, const NumeralAttributes& attributes) {
        text_ = text;
        attributes_ = attributes;
    }

private:
    std::u16string text_;
    NumeralAttributes attributes_;
};

}  // namespace zmprf
