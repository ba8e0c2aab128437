/*
 * Keeps groups of replacement candidates free of duplicates and converts them to and from the
 * bytes of an add-info record. A record hands each added item to its container, which folds the
 * candidates into a matching group or keeps the item as a new one. Writing puts a count first,
 * then each group as a size followed by its serialised body. Reading sends every parsed group
 * through the same add path, so matching groups in a stream collapse into one. Both records share
 * one candidate list format. A read does not empty the record beforehand, but a failed read leaves
 * it empty.
 */
#include "engine/dicstore/replace_data.h"

#include <cstdio>

namespace zmprf {

// ---- containers ----

void ReplaceDataContainer::add(const ReplaceData& item) {
    // The search is linear and keeps the order of first insertion, which is the order get exposes
    // by index.
    for (const auto& i : items_)
        if (i == item) return;
    items_.push_back(item);
}

// An index at or past the count answers false and leaves out untouched, so callers can loop from 0
// until the first false instead of asking for the count.
bool ReplaceDataContainer::get(uint32_t index, ReplaceData& out) const {
    if (index >= items_.size()) return false;
    out = items_[index];
    return true;
}

void ReplaceDataContainer::setPosCode(uint16_t code) {
    for (auto& i : items_) i.setPosCode(code);
}

CommonReplaceData& CommonReplaceData::assign(const CommonReplaceData& other) {
    if (this != &other) {
        comment_ = other.comment_;
        candidates_ = other.candidates_;
    }
    return *this;
}

void CommonReplaceData::clear() {
    comment_.clear();
    candidates_.clear();
}

// Merging {A, B} into {B, C} gives {B, C, A}: present candidates keep their places and only new
// ones are appended. The comment of this group does not change.
void CommonReplaceData::mergeCandidates(const CommonReplaceData& other) {
    ReplaceData item;
    for (uint32_t i = 0; other.getReplaceData(i, item); ++i) addReplaceData(item);
}

// The qualified call runs the base version without virtual dispatch. The subclass fields are
// copied by hand, so a field added to the class must be added here and in clear.
UserReplaceData& UserReplaceData::operator=(const UserReplaceData& other) {
    CommonReplaceData::assign(other);
    reason_ = other.reason_;
    level_ = other.level_;
    posSpecified_ = other.posSpecified_;
    return *this;
}

void UserReplaceData::clear() {
    CommonReplaceData::clear();
    reason_.clear();
    level_ = 0;
    posSpecified_ = 0;
}

void UserReplaceDataContainer::add(const UserReplaceData& item) {
    for (auto& i : items_) {
        if (i.getReason() == item.getReason() && i.getComment() == item.getComment() &&
            i.getLevel() == item.getLevel()) {
            // Only the candidates are taken over; posSpecified_ of the item already stored stays
            // as it was.
            i.mergeCandidates(item);
            return;
        }
    }
    items_.push_back(item);
}

bool UserReplaceDataContainer::get(uint32_t index, UserReplaceData& out) const {
    if (index >= items_.size()) return false;
    out = items_[index];
    return true;
}

void UserReplaceDataContainer::setPosCode(uint16_t code) {
    for (auto& i : items_) i.setPosCode(code);
}

SystemReplaceData& SystemReplaceData::operator=(const SystemReplaceData& other) {
    CommonReplaceData::assign(other);
    replaceKind_ = other.replaceKind_;
    return *this;
}

void SystemReplaceData::clear() {
    CommonReplaceData::clear();
    replaceKind_ = 0;
}

void SystemReplaceDataContainer::add(const SystemReplaceData& item) {
    char hex[8];
    // An 8-bit kind always gives exactly four digits, which with the terminator fit the buffer.
    // Kind 10 with comment "x" becomes "000Ax"; the fixed width keeps the kind and the comment
    // from running into each other.
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(item.getReplaceKind()));
    std::u16string key(hex, hex + 4);
    key += item.getComment();
    auto it = items_.find(key);
    if (it != items_.end())
        it->second.mergeCandidates(item);
    else
        items_.emplace(key, item);
}

// Indexes follow the key order of the map, not insertion order, so adding an item can shift the
// index of others. Each call steps from the beginning.
bool SystemReplaceDataContainer::get(uint32_t index, SystemReplaceData& out) const {
    if (index >= items_.size()) return false;
    auto it = items_.begin();
    std::advance(it, index);
    out = it->second;
    return true;
}

// ---- serialised forms ----

void writeCandidates(ByteArchive& ar, const CommonReplaceData& data) {
    // The list has no terminator, so the reader depends on this count and on the same field order
    // in readCandidates.
    ar.writeVarUInt(data.getReplaceDataCount());
    ReplaceData item;
    for (uint32_t i = 0; data.getReplaceData(i, item); ++i) {
        ar.writeString(item.getWord());
        ar.writeUInt16(item.getPosCode());
        ar.writeString(item.getComment());
    }
}

// On false, data may already hold the candidates read before the failure; both callers discard the
// item in that case.
bool readCandidates(ByteArchive& ar, CommonReplaceData& data) {
    uint32_t m;
    if (!ar.readVarUInt(m)) return false;
    for (uint32_t i = 0; i < m; ++i) {
        ReplaceData item;
        std::u16string word, comment;
        uint16_t code;
        if (!ar.readString(word) || !ar.readUInt16(code) || !ar.readString(comment)) return false;
        item.setWord(word);
        item.setPosCode(code);
        item.setComment(comment);
        data.addReplaceData(item);
    }
    return true;
}

void AddInfoUserReplace::write(ByteArchive& ar) const {
    ar.writeVarUInt(data_.count());
    for (const auto& item : data_.items()) {
        // The size precedes the body but is known only once the body has been serialised, hence
        // the separate archive for each item.
        ByteArchive scratch;
        scratch.writeString(item.getReason());
        scratch.writeString(item.getComment());
        writeCandidates(scratch, item);
        scratch.writeUInt16(item.getLevel());
        scratch.writeUInt8(item.isPosSpecified() ? 1 : 0);
        ar.writeVarUInt(static_cast<uint32_t>(scratch.size()));
        ar.writeBytes(scratch.bytes());
    }
}

bool AddInfoUserReplace::read(ByteArchive& ar) {
    uint32_t n;
    if (!ar.readVarUInt(n)) {
        data_.clear();
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t size;
        UserReplaceData item;
        std::u16string reason, comment;
        if (!ar.readVarUInt(size)) {
            data_.clear();
            return false;
        }
        // The size counts from here, after its own varint, matching the scratch size that write
        // stores.
        const uint32_t start = ar.getReadPosition();
        if (!ar.readString(reason) || !ar.readString(comment) || !readCandidates(ar, item)) {
            data_.clear();
            return false;
        }
        item.setReason(reason);
        item.setComment(comment);
        // Level and flag are optional: an item written without them ends after its candidates, so they are
        // read only inside the item's own size and never from the item that follows.
        const uint64_t used = ar.getReadPosition() - start;
        // Clamping to 0 keeps the unsigned subtraction from wrapping. With size 20 and 17 bytes
        // used, 3 are left: two for the level and one for the flag. With size 17 nothing is left
        // and both keep their defaults of 0.
        uint64_t left = size > used ? size - used : 0;
        uint16_t level;
        if (left >= 2 && ar.readUInt16(level)) {
            item.setLevel(level);
            left -= 2;
            uint8_t flag;
            if (left >= 1 && ar.readUInt8(flag)) {
                item.setPosSpecified(flag != 0);
                --left;
            }
        }
        // Bytes of the item beyond the fields known here are passed over.
        std::vector<uint8_t> rest;
        // This also covers a single remaining byte, which is too short for a level. Skipping the
        // rest puts the next item's size at the read position.
        if (left > 0 && !ar.readBytes(rest, left)) {
            data_.clear();
            return false;
        }
        data_.add(item);
    }
    return true;
}

PrfAddInfoBase& AddInfoUserReplace::assign(const PrfAddInfoBase& other) {
    // The kind is only a number, so the cast confirms the class before data_ is reached. If either
    // check fails, this record stays unchanged.
    if (&other != this && other.getKind() == getKind())
        if (auto* o = dynamic_cast<const AddInfoUserReplace*>(&other)) data_ = o->data_;
    return *this;
}

void AddInfoSystemReplace::write(ByteArchive& ar) const {
    ar.writeVarUInt(data_.count());
    // Items come out in key order, so by ascending kind and then by comment, whatever order they
    // were added in.
    for (const auto& [key, item] : data_.items()) {
        ByteArchive scratch;
        scratch.writeUInt8(item.getReplaceKind());
        scratch.writeString(item.getComment());
        writeCandidates(scratch, item);
        ar.writeVarUInt(static_cast<uint32_t>(scratch.size()));
        ar.writeBytes(scratch.bytes());
    }
}

bool AddInfoSystemReplace::read(ByteArchive& ar) {
    uint32_t n;
    if (!ar.readVarUInt(n)) {
        data_.clear();
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t size;
        uint8_t kind;
        SystemReplaceData item;
        std::u16string comment;
        // The reads stop at the first failure, and the items parsed earlier are dropped with the
        // rest, so no partial record remains.
        if (!ar.readVarUInt(size) || !ar.readUInt8(kind) || !ar.readString(comment) || !readCandidates(ar, item)) {
            data_.clear();
            return false;
        }
        item.setReplaceKind(kind);
        item.setComment(comment);
        data_.add(item);
    }
    return true;
}

PrfAddInfoBase& AddInfoSystemReplace::assign(const PrfAddInfoBase& other) {
    if (&other != this && other.getKind() == getKind())
        if (auto* o = dynamic_cast<const AddInfoSystemReplace*>(&other)) data_ = o->data_;
    return *this;
}

}  // namespace zmprf
