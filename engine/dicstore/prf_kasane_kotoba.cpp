/*
 * Holds and serialises a nested structure: a record owns a container of entries, and each entry
 * owns a list of replacements. Equality steers merging on both levels, as an incoming entry equal
 * to a held one contributes just its replacements, and an equal replacement is dropped. Reading
 * completes an entry before handing it to the container; writing puts each entry's encoded size in
 * front of its fields.
 */
#include "engine/dicstore/prf_kasane_kotoba.h"

#include <algorithm>

namespace zmprf {

// ---- KasaneKotobaReplaceData ----

bool KasaneKotobaReplaceData::operator==(const KasaneKotobaReplaceData& other) const {
    // addReplaceData uses this to spot duplicates, so a field left out here would make
    // replacements that differ in that field alone collapse into one.
    return firstText_ == other.firstText_ && secondText_ == other.secondText_ && thirdText_ == other.thirdText_ &&
           firstCode_ == other.firstCode_ && secondCode_ == other.secondCode_;
}

void KasaneKotobaReplaceData::clear() {
    firstText_.clear();
    secondText_.clear();
    thirdText_.clear();
    firstCode_ = 0;
    secondCode_ = 0;
}

// The parameters follow the order of the stored fields, with thirdText ahead of secondText. Both
// are strings, so a swapped call compiles without complaint.
void KasaneKotobaReplaceData::set(const std::u16string& firstText, std::uint32_t firstCode,
                                  const std::u16string& thirdText, const std::u16string& secondText,
                                  std::uint32_t secondCode) {
    firstText_ = firstText;
    // Keeps the low 16 bits, the width used in the archive: 0x12345 becomes 0x2345. Cutting here
    // rather than when writing means that comparisons see the same value before and after a round
    // trip.
    firstCode_ = firstCode & 0xFFFFu;
    thirdText_ = thirdText;
    secondText_ = secondText;
    secondCode_ = secondCode & 0xFFFFu;
}

// ---- KasaneKotobaData ----

bool KasaneKotobaData::operator==(const KasaneKotobaData& other) const {
    // replaceData_ takes no part, which lets the container recognise an entry with the same
    // conditions but other replacements. Comparing it too would leave such entries side by side
    // instead of merged.
    return text_ == other.text_ && reading_ == other.reading_ && posCode_ == other.posCode_ &&
           contextText_ == other.contextText_ && matchType_ == other.matchType_ &&
           ownMatchType_ == other.ownMatchType_ && range_ == other.range_;
}

void KasaneKotobaData::clear() {
    text_.clear();
    reading_.clear();
    posCode_ = 0;
    contextText_.clear();
    matchType_ = 0;
    ownMatchType_ = 0;
    range_ = 0;
    replaceData_.clear();
}

// The replacement list is not touched, so a reused object keeps its old replacements unless clear
// is called first. posCode and range are cut to 16 bits and the two match types to 8, the widths
// that write stores.
void KasaneKotobaData::set(const std::u16string& text, const std::u16string& reading, std::uint32_t posCode,
                           const std::u16string& contextText, std::uint32_t matchType, std::uint32_t ownMatchType,
                           std::uint32_t range) {
    text_ = text;
    reading_ = reading;
    posCode_ = posCode & 0xFFFFu;
    contextText_ = contextText;
    matchType_ = matchType & 0xFFu;
    ownMatchType_ = ownMatchType & 0xFFu;
    range_ = range & 0xFFFFu;
}

void KasaneKotobaData::addReplaceData(const KasaneKotobaReplaceData& data) {
    if (std::find(replaceData_.begin(), replaceData_.end(), data) == replaceData_.end()) {
        replaceData_.push_back(data);
    }
}

bool KasaneKotobaData::getReplaceData(std::uint32_t index, KasaneKotobaReplaceData& out) const {
    // Cleared before the range check, so a failed lookup hands back an empty object and not the
    // caller's previous contents.
    out.clear();
    if (index >= replaceData_.size()) {
        return false;
    }
    out = replaceData_[index];
    return true;
}

void KasaneKotobaData::mergeReplaceData(const KasaneKotobaData& other) {
    // Merging an entry with itself could add nothing, since each of its replacements is already
    // there.
    if (&other == this) {
        return;
    }
    for (const KasaneKotobaReplaceData& data : other.replaceData_) {
        addReplaceData(data);
    }
}

// ---- KasaneKotobaDataContainer ----

void KasaneKotobaDataContainer::add(const KasaneKotobaData& entry) {
    // A held entry keeps its position and grows: with replacements 1, 2 held and 2, 3 arriving, it
    // ends with 1, 2, 3. An entry without an equal goes to the end.
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it != entries_.end()) {
        it->mergeReplaceData(entry);
    } else {
        entries_.push_back(entry);
    }
}

bool KasaneKotobaDataContainer::get(std::uint32_t index, KasaneKotobaData& out) const {
    out.clear();
    if (index >= entries_.size()) {
        return false;
    }
    out = entries_[index];
    return true;
}

// ---- AddInfoKasaneKotoba ----

bool AddInfoKasaneKotoba::read(ByteArchive& archive) {
    // readEntries can stop midway with entries already in data_. Clearing here covers all its
    // failure exits, and also removes entries from earlier payloads.
    if (!readEntries(archive)) {
        data_.clear();
        return false;
    }
    return true;
}

bool AddInfoKasaneKotoba::readEntries(ByteArchive& archive) {
    std::uint32_t entryCount = 0;
    if (!archive.readVarUInt(entryCount)) {
        return false;
    }
    // Every entry and every replacement holds fixed-width numbers, so a count larger than the data fails
    // at the end of the input instead of running on.
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        std::uint32_t entrySize = 0;  // the fields are read directly
        std::u16string reading, text, contextText;
        std::uint16_t posCode = 0, range = 0;
        std::uint8_t matchType = 0, ownMatchType = 0;
        // The || chain reads the fields in stored order and stops at the first failure. The
        // payload holds the reading before the text, whereas set takes the text first.
        if (!archive.readVarUInt(entrySize) || !archive.readString(reading) || !archive.readString(text) ||
            !archive.readUInt16(posCode) || !archive.readString(contextText) || !archive.readUInt8(matchType) ||
            !archive.readUInt8(ownMatchType) || !archive.readUInt16(range)) {
            return false;
        }
        KasaneKotobaData entry;
        entry.set(text, reading, posCode, contextText, matchType, ownMatchType, range);

        std::uint32_t replaceCount = 0;
        if (!archive.readVarUInt(replaceCount)) {
            return false;
        }
        for (std::uint32_t j = 0; j < replaceCount; ++j) {
            std::u16string firstText, thirdText, secondText;
            std::uint16_t firstCode = 0, secondCode = 0;
            if (!archive.readString(firstText) || !archive.readUInt16(firstCode) || !archive.readString(thirdText) ||
                !archive.readString(secondText) || !archive.readUInt16(secondCode)) {
                return false;
            }
            KasaneKotobaReplaceData replacement;
            replacement.set(firstText, firstCode, thirdText, secondText, secondCode);
            // Equal replacements within the payload collapse here, so the entry may hold fewer
            // than replaceCount.
            entry.addReplaceData(replacement);
        }
        // Comes after the replacement loop because the container stores a copy; replacements added
        // to the local entry later would not reach it.
        data_.add(entry);
    }
    return true;
}

void AddInfoKasaneKotoba::write(ByteArchive& archive) const {
    const std::uint32_t count = data_.count();
    archive.writeVarUInt(count);
    KasaneKotobaData entry;
    KasaneKotobaReplaceData replacement;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The result needs no check, as i stays below the count; get also clears the reused
        // object, so nothing carries over from the previous entry.
        data_.get(i, entry);
        // The size precedes the fields but is known only once they are encoded, so each entry is
        // first built in an archive of its own.
        ByteArchive scratch;
        scratch.writeString(entry.getReading());
        scratch.writeString(entry.getText());
        scratch.writeUInt16(static_cast<std::uint16_t>(entry.getPosCode()));
        scratch.writeString(entry.getContextText());
        scratch.writeUInt8(static_cast<std::uint8_t>(entry.getMatchType()));
        scratch.writeUInt8(static_cast<std::uint8_t>(entry.getOwnMatchType()));
        scratch.writeUInt16(static_cast<std::uint16_t>(entry.getRange()));
        const std::uint32_t replaceCount = entry.getReplaceDataCount();
        scratch.writeVarUInt(replaceCount);
        for (std::uint32_t j = 0; j < replaceCount; ++j) {
            entry.getReplaceData(j, replacement);
            scratch.writeString(replacement.getFirstText());
            scratch.writeUInt16(static_cast<std::uint16_t>(replacement.getFirstCode()));
            scratch.writeString(replacement.getThirdText());
            scratch.writeString(replacement.getSecondText());
            scratch.writeUInt16(static_cast<std::uint16_t>(replacement.getSecondCode()));
        }
        archive.writeVarUInt(static_cast<std::uint32_t>(scratch.size()));
        archive.writeBytes(scratch.bytes());
    }
}

PrfAddInfoBase& AddInfoKasaneKotoba::assign(const PrfAddInfoBase& other) {
    // The cast alone settles the match, since this class passes one fixed kind to its base; no
    // separate kind test is needed.
    const auto* same = dynamic_cast<const AddInfoKasaneKotoba*>(&other);
    if (same != nullptr && same != this) {
        data_ = same->data_;
    }
    return *this;
}

}  // namespace zmprf
