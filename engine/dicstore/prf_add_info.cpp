/*
 * Reads, writes, copies and edits three shapes of add-info payload: a count followed by
 * fixed-width numbers, a lone number, and a count followed by texts. The two list shapes
 * accumulate over successive reads while a lone number is overwritten, so several payloads of one
 * kind can be fed into the same record. Copying through the common base class takes effect just
 * between records of the same shape and kind.
 */
#include "engine/dicstore/prf_add_info.h"

#include <algorithm>

namespace zmprf {

namespace {

// Duplicates must be adjacent for std::unique to drop them, hence the sort first: 5, 2, 5 becomes
// 2, 5, 5 and then 2, 5.
void sortUnique(std::vector<std::uint32_t>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

// ---- number lists ----

bool AddInfoNumListBase::read(ByteArchive& archive) {
    std::uint32_t count = 0;
    if (!archive.readVarUInt(count)) {
        numbers_.clear();
        return false;
    }
    if (widthCode_ >= kWidth8 && widthCode_ <= kWidth32) {
        // No reservation from the count: every value consumes input, so a huge count just fails at the end.
        for (std::uint32_t i = 0; i < count; ++i) {
            bool ok = false;
            std::uint32_t value = 0;
            if (widthCode_ == kWidth8) {
                std::uint8_t v = 0;
                ok = archive.readUInt8(v);
                value = v;
            } else if (widthCode_ == kWidth16) {
                std::uint16_t v = 0;
                ok = archive.readUInt16(v);
                value = v;
            } else {
                ok = archive.readUInt32(value);
            }
            if (!ok) {
                // Drops the numbers gathered by earlier reads as well, so a partly read payload
                // leaves nothing behind.
                numbers_.clear();
                return false;
            }
            numbers_.push_back(value);
        }
    }
    // New numbers were appended behind the old ones, so order is restored once here: 3, 7 plus a
    // payload of 7, 1 gives 1, 3, 7. The binary search in contains depends on it.
    sortUnique(numbers_);
    return true;
}

void AddInfoNumListBase::write(ByteArchive& archive) const {
    archive.writeVarUInt(static_cast<std::uint32_t>(numbers_.size()));
    for (std::uint32_t value : numbers_) {
        if (widthCode_ == kWidth8) {
            archive.writeUInt8(static_cast<std::uint8_t>(value));
        } else if (widthCode_ == kWidth16) {
            archive.writeUInt16(static_cast<std::uint16_t>(value));
        } else if (widthCode_ == kWidth32) {
            archive.writeUInt32(value);
        }
    }
}

// The kind is compared as well as the type, because number lists of several kinds share this
// class. A mismatch leaves the record as it was and is not reported to the caller.
PrfAddInfoBase& AddInfoNumListBase::assign(const PrfAddInfoBase& other) {
    const auto* same = dynamic_cast<const AddInfoNumListBase*>(&other);
    if (same != nullptr && same != this && other.getKind() == getKind()) {
        numbers_ = same->numbers_;
    }
    return *this;
}

// lower_bound finds the first number not below value, so the equality test is still needed:
// looking for 4 in 2, 5 stops at 5 and answers false. Needs numbers_ in ascending order.
bool AddInfoNumListBase::contains(std::uint32_t value) const {
    auto it = std::lower_bound(numbers_.begin(), numbers_.end(), value);
    return it != numbers_.end() && *it == value;
}

void AddInfoNumListBase::setNumbers(std::vector<std::uint32_t> numbers) {
    numbers_ = std::move(numbers);
    sortUnique(numbers_);
}

// Unlike assign, this accepts a list of another kind; just the numbers are taken, and this
// record's own kind and width stay.
AddInfoTangoID& AddInfoTangoID::operator=(const AddInfoNumListBase& other) {
    if (&other != this) {
        numbers_ = other.numbers();
    }
    return *this;
}

void AddInfoYureNo::addFlags(std::uint32_t mask) {
    for (std::uint32_t& value : numbers_) {
        value |= mask;
    }
}

// ---- single values ----

bool AddInfoSingleValueBase::read(ByteArchive& archive) {
    bool ok = false;
    std::uint32_t value = 0;
    // Only 1 selects the byte form and every other width takes the 16-bit path. write branches the
    // same way, and the two must stay in step.
    if (byteWidth_ == 1) {
        std::uint8_t v = 0;
        ok = archive.readUInt8(v);
        value = v;
    } else {
        std::uint16_t v = 0;
        ok = archive.readUInt16(v);
        value = v;
    }
    // A failed read stores 0, so a value from an earlier payload does not survive it.
    value_ = ok ? value : 0;
    return ok;
}

void AddInfoSingleValueBase::write(ByteArchive& archive) const {
    if (byteWidth_ == 1) {
        archive.writeUInt8(static_cast<std::uint8_t>(value_));
    } else {
        archive.writeUInt16(static_cast<std::uint16_t>(value_));
    }
}

PrfAddInfoBase& AddInfoSingleValueBase::assign(const PrfAddInfoBase& other) {
    const auto* same = dynamic_cast<const AddInfoSingleValueBase*>(&other);
    if (same != nullptr && same != this && other.getKind() == getKind()) {
        value_ = same->value_;
    }
    return *this;
}

// ---- text lists ----

bool AddInfoReplaceBase::read(ByteArchive& archive) {
    std::uint32_t count = 0;
    if (!archive.readVarUInt(count)) {
        replaceStrings_.clear();
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // A string whose count cannot be read reads as empty; once the input is exhausted every further
        // string would be empty too, so one is enough (a huge count cannot spin).
        const bool exhausted = archive.remaining() == 0;
        std::u16string text;
        if (!archive.readString(text)) {
            replaceStrings_.clear();
            return false;
        }
        // Texts already held, from this payload or an earlier one, are skipped, so the list can
        // end up shorter than count.
        addReplaceString(text);
        // The flag was taken before the string was read, so a string that uses up the last bytes
        // does not end the loop; one begun with nothing left does.
        if (exhausted) {
            break;
        }
    }
    return true;
}

void AddInfoReplaceBase::write(ByteArchive& archive) const {
    archive.writeVarUInt(static_cast<std::uint32_t>(replaceStrings_.size()));
    for (const std::u16string& text : replaceStrings_) {
        archive.writeString(text);
    }
}

PrfAddInfoBase& AddInfoReplaceBase::assign(const PrfAddInfoBase& other) {
    const auto* same = dynamic_cast<const AddInfoReplaceBase*>(&other);
    if (same != nullptr && same != this && other.getKind() == getKind()) {
        replaceStrings_ = same->replaceStrings_;
    }
    return *this;
}

bool AddInfoReplaceBase::getReplaceString(std::uint32_t index, std::u16string& out) const {
    if (index >= replaceStrings_.size()) {
        return false;
    }
    out = replaceStrings_[index];
    return true;
}

void AddInfoReplaceBase::addReplaceString(const std::u16string& text) {
    // A linear search instead of sorting keeps the order of first addition, which getReplaceString
    // exposes through its index.
    if (std::find(replaceStrings_.begin(), replaceStrings_.end(), text) == replaceStrings_.end()) {
        replaceStrings_.push_back(text);
    }
}

}  // namespace zmprf
