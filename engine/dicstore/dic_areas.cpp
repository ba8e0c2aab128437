/*
 * Keeps the tables behind a dictionary: record bytes, word-ID cells, key-byte codes and the first
 * block for each leading key unit. Record and ID areas can borrow a caller's image for reading;
 * the first put or SetEntry swaps it for an owned copy, so changes stay out of the image. In a
 * record area size_ is the room and used_ the part taken, from which the next record number
 * follows. The code table is parsed into arrays and turned back into bytes on writing, while the
 * top index is read straight from its buffer.
 */
#include "engine/dicstore/dic_areas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

// ---- CDicKeyData ----

CDicKeyData::CDicKeyData(uint32_t limit, uint32_t recordSize)
    : limit_(limit), recordSize_(recordSize == 0 ? 1 : recordSize) {}

uint32_t CDicKeyData::Read(CKPFile& file, uint32_t offset, uint32_t size) {
    CDicData::Read(file, offset, size);
    used_ = size;
    return size;
}

void CDicKeyData::Write(CKPFile& file, uint32_t offset, uint32_t size) { CDicData::Write(file, offset, size); }

// The bytes must stay alive while attached. A null address leaves used_ at 0, so RecordAddress
// then finds nothing.
void CDicKeyData::AttachArea(uint8_t* address, uint32_t size) {
    AttachBuffer(address, size);
    used_ = address == nullptr ? 0 : size;
}

void CDicKeyData::InitArea(uint32_t size) {
    if (size == 0) size = recordSize_;
    Alloc(size);
    std::memset(buffer_, 0, size);
    // Starting at one record instead of 0 keeps record 0 free: with 16-byte records used_ is 16
    // and NextRecordNo gives 1.
    used_ = std::min(recordSize_, size_);
    changed_ = true;
}

void CDicKeyData::AdoptCopy(const uint8_t* image, uint32_t size) {
    Alloc(size == 0 ? 1 : size);
    std::memset(buffer_, 0, size_);
    if (size > 0) std::memcpy(buffer_, image, size);
    used_ = size;
    changed_ = false;
}

void CDicKeyData::InitMinimal() { InitArea(recordSize_); }

// Takes the whole limit at once, so later puts need no reallocation.
void CDicKeyData::InitFull() {
    InitArea(limit_);
    used_ = recordSize_;
}

// Never shrinks an owned area. Asking for the current size still makes a fresh copy, which is how
// Place turns a borrowed area into an owned one. Addresses taken from the old buffer must not be
// used afterwards.
void CDicKeyData::GrowArea(uint32_t size) {
    if (size < size_ && owned_) return;
    if (size < size_) size = size_;
    auto* p = static_cast<uint8_t*>(std::calloc(size == 0 ? 1 : size, 1));
    if (p == nullptr) throwDicFileException(kDicErrBlockSize);
    if (buffer_ != nullptr) std::memcpy(p, buffer_, std::min(size_, size));
    FreeBuffer();
    buffer_ = p;
    size_ = size;
    owned_ = true;
}

// Rounds up to a whole record: with 16-byte records and used_ at 40 the result is 3, so the next
// record starts at byte 48. With 1-byte records the number is simply the byte offset.
uint32_t CDicKeyData::NextRecordNo() const {
    if (recordSize_ < 2) return used_;
    return (used_ + recordSize_ - 1) / recordSize_;
}

void CDicKeyData::Place(uint32_t r, const uint8_t* source, uint32_t length, bool bulk) {
    uint64_t start = static_cast<uint64_t>(r) * recordSize_;
    uint64_t end = start + length;
    if (end > limit_) throwDicFileException(kDicErrBlockSize);
    if (end > size_ || !owned_) {
        // Doubles the room to keep reallocations rare. With size_ 100, length 50 and limit 1000, a
        // single put grows to 300, while a bulk put goes straight to 1000 because 150 + 4096
        // passes the limit.
        uint64_t cap = static_cast<uint64_t>(size_) + length;
        uint64_t grown;
        if (bulk)
            grown = cap + 4096 <= limit_ ? std::min<uint64_t>(cap * 2, limit_) : limit_;
        else
            grown = static_cast<uint64_t>(size_) * 2 <= limit_ ? std::min<uint64_t>(cap * 2, limit_) : limit_;
        grown = std::max(grown, end);
        GrowArea(static_cast<uint32_t>(end > size_ ? grown : size_));
    }
    // A null source still claims the space: the bytes keep their content and used_ moves on below.
    if (source != nullptr && length > 0) std::memcpy(buffer_ + start, source, length);
    changed_ = true;
    // Rewriting an earlier record must not lower used_, or the records after it would be cut off.
    used_ = std::max<uint32_t>(used_, static_cast<uint32_t>(end));
}

void CDicKeyData::PutRecord(uint32_t r, const CDicRecord& record, uint32_t length) {
    if (record.Data() != nullptr && length > record.DataLength()) length = record.DataLength();
    Place(r, record.Data(), length, false);
}

void CDicKeyData::PutBytes(uint32_t r, const uint8_t* source, uint32_t length) { Place(r, source, length, true); }

const uint8_t* CDicKeyData::RecordAddress(uint32_t r) const {
    uint64_t start = static_cast<uint64_t>(r) * recordSize_;
    if (buffer_ == nullptr || start >= used_ || start >= size_) return nullptr;
    return buffer_ + start;
}

// Uses the smaller of used_ and size_, so a reader never runs past either. Callers pass the result
// of RecordAddress unchecked, and null gives 0.
uint32_t CDicKeyData::AvailableFrom(const uint8_t* address) const {
    if (buffer_ == nullptr || address < buffer_ || address >= buffer_ + std::min(used_, size_)) return 0;
    return static_cast<uint32_t>(buffer_ + std::min(used_, size_) - address);
}

// ---- CDicTangoIDData ----

CDicTangoIDData::CDicTangoIDData(uint32_t limit) : CDicKeyData(limit, 1) {}

void CDicTangoIDData::TakeCount() {
    if (buffer_ == nullptr) throwDicFileException(kDicErrMemory);
    if (size_ < 4) throwDicFileException(kDicErrAccess);
    uint32_t count = le::getU32(buffer_);
    // A 20-byte table has room for the count and 4 cells, so a count of 5 is refused.
    if (count > (size_ - 4) / 4) throwDicFileException(kDicErrAccess);  // damaged count
    count_ = count;
}

uint32_t CDicTangoIDData::Read(CKPFile& file, uint32_t offset, uint32_t size) {
    CDicKeyData::Read(file, offset, size);
    TakeCount();
    return size;
}

void CDicTangoIDData::Write(CKPFile& file, uint32_t offset, uint32_t size) {
    // Only an owned buffer gets the count; a borrowed image is written out as it is.
    if (buffer_ != nullptr && size_ >= 4 && owned_) le::putU32(buffer_, count_);
    CDicKeyData::Write(file, offset, size);
}

void CDicTangoIDData::AttachArea(uint8_t* address, uint32_t size) {
    if (address == nullptr) throwDicFileException(kDicErrMemory);
    CDicKeyData::AttachArea(address, size);
    TakeCount();
}

void CDicTangoIDData::InitArea(uint32_t size) {
    CDicKeyData::InitArea(std::max<uint32_t>(size, 4));
    count_ = 0;
}

void CDicTangoIDData::AdoptCopy(const uint8_t* image, uint32_t size) {
    CDicKeyData::AdoptCopy(image, size);
    TakeCount();
}

// Unlike the base method it has no early return, so each call copies. The count is put back at the
// end because a table grown from nothing starts with zero bytes.
void CDicTangoIDData::GrowArea(uint32_t size) {
    auto* p = static_cast<uint8_t*>(std::calloc(size < 4 ? 4 : size, 1));
    if (p == nullptr) throwDicFileException(kDicErrMemory);
    if (buffer_ != nullptr) std::memcpy(p, buffer_, std::min(size_, size));
    FreeBuffer();
    buffer_ = p;
    size_ = size < 4 ? 4 : size;
    owned_ = true;
    le::putU32(buffer_, count_);
}

void CDicTangoIDData::SetEntry(uint32_t id, uint32_t cell) {
    // The limit is in bytes and cell 0 holds the count, so a limit of 4096 allows IDs 1 to 1023.
    if (id == 0 || id >= limit_ / 4) throwDicFileException(kDicErrBlockSize);
    if (!owned_) GrowArea(size_);
    while (static_cast<uint64_t>(id) >= size_ / 4) GrowArea(size_ + 4096);
    le::putU32(buffer_ + 4 * id, cell);
    // The count is the highest ID ever set, not the number of live ones. Freeing an ID with cell 0
    // leaves it alone, so NextRecordNo does not hand that ID out again.
    if (id > count_) count_ = id;
    le::putU32(buffer_, count_);
    used_ = GetUsedSize();
    changed_ = true;
}

uint32_t CDicTangoIDData::Entry(uint32_t id) const {
    if (id == 0 || id > count_ || buffer_ == nullptr || static_cast<uint64_t>(id) * 4 + 4 > size_) return 0;
    return le::getU32(buffer_ + 4 * id);
}

// ---- CDicInternalCode ----

CDicInternalCode::CDicInternalCode() = default;

// Sets state_ to 1 when the image brings its own reverse bytes, to 2 when they are derived from
// the forward table, and to 0 when neither works.
void CDicInternalCode::Parse(const uint8_t* image, uint32_t size) {
    if (image == nullptr || size < 512) throwDicFileException(kDicErrAccess);
    for (uint32_t b = 0; b < 256; ++b) forward_[b] = le::getU16(image + 2 * b);
    marker_ = 0xFFFF;
    reverse_.fill(0);
    if (size > 512) {
        // Byte 512 belongs to offset 2, so an image of 600 bytes fills offsets 2 to 89.
        for (uint32_t off = 2; off <= 256 && 512 + off - 2 < size; ++off) reverse_[off - 2] = image[512 + off - 2];
        state_ = 1;
        return;
    }
    state_ = 0;
    for (uint32_t v = 0; v < 256; ++v) {
        uint32_t f = forward_[v];
        if (f < 2 || f > 257) return;  // offsets outside the reverse table give no usable reverse table
        // If byte 65 maps to offset 67, slot 65 receives 65. When two bytes share an offset, the
        // higher one wins.
        reverse_[f - 2] = static_cast<uint16_t>(v);
    }
    state_ = 2;
}

void CDicInternalCode::ReadTable(CKPFile& file, uint32_t offset, uint32_t size) {
    CDicData::Read(file, offset, size);
    Parse(buffer_, size);
}

void CDicInternalCode::MapTable(CKPFile& file, uint32_t offset, uint32_t size) {
    Map(file, offset, size);
    Parse(mapped_, size);
}

void CDicInternalCode::Build(uint32_t size) {
    if (buffer_ == nullptr || size_ < size) {
        Alloc(std::max<uint32_t>(size, 512));
        std::memset(buffer_, 0, size_);
    }
    for (uint32_t b = 0; b < 256; ++b) le::putU16(buffer_ + 2 * b, forward_[b]);
    if (size <= 512) {
        // An image this short has no reverse part, and Reverse answers 0xFFFF from here until
        // another Parse.
        state_ = 0;
        return;
    }
    if (state_ != 2) {
        for (uint32_t off = 2; off <= 256 && 512 + off - 2 < size; ++off)
            buffer_[512 + off - 2] = static_cast<uint8_t>(reverse_[off - 2]);
    }
}

void CDicInternalCode::WriteTable(CKPFile& file, uint32_t offset, uint32_t size) {
    Build(size);
    CDicData::Write(file, offset, size);
}

uint32_t CDicInternalCode::Reverse(uint32_t offset) const {
    if (offset == 1) return 0xFFFF;
    if (offset < 2 || offset > 257 || state_ == 0) return 0xFFFF;
    return reverse_[offset - 2];
}

uint32_t CDicInternalCode::MaxForward() const { return *std::max_element(forward_.begin(), forward_.end()); }

// ---- CDicTopIndexTbl ----

void CDicTopIndexTbl::ReadTable(CKPFile& file, uint32_t offset, uint32_t size) { CDicData::Read(file, offset, size); }

void CDicTopIndexTbl::MapTable(CKPFile& file, uint32_t offset, uint32_t size) {
    Map(file, offset, size);
    // Lookups go through buffer_, so the mapped bytes must be attached there as well.
    AttachBuffer(mapped_, size);
}

void CDicTopIndexTbl::WriteTable(CKPFile& file, uint32_t offset, uint32_t size) {
    if (buffer_ == nullptr) {
        Alloc(size);
        std::memset(buffer_, 0, size);
    }
    CDicData::Write(file, offset, std::min(size, size_));
}

int32_t CDicTopIndexTbl::Entry(uint32_t index) const {
    const uint8_t* image = Image();
    if (image == nullptr || index >= EntryCount()) return -1;
    // One-byte entries are unsigned and cannot mark a missing block; only two-byte entries can be
    // negative.
    if (width_ == 1) return image[index];
    return le::getI16(image + 2 * index);
}

void CDicTopIndexTbl::SetEntry(uint32_t index, int32_t block) {
    if (index >= EntryCount() || !owned_) throwDicFileException(kDicErrAccess);
    if (width_ == 1)
        buffer_[index] = static_cast<uint8_t>(block);
    else
        le::putI16(buffer_ + 2 * index, static_cast<int16_t>(block));
    changed_ = true;
}

bool CDicTopIndexTbl::Lookup(uint32_t unit, int32_t& block) const {
    if (unit < 32) return false;
    // The table starts at unit 32, so unit 65 reads entry 33.
    int32_t e = Entry(unit - 32);
    if (e < 0) return false;
    block = e;
    return true;
}

}  // namespace zmprf
