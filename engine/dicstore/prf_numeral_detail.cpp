/*
 * Converts one numeral's normalised text and notation attributes to and from a fixed-order
 * payload, packing the stored booleans into a 16-bit word. One flag table drives both directions,
 * so reading and writing agree on the bits. Reading fills local copies and commits them at the
 * end, and writeElement adds the length and kind that PrfAddInfoContainer::read expects.
 */
#include "engine/dicstore/prf_numeral_detail.h"

namespace zmprf {

namespace {

// The stored booleans in the order of the flag word's bits.
constexpr std::uint8_t NumeralAttributes::*kFlagBits[] = {
    &NumeralAttributes::isKanjiForm,      &NumeralAttributes::hasDaijiForm,      &NumeralAttributes::hasLargeUnit,
    &NumeralAttributes::hasSmallUnit,     &NumeralAttributes::hasHalfwidthDigit, &NumeralAttributes::hasFullwidthDigit,
    &NumeralAttributes::hasHalfwidthMark, &NumeralAttributes::hasFullwidthMark,  &NumeralAttributes::hasSeparator,
    &NumeralAttributes::hasDecimalPoint,  &NumeralAttributes::leadingZero,
};

}  // namespace

bool AddInfoNumeralDetail::read(ByteArchive& archive) {
    std::u16string text;
    NumeralAttributes a;
    std::uint16_t flags = 0, style = 0, kind = 0;
    bool ok = archive.readString(text) && archive.readUInt16(flags) && archive.readUInt16(style) &&
              archive.readUInt16(kind) && archive.readUInt16(a.unitAfterDigits) &&
              archive.readUInt16(a.separatorChar) && archive.readUInt16(a.decimalChar) &&
              archive.readUInt8(a.separatorCode) && archive.readUInt8(a.decimalCode);
    if (!ok) {
        text_.clear();
        attributes_ = NumeralAttributes();
        return false;
    }
    // The table index is the bit number: 0x0110 sets hasHalfwidthDigit (bit 4) and hasSeparator
    // (bit 8) to 1 and the other listed flags to 0. Reordering the table would change the meaning
    // of stored data.
    for (std::size_t bit = 0; bit < std::size(kFlagBits); ++bit) a.*kFlagBits[bit] = (flags >> bit) & 1;
    a.styleMask = style;
    a.notationKind = kind;
    // Members that are not stored keep their value.
    a.bareUnit = attributes_.bareUnit;
    a.tensPair = attributes_.tensPair;
    a.startsWithUnit = attributes_.startsWithUnit;
    text_ = std::move(text);
    attributes_ = a;
    return true;
}

void AddInfoNumeralDetail::write(ByteArchive& archive) const {
    std::uint16_t flags = 0;
    for (std::size_t bit = 0; bit < std::size(kFlagBits); ++bit) {
        // Any non-zero value counts as set, so a 2 is read back as 1.
        if (attributes_.*kFlagBits[bit] != 0) flags |= static_cast<std::uint16_t>(1u << bit);
    }
    archive.writeString(text_);
    archive.writeUInt16(flags);
    archive.writeUInt16(static_cast<std::uint16_t>(attributes_.styleMask));
    archive.writeUInt16(static_cast<std::uint16_t>(attributes_.notationKind));
    archive.writeUInt16(attributes_.unitAfterDigits);
    archive.writeUInt16(attributes_.separatorChar);
    archive.writeUInt16(attributes_.decimalChar);
    archive.writeUInt8(attributes_.separatorCode);
    archive.writeUInt8(attributes_.decimalCode);
}

void AddInfoNumeralDetail::writeElement(ByteArchive& archive) const {
    ByteArchive payload;
    write(payload);
    // The added 1 counts the kind byte: a 20-byte payload is announced as 21.
    archive.writeVarUInt(static_cast<std::uint32_t>(payload.bytes().size() + 1));
    archive.writeUInt8(static_cast<std::uint8_t>(getKind()));
    archive.writeBytes(payload.bytes());
}

PrfAddInfoBase& AddInfoNumeralDetail::assign(const PrfAddInfoBase& other) {
    const auto* same = dynamic_cast<const AddInfoNumeralDetail*>(&other);
    if (same != nullptr && same != this && other.getKind() == getKind()) {
        text_ = same->text_;
        attributes_ = same->attributes_;
    }
    return *this;
}

}  // namespace zmprf
