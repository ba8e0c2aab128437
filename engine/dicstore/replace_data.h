// Replacement data: correction candidates stored for a word or an expression, their containers, and
// the add-info records of system (kind 14) and user (kind 240) replacements.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/dicstore/prf_record.h"

namespace zmprf {

// One candidate.
class ReplaceData {
public:
    virtual ~ReplaceData() = default;
    void setPosCode(uint16_t code) { posCode_ = code; }
    // The field is wider than the value, but the setter accepts only 16 bits, so the cast loses
    // nothing.
    uint16_t getPosCode() const { return static_cast<uint16_t>(posCode_); }
    void setWord(const std::u16string& word) { word_ = word; }
    const std::u16string& getWord() const { return word_; }
    void setComment(const std::u16string& comment) { comment_ = comment; }
    const std::u16string& getComment() const { return comment_; }
    // Equality covers all three fields; ReplaceDataContainer::add relies on it to recognise a
    // duplicate.
    bool operator==(const ReplaceData& o) const {
        return posCode_ == o.posCode_ && word_ == o.word_ && comment_ == o.comment_;
    }

private:
    uint32_t posCode_ = 0;
    std::u16string word_;
    std::u16string comment_;
};

// Candidates in insertion order, copied in and copied out, so changing a fetched candidate does
// not affect the stored one.
class ReplaceDataContainer {
public:
    virtual ~ReplaceDataContainer() = default;
    // Appends a copy unless an equal candidate (word, code and comment) is there.
    void add(const ReplaceData& item);
    bool get(uint32_t index, ReplaceData& out) const;
    uint32_t count() const { return static_cast<uint32_t>(items_.size()); }
    void clear() { items_.clear(); }
    // Overwrites the code of every stored candidate; words and comments stay.
    void setPosCode(uint16_t code);

private:
    std::vector<ReplaceData> items_;
};

// A candidate group under a comment.
class CommonReplaceData {
public:
    CommonReplaceData() = default;
    CommonReplaceData(const CommonReplaceData&) = default;
    virtual ~CommonReplaceData() = default;
    // Goes through the virtual assign, so an override in a subclass would also run for an
    // assignment made through a base reference.
    CommonReplaceData& operator=(const CommonReplaceData& other) { return assign(other); }
    // Copies the comment and the candidates (nothing of a subclass).
    virtual CommonReplaceData& assign(const CommonReplaceData& other);
    // Subclasses override this to reset their own fields after calling the base version.
    virtual void clear();

    const std::u16string& getComment() const { return comment_; }
    void setComment(const std::u16string& comment) { comment_ = comment; }
    void addReplaceData(const ReplaceData& item) { candidates_.add(item); }
    // Answers false past the last candidate, which is the end condition of the loops in
    // mergeCandidates and writeCandidates.
    bool getReplaceData(uint32_t index, ReplaceData& out) const { return candidates_.get(index, out); }
    uint32_t getReplaceDataCount() const { return candidates_.count(); }
    void setPosCode(uint16_t code) { candidates_.setPosCode(code); }
    // Adds other's candidates one by one, skipping those equal to a candidate already held.
    void mergeCandidates(const CommonReplaceData& other);

private:
    std::u16string comment_;
    ReplaceDataContainer candidates_;
};

// A group that also carries a reason, a level and a flag. Reason, comment and level together
// identify it within its container.
class UserReplaceData : public CommonReplaceData {
public:
    UserReplaceData() = default;
    UserReplaceData(const UserReplaceData& other) = default;
    UserReplaceData& operator=(const UserReplaceData& other);
    void clear() override;
    const std::u16string& getReason() const { return reason_; }
    void setReason(const std::u16string& reason) { reason_ = reason; }
    uint16_t getLevel() const { return level_; }
    void setLevel(uint16_t level) { level_ = level; }
    bool isPosSpecified() const { return posSpecified_ != 0; }
    void setPosSpecified(bool on) { posSpecified_ = on ? 1 : 0; }

private:
    std::u16string reason_;
    // Stays 0 when a stream item ends before its level, so an absent level and a stored 0 look the
    // same after reading.
    uint16_t level_ = 0;
    uint8_t posSpecified_ = 0;
};

// Holds groups in insertion order; every insertion scans the existing items for a match, so its
// cost grows with their number.
class UserReplaceDataContainer {
public:
    virtual ~UserReplaceDataContainer() = default;
    // Merges into an item of equal reason, comment and level, else appends.
    void add(const UserReplaceData& item);
    bool get(uint32_t index, UserReplaceData& out) const;
    uint32_t count() const { return static_cast<uint32_t>(items_.size()); }
    void clear() { items_.clear(); }
    // Reaches every candidate of every group through CommonReplaceData::setPosCode.
    void setPosCode(uint16_t code);
    // The reference is to the live vector, so a later add or clear can invalidate iterators taken
    // from it.
    const std::vector<UserReplaceData>& items() const { return items_; }

private:
    std::vector<UserReplaceData> items_;
};

// A group that also carries a replacement kind. Kind and comment form its key in the container, so
// groups with equal comments but different kinds stay apart.
class SystemReplaceData : public CommonReplaceData {
public:
    SystemReplaceData() = default;
    SystemReplaceData(const SystemReplaceData& other) = default;
    SystemReplaceData& operator=(const SystemReplaceData& other);
    void clear() override;
    uint8_t getReplaceKind() const { return static_cast<uint8_t>(replaceKind_); }
    void setReplaceKind(uint8_t kind) { replaceKind_ = kind; }

private:
    // Only 8-bit values get in through the setter, which is what lets the getter narrow it and the
    // stream form use a single byte.
    uint32_t replaceKind_ = 0;
};

class SystemReplaceDataContainer {
public:
    virtual ~SystemReplaceDataContainer() = default;
    // Key: the kind as "%04X" followed by the comment; an item of an existing key is merged into it.
    void add(const SystemReplaceData& item);
    // Index 0 is the item with the smallest key, not the one added first.
    bool get(uint32_t index, SystemReplaceData& out) const;
    uint32_t count() const { return static_cast<uint32_t>(items_.size()); }
    void clear() { items_.clear(); }
    const std::map<std::u16string, SystemReplaceData>& items() const { return items_; }

private:
    // The key is built from the item's kind and comment at insertion; the container gives no
    // mutable access to items, so the two cannot drift apart.
    std::map<std::u16string, SystemReplaceData> items_;
};

// The user replacement record; its stream form gives each item a size so that trailing fields may
// be absent or unknown.
class AddInfoUserReplace : public PrfAddInfoBase {
public:
    AddInfoUserReplace() : PrfAddInfoBase(kAddInfoUserReplace) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    // The members are held by value, so the copy shares nothing with this record.
    PrfAddInfoBase* clone() const override { return new AddInfoUserReplace(*this); }
    // Replaces the whole content, unlike read, which adds to what is held.
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    void addUserReplaceData(const UserReplaceData& item) { data_.add(item); }
    bool getUserReplaceData(uint32_t index, UserReplaceData& out) const { return data_.get(index, out); }
    uint32_t getUserReplaceDataCount() const { return data_.count(); }
    // Changes the candidates' codes only; the flag returned by isPosSpecified is not touched.
    void setReplacePosCode(uint16_t code) { data_.setPosCode(code); }

private:
    UserReplaceDataContainer data_;
};

// The system replacement record. Its items are kept sorted by key, so equal contents serialise
// alike whatever the order of insertion.
class AddInfoSystemReplace : public PrfAddInfoBase {
public:
    AddInfoSystemReplace() : PrfAddInfoBase(kAddInfoSystemReplace) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfAddInfoBase* clone() const override { return new AddInfoSystemReplace(*this); }
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    void addSystemReplaceData(const SystemReplaceData& item) { data_.add(item); }
    bool getSystemReplaceData(uint32_t index, SystemReplaceData& out) const { return data_.get(index, out); }
    uint32_t getSystemReplaceDataCount() const { return data_.count(); }

private:
    SystemReplaceDataContainer data_;
};

// The candidates of a group: count, then word, code and comment of each.
void writeCandidates(ByteArchive& archive, const CommonReplaceData& data);
// Appends to data's candidates without clearing them; false means the bytes ran out or a field
// could not be read.
bool readCandidates(ByteArchive& archive, CommonReplaceData& data);

}  // namespace zmprf
