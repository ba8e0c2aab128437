// Record areas, the word-ID table and the internal-code table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/dicstore/dic_areas.h"
#include "engine/dicstore/le_bytes.h"

using namespace zmprf;

// Checks how record numbers, used bytes and buffer capacity relate. With 12-byte records, number 0
// is taken from the start, so record 1 ends at 2 * 12 = 24 bytes.
TEST(RecordArea, RecordNumbersAndGrowth) {
    CDicKeyData area(0x1000, 12);
    area.InitMinimal();
    EXPECT_EQ(area.NextRecordNo(), 1u);
    CDicRecord rec;
    uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    rec.SetData(bytes, 12);
    area.PutRecord(1, rec, 12);
    EXPECT_EQ(area.GetUsedSize(), 24u);
    EXPECT_EQ(area.NextRecordNo(), 2u);
    EXPECT_EQ(area.RecordAddress(1)[11], 12);

    CDicKeyData bytewise(0x1000, 1);
    bytewise.InitArea(5);
    // Bytes 1 to 4 lie inside the 5 already in use, so the next number must not move.
    bytewise.PutBytes(1, bytes, 4);
    EXPECT_EQ(bytewise.NextRecordNo(), 5u);
    CDicRecord empty;  // no data: bookkeeping only
    bytewise.PutRecord(5, empty, 3);
    EXPECT_EQ(bytewise.GetUsedSize(), 8u);

    // The area starts at 0x8000 bytes and needs 0x8100. Doubling would give 0x10000, so the buffer
    // is expected to stop at the 0x9000 limit instead.
    CDicKeyData big(0x9000, 1);
    big.InitArea(0x8000);
    big.PutRecord(0x8000, empty, 0x100);
    EXPECT_EQ(big.BufferSize(), 0x9000u);  // twice the capacity would pass the limit
    try {
        // 0x8F00 + 0x200 = 0x9100 passes the limit, so the put must throw rather than grow.
        big.PutRecord(0x8F00, empty, 0x200);
        FAIL();
    } catch (const CDicFileException& e) {
        EXPECT_EQ(e.ErrorCode(), kDicErrBlockSize);
    }
}

TEST(WordIdTable, EntriesCountAndLimit) {
    CDicTangoIDData ids(0x100);
    ids.InitMinimal();
    // Setting entry 10 first must raise the count to 10 and leave the skipped entries 1 to 9 at
    // zero. The used size is eleven 4-byte slots, the count and ten entries.
    ids.SetEntry(10, 77);
    EXPECT_EQ(ids.Count(), 10u);
    EXPECT_EQ(ids.Entry(10), 77u);
    for (uint32_t i = 1; i < 10; ++i) EXPECT_EQ(ids.Entry(i), 0u);
    EXPECT_EQ(ids.Entry(11), 0u);
    EXPECT_EQ(ids.GetUsedSize(), 44u);
    EXPECT_EQ(ids.NextRecordNo(), 11u);
    // Entry 0x40 would end at 0x41 * 4 = 0x104, beyond the limit of 0x100.
    EXPECT_THROW(ids.SetEntry(0x40, 1), CDicFileException);
    // A count that does not fit the image is refused.
    std::vector<uint8_t> damaged(8, 0);
    // A count of 5 needs 24 bytes, but the image has only 8.
    le::putU32(damaged.data(), 5);
    CDicTangoIDData other(0x100);
    EXPECT_THROW(other.AttachArea(damaged.data(), 8), CDicFileException);
}

// Checks when a reverse table is taken from the image (state 1), derived from the forward entries
// (state 2) or absent (state 0).
TEST(InternalCodeTable, ReverseTableStates) {
    struct Case {
        const char* name;
        uint32_t size;
        bool allAboveOne;
        uint16_t outOfRange;
        int state;
    };
    const std::vector<Case> cases = {
        {"derived", 512, true, 0, 2},
        {"forward entry below 2", 512, false, 0, 0},
        {"forward entry past the reverse table", 512, true, 300, 0},
        {"reverse table in the image", 767, false, 0, 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> image(c.size, 0);
        // The first formula gives 257 down to 2, each value once. The second gives b + 2, except
        // that byte 7 gets 1, the single entry below 2 that rules out derivation.
        for (uint32_t b = 0; b < 256; ++b)
            le::putU16(&image[2 * b], static_cast<uint16_t>(c.allAboveOne ? 257 - b : (b == 7 ? 1 : b + 2)));
        // Entry 9 alone is pushed out of range, so one bad entry is enough to expect state 0.
        if (c.outOfRange) le::putU16(&image[2 * 9], c.outOfRange);
        if (c.size > 512) image[512 + 3] = 0x42;  // offset 5 -> byte 0x42
        CDicInternalCode table;
        table.Parse(image.data(), c.size);
        EXPECT_EQ(table.State(), c.state) << c.name;
        if (c.state == 2) {
            // Byte 0 was given the forward value 257 - 0, so looking 257 up must lead back to 0.
            EXPECT_EQ(table.Reverse(257), 0u) << c.name;
        }
        if (c.state == 1) {
            EXPECT_EQ(table.Reverse(5), 0x42u) << c.name;
        }
        EXPECT_EQ(table.Reverse(300), 0xFFFFu) << c.name;  // beyond the table
    }
    CDicInternalCode table;
    // The 256 two-byte forward entries alone take 512 bytes, so 100 cannot hold them.
    std::vector<uint8_t> tooShort(100, 0);
    EXPECT_THROW(table.Parse(tooShort.data(), 100), CDicFileException);
}
