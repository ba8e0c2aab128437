// Common header, dictionary header with its directory, and the block table: parse and write back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/dicstore/dic_block_table.h"
#include "engine/dicstore/le_bytes.h"

using namespace zmprf;

namespace {

// Fills the 128 bytes with differing values, so that a field read from or written to the wrong
// offset shows up in a whole-image comparison. Byte 29 stays 0 because the reader ignores it, and
// a non-zero value there could not come back on writing.
std::vector<uint8_t> commonHeaderBytes() {
    std::vector<uint8_t> b(128, 0);
    // The length is given explicitly because the literal has a NUL in the middle; a string copy
    // would stop after "DIC" and lose the four bytes behind it.
    std::memcpy(b.data(), "DIC\0xyz!", 8);
    std::memcpy(b.data() + 8, "RULES", 5);
    le::putU16(&b[16], 0x1234);
    // Bytes 18 and 19 are expected back as AppPair 0x1301, so the byte at the lower offset is the
    // high half, unlike the little-endian 16-bit fields around it.
    b[18] = 0x13;
    b[19] = 0x01;
    b[20] = 0x7F;
    b[21] = 0x26;
    b[22] = 0x12;
    b[23] = 0x14;
    le::putU32(&b[24], 0xA1B2C3D4);
    b[28] = 0x55;
    b[30] = 1;
    b[31] = 2;
    for (int i = 32; i < 40; ++i) b[i] = static_cast<uint8_t>(i);
    le::putU16(&b[40], 0x4040);
    le::putU16(&b[42], 0x4242);
    for (int i = 44; i < 50; ++i) b[i] = static_cast<uint8_t>(0x90 + i);
    le::putU16(&b[50], 0x5050);
    le::putU16(&b[52], 0x5252);
    for (int i = 54; i < 60; ++i) b[i] = static_cast<uint8_t>(0xA0 + i);
    le::putU32(&b[60], 0xDEADBEEF);
    std::memcpy(&b[64], "comment text", 12);
    return b;
}

}  // namespace

TEST(CommonHeader, ParseAndWriteBackExactBytes) {
    std::vector<uint8_t> in = commonHeaderBytes();
    CCmnHeader h;
    h.Parse(in.data());
    EXPECT_TRUE(h.IsDictionary());  // "DIC", a NUL and any bytes after it
    EXPECT_EQ(h.name, "RULES");
    EXPECT_EQ(h.AppPair(), 0x1301);
    EXPECT_EQ(h.comment, "comment text");
    std::vector<uint8_t> out(128, 0);
    h.WriteTo(out.data());
    // The kind and name are written from their text; everything else byte for byte.
    std::vector<uint8_t> expected = in;
    // Clears bytes 3 to 7: the kind is written as "DIC" padded with NULs, so the "xyz!" that
    // followed the first NUL does not survive the round trip.
    std::memset(&expected[3], 0, 5);
    EXPECT_EQ(out, expected);

    in[29] = 0x99;  // ignored by the reader
    CCmnHeader h2;
    h2.Parse(in.data());
    EXPECT_EQ(h2.value28, h.value28);
    // The fourth byte is now 'T' instead of NUL. A kind that merely starts with "DIC" must not
    // count as a dictionary.
    std::memcpy(in.data(), "DICT\0\0\0\0", 8);
    h2.Parse(in.data());
    EXPECT_FALSE(h2.IsDictionary());
}

TEST(DictionaryHeader, DirectoryAndFields) {
    std::vector<uint8_t> b(256, 0);
    le::putU16(&b[0], 1);
    le::putU16(&b[2], 256);
    le::putU16(&b[8], 3);  // three directory entries
    le::putU32(&b[32], kIndexLong);
    le::putU32(&b[72], 0);  // record size 0 reads as 1
    le::putU32(&b[76], kFormatStamp);
    b[110] = 0x77;  // reserved bytes are kept
    // Writes one 16-byte directory entry, with type, offset and size at +0, +4 and +8; the last
    // four bytes stay 0. It captures b by reference, so calls made later in the test change the
    // source image, not the expected one.
    auto entry = [&](int i, uint32_t type, uint32_t off, uint32_t size) {
        le::putU32(&b[128 + 16 * i], type);
        le::putU32(&b[132 + 16 * i], off);
        le::putU32(&b[136 + 16 * i], size);
    };
    entry(0, 20, 1000, 200);
    entry(1, 21, 2000, 300);
    entry(2, 20, 1100, 210);  // the later entry of the same type wins
    CDicCmnHeader h;
    ASSERT_TRUE(h.Parse(b.data()));
    // The count stays at the three entries given in the header although only two distinct types
    // were read.
    EXPECT_EQ(h.Directory().Count(), 3u);
    EXPECT_EQ(h.recordSize(), 1u);
    EXPECT_EQ(h.indexType(), kIndexLong);
    EXPECT_EQ(h.AreaOffset(20), 1100u);
    EXPECT_EQ(h.AreaSize(20), 210u);
    EXPECT_EQ(h.AreaOffset(21), 2000u);
    EXPECT_EQ(h.AreaOffset(18), 0u);  // the first free entry
    EXPECT_EQ(h.AreaSize(18), 0u);
    // Type 18 was not in the image. Once it has a size it takes the slot left over when the two
    // entries of type 20 became one, and is written as the third entry with offset 0.
    h.SetAreaSize(18, 64);
    EXPECT_EQ(h.AreaSize(18), 64u);

    // The copy must be taken before the entry calls below overwrite the directory in b.
    std::vector<uint8_t> out = b;
    h.Serialise(out.data());
    std::vector<uint8_t> expected = b;
    // The record size is written as it was interpreted, so a stored 0 comes back as 1.
    le::putU32(&expected[72], 1);
    std::memset(&expected[128], 0, 48);
    entry(0, 20, 1100, 210);
    entry(1, 21, 2000, 300);
    entry(2, 18, 0, 64);
    // The directory just built in b is moved over as one block: 3 entries of 16 bytes are 48.
    std::memcpy(&expected[128], &b[128], 48);
    EXPECT_EQ(out, expected);

    std::vector<uint8_t> wrong = b;
    le::putU32(&wrong[76], 0x19980626);
    CDicCmnHeader untouched;
    EXPECT_FALSE(untouched.Parse(wrong.data()));
    // A refused parse must not leave the foreign stamp behind in the header.
    EXPECT_EQ(untouched.stamp(), 0u);
}

TEST(BlockTable, RoundTripWithKeyWidthAndEntryVersions) {
    for (uint16_t version : {1, 2}) {
        DicBlockTable t;
        t.header.entryVersion() = version;
        t.header.keyWidth() = 8;
        t.header.blockCount() = 2;
        // There is one entry more than there are blocks: a block count of 2 goes with three
        // entries, and the reader below must return three as well.
        t.entries.resize(3);
        t.entries[0].key = u"abcd";  // fills the field: no terminator
        t.entries[0].offset = 4096;
        t.entries[0].indexSize = 16;
        t.entries[0].dataSize = 8;
        t.entries[0].idSize = 4;
        t.entries[0].reserve = 512;
        t.entries[0].next = 1;
        t.entries[1].key = u"x";  // shorter: NUL-padded
        t.entries[1].offset = 8192;
        t.entries[1].next = 2;
        t.entries[2].offset = 9000;
        t.entries[2].next = -1;
        std::vector<uint8_t> bytes = serialiseBlockTable(t, 512);
        // Version 1 needs the 8-byte key plus 20 bytes, 28 in all. Version 2 adds the four bytes
        // of idSize and reaches 32, while the entry size field in the header says 28 for both.
        uint32_t entryLength = version == 2 ? 32u : 28u;
        EXPECT_EQ(le::getU16(&bytes[4]), 28);  // entry size "not set" becomes key width + 20
        const uint8_t* e0 = &bytes[128];
        EXPECT_EQ(le::getU16(e0 + 6), u'd');
        EXPECT_EQ(le::getU32(e0 + 8), 4096u);
        // Twelve bytes past the key, version 2 holds idSize (4). Version 1 has no such field, so
        // reserve (512) moves up into its place.
        EXPECT_EQ(le::getU32(e0 + 8 + 12), version == 2 ? 4u : 512u);
        const uint8_t* e1 = &bytes[128 + entryLength];
        EXPECT_EQ(le::getU16(e1 + 2), 0);

        DicBlockTable back;
        parseBlockTable(bytes.data(), 512, 0, back);
        ASSERT_EQ(back.entries.size(), 3u);
        EXPECT_EQ(back.entries[0].key, u"abcd");
        EXPECT_EQ(back.entries[0].idSize, version == 2 ? 4u : 0u);
        EXPECT_EQ(back.entries[0].reserve, 512u);
        EXPECT_EQ(back.entries[1].key, u"x");
        EXPECT_EQ(back.entries[2].next, -1);
        // Version 1 loses idSize on the first write, yet writing the parsed table again must still
        // give identical bytes.
        EXPECT_EQ(serialiseBlockTable(back, 512), bytes);
    }
}

TEST(BlockTable, TopIndexAndDamagedCounts) {
    DicBlockTable t;
    t.header.blockCount() = 1;
    t.entries.resize(2);
    t.topIndex = std::make_unique<CDicTopIndexTbl>(2);
    std::vector<uint8_t> top(8, 0);
    // The image is four 16-bit slots holding 0, 1, -1, 0. The lookups below fit slot = unit - 32:
    // unit 33 gives slot 1 and block 1, unit 34 gives slot 2, whose -1 means no block, and unit 10
    // lies below the first slot.
    le::putI16(&top[2], 1);
    le::putI16(&top[4], -1);
    t.topIndex->SetImage(top.data(), 8);
    std::vector<uint8_t> bytes = serialiseBlockTable(t, 256);
    DicBlockTable back;
    parseBlockTable(bytes.data(), 256, 2, back);
    int32_t block = -7;
    EXPECT_TRUE(back.topIndex->Lookup(33, block));
    EXPECT_EQ(block, 1);
    EXPECT_FALSE(back.topIndex->Lookup(34, block));      // no block holds such keys
    EXPECT_FALSE(back.topIndex->Lookup(0x3042, block));  // beyond the table
    EXPECT_FALSE(back.topIndex->Lookup(10, block));

    // Entries that do not fit before area 21 are refused on writing and on reading.
    t.header.blockCount() = 20;
    t.entries.resize(21);
    // With the entries starting at byte 128, only 128 bytes remain before 256, while 21 entries of
    // at least 20 bytes need 420.
    EXPECT_THROW(serialiseBlockTable(t, 256), CDicFileException);
    // A count of 0xFFFFFFFF plus the one extra entry wraps to 0 in 32 bits, so a bounds check made
    // on the wrapped sum would let it through.
    le::putU32(&bytes[52], 0xFFFFFFFF);
    EXPECT_THROW(parseBlockTable(bytes.data(), 256, 2, back), CDicFileException);
}
