// The block table area: block-information header, top index table and one entry per block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dicstore/dic_areas.h"

namespace zmprf {

constexpr uint32_t kBlockInfoFieldsSize = 64;

class CDicBlockInfoHeader : public CDicData {
public:
    CDicBlockInfoHeader();
    // Back to the values of a new header.
    void Reset();
    uint32_t ClassId() const override { return kIdDicBlockInfoHeader; }

    // Parses the 64 bytes of fields; false when the header size is below 64.
    bool Parse(const uint8_t* bytes);
    // Serialises into headerSize() bytes (fields, then zeros).
    void Serialise(uint8_t* out) const;
    void WriteHeader(CKPFile& file, uint32_t offset);

    uint16_t& headerSize() { return h16_[0]; }
    uint16_t& entryVersion() { return h16_[1]; }
    uint16_t& entrySize() { return h16_[2]; }
    uint16_t& keyWidth() { return h16_[3]; }
    uint32_t& topIndexSize() { return h32_[1]; }
    uint32_t& minReserve() { return h32_[(32 - 8) / 4]; }
    uint32_t& alignUnit() { return h32_[(36 - 8) / 4]; }
    uint32_t& walkParameter() { return h32_[(40 - 8) / 4]; }
    uint32_t& blockCount() { return h32_[(52 - 8) / 4]; }
    uint32_t& firstBlock() { return h32_[(56 - 8) / 4]; }
    uint32_t& recordCount() { return h32_[(60 - 8) / 4]; }
    uint32_t HeaderSize() const { return h16_[0]; }
    uint32_t KeyWidth() const { return h16_[3]; }
    bool Version2() const { return h16_[1] == 2; }
    // Bytes of one block entry: key width + 20, or + 24 with entry version 2.
    uint32_t EntryLength() const { return KeyWidth() + (Version2() ? 24u : 20u); }

private:
    std::array<uint16_t, 4> h16_{};
    std::array<uint32_t, 14> h32_{};
};

// One block entry in memory.
class CDicBlockInfo : public CKPObject {
public:
    uint32_t ClassId() const override { return kIdDicBlockInfo; }
    std::u16string key;      // first key of the block (cut to the key width when written)
    uint32_t offset = 0;     // file offset of the block image
    uint32_t indexSize = 0;  // key-index bytes
    uint32_t dataSize = 0;   // record-area bytes
    uint32_t reserve = 0;    // free bytes after the image
    int32_t next = -1;       // next block in file order; the block count for the last one
    uint32_t idSize = 0;     // ID-table bytes (entry version 2)

    uint64_t ImageSize() const { return static_cast<uint64_t>(indexSize) + dataSize + idSize; }
};

// The whole block table area in memory.
struct DicBlockTable {
    CDicBlockInfoHeader header;
    std::unique_ptr<CDicTopIndexTbl> topIndex;  // present when the top-index width is not 0
    std::vector<CDicBlockInfo> entries;         // block count + 1 (the end entry)
};

// Parses area 20 from its bytes. Every size and count is checked against the area: a damaged
// area throws 0x1002.
void parseBlockTable(const uint8_t* area, uint32_t areaSize, uint32_t topIndexWidth, DicBlockTable& table);
// Reads area 20 (offset, size) from the file or its whole-file image, then parses it.
void readBlockTable(CKPFile& file, uint32_t offset, uint32_t size, uint32_t topIndexWidth, DicBlockTable& table);
// Serialises the block table into the bytes of an area that ends at `limit` bytes from its start;
// entries that would not fit throw 0x1002.
std::vector<uint8_t> serialiseBlockTable(DicBlockTable& table, uint32_t limit);
// Writes area 20 at offset; area 21 starts at blockAreaOffset.
void writeBlockTable(CKPFile& file, uint32_t offset, uint32_t blockAreaOffset, DicBlockTable& table);

}  // namespace zmprf
