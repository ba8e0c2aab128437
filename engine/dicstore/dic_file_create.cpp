// A new, empty dictionary file: headers, application areas, code table, block table and one empty
// block per first key.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_work_copy.h"
#include "engine/dicstore/le_bytes.h"
#include "platform/file_seal.h"
#include "platform/fs.h"

namespace zmprf {

namespace {

// Rounds up to the next multiple of unit: with unit 256, 513 gives 768, while 512 and 0 stay as
// they are. The unit must not be zero.
uint64_t roundUp(uint64_t v, uint64_t unit) { return (v + unit - 1) / unit * unit; }

}  // namespace

// Works in two passes: first all offsets and sizes are settled in the header and block table, then
// an in-memory image is filled from them and written in one call. The commit to path comes only
// after the work file has been written and closed.
void CDicFile::Create(const char* path, const DicLayout& layout) {
    constexpr uint32_t kUnit = 256;
    constexpr uint32_t kMinReserve = 512;
    if (layout.blockKeys.empty() || layout.recordSize == 0) throwDicFileException(kDicErrAccess);
    // The keys must rise strictly, so a duplicate is refused as well as a wrong order.
    for (size_t i = 1; i < layout.blockKeys.size(); ++i)
        if (!(layout.blockKeys[i - 1] < layout.blockKeys[i])) throwDicFileException(kDicErrAccess);
    if (layout.indexType != kIndexShort && layout.indexType != kIndexLong && layout.indexType != kIndexLongCB)
        throwDicFileException(kDicErrVersion);

    CCmnHeader common;
    common.kind = layout.kind;
    common.name = layout.name;
    common.appId = layout.appId;
    common.appVersion = layout.appVersion;
    common.comment = layout.comment;

    CDicCmnHeader header;
    header.stamp() = kFormatStamp;
    header.indexType() = layout.indexType;
    header.recordSize() = layout.recordSize;
    header.maxKeyLength() = layout.maxKeyLength;
    header.maxIndexSize() = layout.maxIndexSize;
    header.maxRecordAreaSize() = layout.maxRecordAreaSize;
    header.identityCodes() = layout.identityCodes ? 1 : 0;
    header.topIndexWidth() = 0;

    DicBlockTable table;
    table.header.keyWidth() = layout.keyWidth;
    table.header.entryVersion() = layout.indexType == kIndexLongCB ? 2 : 1;
    table.header.entrySize() = static_cast<uint16_t>(table.header.EntryLength());
    table.header.blockCount() = static_cast<uint32_t>(layout.blockKeys.size());
    table.header.firstBlock() = 0;

    uint64_t p = kAreasOffset;
    header.SetAreaOffset(kAreaApplicationLead, kAreasOffset);
    header.SetAreaSize(kAreaApplicationLead, layout.appLeadSize);
    header.SetAreaOffset(kAreaApplicationData, kAreasOffset + layout.appLeadSize);
    header.SetAreaSize(kAreaApplicationData, layout.appDataSize);
    // Lead and data are rounded as one span, while their recorded sizes stay exact. A lead of 100
    // and data of 200 take 300 bytes, so the next area begins 512 after kAreasOffset.
    p = kAreasOffset + roundUp(static_cast<uint64_t>(layout.appLeadSize) + layout.appDataSize, kUnit);
    CDicInternalCode codes;
    if (!layout.identityCodes) {
        // A forward table counts only if it has exactly 256 entries. Otherwise byte b gets code b
        // + 2, so 0 becomes 2 and 255 becomes 257.
        for (uint32_t b = 0; b < 256; ++b)
            codes.SetForward(b,
                             layout.forwardCodes.size() == 256 ? layout.forwardCodes[b] : static_cast<uint16_t>(b + 2));
        header.SetAreaOffset(kAreaInternalCode, static_cast<uint32_t>(p));
        header.SetAreaSize(kAreaInternalCode, 512);
        p += 512;
    }
    // The extra entry is the end entry that closes the table. With 3 blocks and 40-byte entries
    // this is 128 + 4 * 40 = 288, rounded to 512.
    uint64_t tableSize = roundUp(128 + (table.header.blockCount() + 1ull) * table.header.EntryLength(), kUnit);
    header.SetAreaOffset(kAreaBlockTable, static_cast<uint32_t>(p));
    header.SetAreaSize(kAreaBlockTable, static_cast<uint32_t>(tableSize));
    uint64_t blocksStart = p + tableSize;

    // One empty block image per first key, each followed by its reserve.
    uint32_t cellBytes = layout.indexType == kIndexShort ? 4 : 8;
    // Two index cells, one zeroed record and, for kIndexLongCB, 4 id bytes. A 16-byte record gives
    // 24, 32 or 36 bytes for the three index types. The sizes put into each table entry below must
    // describe this same layout.
    std::vector<uint8_t> emptyImage(cellBytes * 2 + layout.recordSize + (layout.indexType == kIndexLongCB ? 4 : 0), 0);
    if (cellBytes == 4) {
        le::putI16(&emptyImage[0], 1);
        le::putI16(&emptyImage[2], 2);
        le::putI16(&emptyImage[4], 1);
    } else {
        le::putI32(&emptyImage[0], 1);
        le::putI32(&emptyImage[4], 2);
        le::putI32(&emptyImage[8], 1);
    }
    uint64_t offset = blocksStart;
    uint32_t count = table.header.blockCount();
    table.entries.resize(count + 1);
    for (uint32_t b = 0; b < count; ++b) {
        CDicBlockInfo& e = table.entries[b];
        e.key = b == 0 ? u"" : layout.blockKeys[b];  // block 0 takes every key before the second block
        // keyWidth counts bytes and the key holds 16-bit units, so a width of 20 keeps 10 units.
        e.key = e.key.substr(0, layout.keyWidth / 2);
        e.offset = static_cast<uint32_t>(offset);
        e.indexSize = cellBytes * 2;
        e.dataSize = layout.recordSize;
        e.idSize = layout.indexType == kIndexLongCB ? 4 : 0;
        uint64_t end = offset + e.ImageSize();
        // The reserve is at least 512 bytes and ends on a 256 boundary, where the next block
        // starts. If end is 1000, 1512 rounds up to 1536 and the reserve is 536.
        e.reserve = static_cast<uint32_t>(roundUp(end + kMinReserve, kUnit) - end);
        e.next = static_cast<int32_t>(b + 1);
        offset = end + e.reserve;
    }
    // The last block's next is count, which is this end entry. Its offset is the end of the used
    // file, and -1 ends the chain.
    table.entries[count].offset = static_cast<uint32_t>(offset);
    table.entries[count].next = -1;
    header.SetAreaOffset(kAreaBlocks, static_cast<uint32_t>(blocksStart));
    header.SetAreaSize(kAreaBlocks, static_cast<uint32_t>(offset - blocksStart));
    // The running offset is 64 bits wide, so this test sees the true size even where the entries
    // hold a narrowed value. It must come before the allocation below.
    if (offset > 0x7FFFFFFF) throwDicFileException(kDicErrBlockCount);

    std::vector<uint8_t> file(static_cast<size_t>(offset), 0);
    common.WriteTo(file.data());
    // Each text has a 64-byte slot, and copying at most 63 bytes leaves a zero at its end because
    // the image starts zeroed.
    std::memcpy(&file[kHeaderTextOffset], layout.text1.data(), std::min<size_t>(layout.text1.size(), 63));
    std::memcpy(&file[kHeaderTextOffset + 64], layout.text2.data(), std::min<size_t>(layout.text2.size(), 63));
    header.Serialise(&file[kDicHeaderOffset]);
    if (!layout.identityCodes) {
        codes.Build(512);
        std::memcpy(&file[header.AreaOffset(kAreaInternalCode)], codes.Buffer(), 512);
    }
    std::vector<uint8_t> tableBytes = serialiseBlockTable(table, static_cast<uint32_t>(tableSize));
    std::memcpy(&file[header.AreaOffset(kAreaBlockTable)], tableBytes.data(), tableBytes.size());
    for (uint32_t b = 0; b < count; ++b)
        std::memcpy(&file[table.entries[b].offset], emptyImage.data(), emptyImage.size());

    // Sealing takes the finished image, so it has to follow the last copy into it. A sealAt of 0
    // skips it.
    if (layout.sealAt != 0 && !ferro::platform::sealImage(std::span<uint8_t>(file), layout.sealAt))
        throwDicFileException(kDicErrAccess);

    std::string work = makeWorkFile(path);
    try {
        CKPFile out;
        translateKPExceptions([&] {
            out.Open(work.c_str(), kOpenCreate, 0);
            if (out.Write(file.data(), static_cast<uint32_t>(file.size())) != file.size())
                throwDicFileException(kDicErrAccess);
            out.Close();
        });
    } catch (...) {
        // Any failure while writing removes the work file before the exception goes on to the
        // caller.
        ferro::platform::removeFile(work);
        throw;
    }
    commitWorkCopy(work, path);
}

}  // namespace zmprf
