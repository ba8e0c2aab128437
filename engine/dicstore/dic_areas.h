// Record areas of blocks, the word-ID table, and the file-wide internal-code and top-index tables.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dicstore/dic_data.h"

namespace zmprf {

// The record area of a block: record number r lies at byte r * record size; record 0 is never used.
class CDicKeyData : public CDicData {
public:
    CDicKeyData(uint32_t limit, uint32_t recordSize);
    uint32_t ClassId() const override { return kIdDicKeyData; }

    // Owned copy of size bytes at offset; used = size.
    uint32_t Read(CKPFile& file, uint32_t offset, uint32_t size) override;
    void Write(CKPFile& file, uint32_t offset, uint32_t size) override;
    // Uses size bytes at address (not owned); used = size.
    virtual void AttachArea(uint8_t* address, uint32_t size);
    virtual void InitArea(uint32_t size);
    // An owned, growable copy of an image; used = size.
    virtual void AdoptCopy(const uint8_t* image, uint32_t size);
    virtual void InitMinimal();
    virtual void InitFull();
    virtual void GrowArea(uint32_t size);
    virtual uint32_t GetUsedSize() const { return used_; }
    virtual uint32_t NextRecordNo() const;

    // Stores length bytes of the record's data (when it has data) at record number r.
    void PutRecord(uint32_t r, const CDicRecord& record, uint32_t length);
    void PutBytes(uint32_t r, const uint8_t* source, uint32_t length);

    // Address of record r, null when it lies outside the bytes in use.
    const uint8_t* RecordAddress(uint32_t r) const;
    // Bytes in use from an address inside the area to its end (0 outside).
    uint32_t AvailableFrom(const uint8_t* address) const;

    uint32_t Limit() const { return limit_; }
    uint32_t RecordSize() const { return recordSize_; }
    void SetRecordSize(uint32_t size) { recordSize_ = size == 0 ? 1 : size; }

protected:
    void Place(uint32_t r, const uint8_t* source, uint32_t length, bool bulk);

    uint32_t limit_;
    uint32_t used_ = 0;
    uint32_t recordSize_;
};

// The word-ID table of a 0x1422 block: word 0 is the count, word i the index cell of ID i (0 = free).
class CDicTangoIDData : public CDicKeyData {
public:
    explicit CDicTangoIDData(uint32_t limit);
    uint32_t ClassId() const override { return kIdDicTangoIDData; }

    uint32_t Read(CKPFile& file, uint32_t offset, uint32_t size) override;
    void Write(CKPFile& file, uint32_t offset, uint32_t size) override;
    void AttachArea(uint8_t* address, uint32_t size) override;
    void InitArea(uint32_t size) override;
    void AdoptCopy(const uint8_t* image, uint32_t size) override;
    void InitMinimal() override { InitArea(4); }
    void GrowArea(uint32_t size) override;
    uint32_t GetUsedSize() const override { return count_ * 4 + 4; }
    uint32_t NextRecordNo() const override { return count_ + 1; }

    void SetEntry(uint32_t id, uint32_t cell);
    // Cell of an ID; 0 when free or outside the table.
    uint32_t Entry(uint32_t id) const;
    uint32_t Count() const { return count_; }

private:
    void TakeCount();
    uint32_t count_ = 0;
};

// Maps key bytes to transition offsets of the long key index, and offsets back to bytes.
class CDicInternalCode : public CDicData {
public:
    CDicInternalCode();
    uint32_t ClassId() const override { return kIdDicInternalCode; }

    void ReadTable(CKPFile& file, uint32_t offset, uint32_t size);
    void MapTable(CKPFile& file, uint32_t offset, uint32_t size);
    void WriteTable(CKPFile& file, uint32_t offset, uint32_t size);
    // Parses an image; an image shorter than the 512-byte forward table gives 0x1002.
    void Parse(const uint8_t* image, uint32_t size);
    // Builds the image of size bytes into the object's buffer.
    void Build(uint32_t size);

    uint16_t Forward(uint32_t byte) const { return byte < 256 ? forward_[byte] : 0; }
    void SetForward(uint32_t byte, uint16_t offset) {
        if (byte < 256) forward_[byte] = offset;
    }
    // Byte of an offset from 2 to 257; 0xFFFF outside the table or without a usable reverse table.
    uint32_t Reverse(uint32_t offset) const;
    void SetReverse(uint32_t offset, uint16_t byte) {
        if (offset >= 2 && offset <= 257) reverse_[offset - 2] = byte;
    }
    int State() const { return state_; }
    uint32_t MaxForward() const;

private:
    std::array<uint16_t, 256> forward_{};
    uint16_t marker_ = 0xFFFF;
    std::array<uint16_t, 256> reverse_{};
    int state_ = 0;
};

// First block for each first key unit from 32 upward.
class CDicTopIndexTbl : public CDicTable {
public:
    explicit CDicTopIndexTbl(uint32_t width) : width_(width == 2 ? 2 : 1) {}
    uint32_t ClassId() const override { return kIdDicTopIndexTbl; }

    void ReadTable(CKPFile& file, uint32_t offset, uint32_t size);
    void MapTable(CKPFile& file, uint32_t offset, uint32_t size);
    void WriteTable(CKPFile& file, uint32_t offset, uint32_t size);
    void SetImage(const uint8_t* bytes, uint32_t size) { SetBytes(bytes, size); }

    uint32_t Width() const { return width_; }
    uint32_t EntryCount() const { return size_ / width_; }
    // The first block for keys beginning with unit; false when the unit is below 32, beyond the
    // table, or no block holds such keys.
    bool Lookup(uint32_t unit, int32_t& block) const;
    // Entry by index; -1 outside the table.
    int32_t Entry(uint32_t index) const;
    void SetEntry(uint32_t index, int32_t block);

private:
    const uint8_t* Image() const { return buffer_; }
    uint32_t width_;
};

}  // namespace zmprf
