/*
 * Converts the block table area between its bytes and a DicBlockTable. readBlockTable takes the
 * bytes from the file's image or a temporary buffer and hands them to parseBlockTable;
 * writeBlockTable goes the other way through serialiseBlockTable. The header comes first both
 * ways, since its size, key width and entry version place what follows: an optional top index,
 * then the entries.
 */
#include "engine/dicstore/dic_block_table.h"

#include <cstring>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

CDicBlockInfoHeader::CDicBlockInfoHeader() { Reset(); }

void CDicBlockInfoHeader::Reset() {
    // Header size 128, entry version 1, entry size 20, key width 8: a key keeps 4 UTF-16 units and
    // an entry takes 8 + 20 = 28 bytes.
    h16_ = {128, 1, 20, 8};
    h32_.fill(0);
    h32_[0] = 1;  // offset 8
    minReserve() = 512;
    alignUnit() = 256;
    walkParameter() = 65535;
    h32_[(48 - 8) / 4] = 32767;
}

bool CDicBlockInfoHeader::Parse(const uint8_t* b) {
    if (le::getU16(b) < kBlockInfoFieldsSize) return false;
    for (size_t i = 0; i < h16_.size(); ++i) h16_[i] = le::getU16(b + 2 * i);
    for (size_t i = 0; i < h32_.size(); ++i) h32_[i] = le::getU32(b + 8 + 4 * i);
    return true;
}

void CDicBlockInfoHeader::Serialise(uint8_t* b) const {
    // Clears the whole header first, so a 128-byte header ends in 64 zero bytes. The fields take
    // 64 bytes whatever the size, so callers must rule out a smaller one.
    std::memset(b, 0, h16_[0]);
    for (size_t i = 0; i < h16_.size(); ++i) le::putU16(b + 2 * i, h16_[i]);
    for (size_t i = 0; i < h32_.size(); ++i) le::putU32(b + 8 + 4 * i, h32_[i]);
}

void CDicBlockInfoHeader::WriteHeader(CKPFile& file, uint32_t offset) {
    if (HeaderSize() < kBlockInfoFieldsSize) throwDicFileException(kDicErrAccess);
    Alloc(HeaderSize());
    Serialise(buffer_);
    CDicData::Write(file, offset, HeaderSize());
}

void parseBlockTable(const uint8_t* area, uint32_t areaSize, uint32_t topIndexWidth, DicBlockTable& t) {
    if (area == nullptr || areaSize < kBlockInfoFieldsSize) throwDicFileException(kDicErrAccess);
    if (!t.header.Parse(area)) throwDicFileException(kDicErrAccess);
    uint32_t headerSize = t.header.HeaderSize();
    if (headerSize > areaSize) throwDicFileException(kDicErrAccess);
    uint64_t pos = headerSize;
    t.topIndex.reset();
    // With width 0 the header's top index size is ignored and the entries begin right after the
    // header.
    if (topIndexWidth != 0) {
        uint32_t topSize = t.header.topIndexSize();
        if (!le::fits(pos, topSize, areaSize)) throwDicFileException(kDicErrAccess);
        t.topIndex = std::make_unique<CDicTopIndexTbl>(topIndexWidth);
        t.topIndex->SetImage(area + pos, topSize);
        pos += topSize;
    }
    // One more than the block count, for the end entry; 64 bits keep the sum and the product below
    // from wrapping. With 2 blocks, 28-byte entries and no top index after a 128-byte header, 3 *
    // 28 = 84 bytes must follow, so the area needs at least 212.
    uint64_t count = static_cast<uint64_t>(t.header.blockCount()) + 1;
    uint32_t entryLength = t.header.EntryLength();
    if (count * entryLength > areaSize - pos) throwDicFileException(kDicErrAccess);
    t.entries.clear();
    t.entries.resize(static_cast<size_t>(count));
    uint32_t units = t.header.KeyWidth() / 2;
    for (auto& e : t.entries) {
        const uint8_t* p = area + pos;
        e.key.clear();
        for (uint32_t i = 0; i < units; ++i) {
            char16_t u = static_cast<char16_t>(le::getU16(p + 2 * i));
            if (u == 0) break;
            e.key.push_back(u);
        }
        p += t.header.KeyWidth();
        e.offset = le::getU32(p);
        e.indexSize = le::getU32(p + 4);
        e.dataSize = le::getU32(p + 8);
        p += 12;
        if (t.header.Version2()) {
            e.idSize = le::getU32(p);
            p += 4;
        } else {
            e.idSize = 0;
        }
        e.reserve = le::getU32(p);
        e.next = le::getI32(p + 4);
        pos += entryLength;
    }
}

void readBlockTable(CKPFile& file, uint32_t offset, uint32_t size, uint32_t topIndexWidth, DicBlockTable& t) {
    if (const uint8_t* image = file.MapRange(offset, size)) {
        parseBlockTable(image, size, topIndexWidth, t);
        return;
    }
    // Checks the range against the file length before a buffer of that size is allocated.
    int64_t length = translateKPExceptions([&] { return file.Length(); });
    if (static_cast<uint64_t>(offset) + size > static_cast<uint64_t>(length)) throwDicFileException(kDicErrAccess);
    CDicTable area;
    area.Read(file, offset, size);
    parseBlockTable(area.Buffer(), size, topIndexWidth, t);
}

std::vector<uint8_t> serialiseBlockTable(DicBlockTable& t, uint32_t limit) {
    if (t.topIndex) t.header.topIndexSize() = t.topIndex->BufferSize();
    // Turns the new header's 20 into the length with the key, 8 + 20 = 28. The layout itself goes
    // by EntryLength(), not by this field.
    if (t.header.entrySize() == 20) t.header.entrySize() = static_cast<uint16_t>(t.header.KeyWidth() + 20);
    uint32_t headerSize = t.header.HeaderSize();
    if (headerSize < kBlockInfoFieldsSize) throwDicFileException(kDicErrAccess);
    uint64_t start = headerSize + (t.topIndex ? t.topIndex->BufferSize() : 0);
    uint64_t need = static_cast<uint64_t>(t.entries.size()) * t.header.EntryLength();
    // The first test keeps limit - start from wrapping below zero.
    if (start >= limit || need > limit - start) throwDicFileException(kDicErrAccess);
    // Zero-filled, so short keys end in zero units and the space after the last entry is cleared.
    std::vector<uint8_t> out(limit, 0);
    t.header.Serialise(out.data());
    if (t.topIndex && t.topIndex->BufferSize() > 0)
        std::memcpy(out.data() + headerSize, t.topIndex->Buffer(), t.topIndex->BufferSize());
    uint8_t* p = out.data() + start;
    uint32_t units = t.header.KeyWidth() / 2;
    for (const auto& e : t.entries) {
        for (uint32_t i = 0; i < units && i < e.key.size(); ++i) le::putU16(p + 2 * i, e.key[i]);
        p += t.header.KeyWidth();
        le::putU32(p, e.offset);
        le::putU32(p + 4, e.indexSize);
        le::putU32(p + 8, e.dataSize);
        p += 12;
        if (t.header.Version2()) {
            le::putU32(p, e.idSize);
            p += 4;
        }
        le::putU32(p, e.reserve);
        le::putI32(p + 4, e.next);
        p += 8;
    }
    return out;
}

void writeBlockTable(CKPFile& file, uint32_t offset, uint32_t blockAreaOffset, DicBlockTable& t) {
    if (blockAreaOffset <= offset) throwDicFileException(kDicErrAccess);
    // Covers everything up to the block area: with offset 512 and blocks at 1024, all 512 bytes
    // are rewritten, so a shorter table leaves no old entries behind.
    std::vector<uint8_t> bytes = serialiseBlockTable(t, blockAreaOffset - offset);
    CDicTable area;
    area.WriteFrom(file, offset, static_cast<uint32_t>(bytes.size()), bytes.data());
}

}  // namespace zmprf
