/*
 * Pins down the byte layout that ByteArchive writes and the way its reads fail. Writes are
 * compared with exact byte vectors, so a changed layout is noticed even if the round trip still
 * works, and the same archive is then read back. Output variables start with marker values, which
 * shows whether a failed read touched them. The later cases cover base and seek, padding, and what
 * copying, taking over and clearing do to the positions.
 */
#include "engine/foundation/byte_archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace zmprf {
namespace {

std::vector<uint8_t> bytesOf(const ByteArchive& a) { return a.bytes(); }

TEST(ByteArchive, IntegersAreLittleEndian) {
    ByteArchive a;
    a.writeUInt8(0xAB);
    a.writeUInt16(0x1234);
    a.writeUInt32(0xDEADBEEF);
    EXPECT_EQ(bytesOf(a), (std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE}));
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    ASSERT_TRUE(a.readUInt8(b));
    ASSERT_TRUE(a.readUInt16(w));
    ASSERT_TRUE(a.readUInt32(d));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0xDEADBEEFu);
    // The seven bytes written above are used up, so even a one-byte read fails.
    EXPECT_FALSE(a.readUInt8(b));
}

TEST(ByteArchive, VarUIntEncodingsRoundTrip) {
    struct Case {
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    // Seven value bits go into each byte, lowest group first, and the high bit says that another
    // byte follows. 300 is 2 * 128 + 44, so 0x2C with the high bit gives 0xAC, then 0x02. The
    // values sit on both sides of the length steps at 128 and 16384.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases) {
        ByteArchive a;
        a.writeVarUInt(c.value);
        EXPECT_EQ(bytesOf(a), c.bytes) << c.value;
        uint32_t back = 1234;
        EXPECT_TRUE(a.readVarUInt(back)) << c.value;
        EXPECT_EQ(back, c.value);
    }
}

TEST(ByteArchive, MalformedOrTruncatedVarUIntFails) {
    // Four bytes carry 28 bits, so the fifth may add only four more: 0x0F is its largest value and
    // 0x10 would need bit 32.
    ByteArchive tooBig(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x10});
    uint32_t out = 77;
    EXPECT_FALSE(tooBig.readVarUInt(out));
    EXPECT_EQ(out, 77u);
    EXPECT_EQ(tooBig.getReadPosition(), 5u);  // the bad fifth byte is consumed

    // Both bytes announce a successor, but the data ends after the second.
    ByteArchive cut(std::vector<uint8_t>{0x80, 0x80});
    EXPECT_FALSE(cut.readVarUInt(out));
    EXPECT_EQ(out, 77u);
}

// A failed integer read still moves the position to the end, so the leftover bytes cannot be read
// again in smaller pieces without a seek.
TEST(ByteArchive, ShortIntegerReadConsumesAndKeepsOutput) {
    ByteArchive a(std::vector<uint8_t>{1, 2, 3});
    uint32_t out = 99;
    EXPECT_FALSE(a.readUInt32(out));
    EXPECT_EQ(out, 99u);
    EXPECT_EQ(a.getReadPosition(), 3u);
    uint16_t w = 5;
    ByteArchive one(std::vector<uint8_t>{1});
    EXPECT_FALSE(one.readUInt16(w));
    EXPECT_EQ(w, 5);
}

TEST(ByteArchive, StringsCarryCountAndUnits) {
    ByteArchive a;
    a.writeString(u"abc");
    // The count is in UTF-16 units, not bytes: 3, then six bytes.
    EXPECT_EQ(bytesOf(a), (std::vector<uint8_t>{0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}));
    std::u16string s;
    EXPECT_TRUE(a.readString(s));
    EXPECT_EQ(s, u"abc");

    // An embedded NUL is written in full; reading stops the text there but consumes every unit.
    ByteArchive b;
    // The explicit length is needed because construction from the bare literal would stop at the
    // NUL and give two units.
    const std::u16string withNul(u"ab\0cd", 5);
    b.writeString(withNul);
    b.writeUInt8(0x5A);
    EXPECT_EQ(b.size(), 1u + 10u + 1u);
    EXPECT_TRUE(b.readString(s));
    EXPECT_EQ(s, u"ab");
    uint8_t tail = 0;
    EXPECT_TRUE(b.readUInt8(tail));
    EXPECT_EQ(tail, 0x5A);

    // Surrogate pairs pass through as two units.
    ByteArchive c;
    c.writeString(u"\U0002000B");
    EXPECT_TRUE(c.readString(s));
    EXPECT_EQ(s, u"\U0002000B");
}

TEST(ByteArchive, TruncatedStringsFailWithoutHugeAllocation) {
    std::u16string s = u"keep";
    ByteArchive exhausted;
    EXPECT_TRUE(exhausted.readString(s));  // no count at all reads as the empty string
    EXPECT_EQ(s, u"");

    s = u"keep";
    ByteArchive oneOfTwo(std::vector<uint8_t>{0x02, 0x41, 0x00});
    EXPECT_FALSE(oneOfTwo.readString(s));
    EXPECT_EQ(s, u"keep");

    // A count of 2^32-1 units over a few bytes must fail quickly, not reserve 8 GiB.
    ByteArchive absurd(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x41, 0x00});
    EXPECT_FALSE(absurd.readString(s));
    EXPECT_EQ(s, u"keep");

    std::u16string chars = u"x";
    // Three bytes hold one and a half units; the complete first unit is not delivered either.
    ByteArchive odd(std::vector<uint8_t>{0x41, 0x00, 0x42});
    EXPECT_FALSE(odd.readChars(chars, 2));
    EXPECT_EQ(chars, u"x");
}

TEST(ByteArchive, ReadBytesTakesWhatIsThere) {
    ByteArchive a(std::vector<uint8_t>{1, 2, 3});
    std::vector<uint8_t> out{9};
    EXPECT_TRUE(a.readBytes(out, 0));
    EXPECT_TRUE(a.readBytes(out, 2));
    // One byte is left of the five requested. Unlike the integer reads, this one appends what it
    // found and still reports failure.
    EXPECT_FALSE(a.readBytes(out, 5));
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 1, 2, 3}));
    uint8_t raw[4] = {0, 0, 0, 0};
    ByteArchive b(std::vector<uint8_t>{7, 8});
    EXPECT_FALSE(b.readBytes(raw, 4));
    EXPECT_EQ(raw[0], 7);
    EXPECT_EQ(raw[1], 8);
}

TEST(ByteArchive, BaseAndSeekRefuseTheEnd) {
    ByteArchive a(std::vector<uint8_t>{10, 11, 12, 13, 14});
    EXPECT_FALSE(a.setBase(5));
    EXPECT_EQ(a.getBase(), 0u);
    EXPECT_TRUE(a.setBase(4));
    EXPECT_EQ(a.getReadPosition(), 4u);
    EXPECT_TRUE(a.setBase(2));
    // Seek offsets count from the base: 2 + 2 is index 4, which holds 14.
    EXPECT_TRUE(a.seek(2));
    uint8_t b = 0;
    EXPECT_TRUE(a.readUInt8(b));
    EXPECT_EQ(b, 14);
    EXPECT_FALSE(a.seek(3));  // base 2 + 3 is the end
    // In 32-bit arithmetic 2 + 0xFFFFFFFF would wrap round to 1, a valid index, so the range check
    // has to hold against overflow.
    EXPECT_FALSE(a.seek(0xFFFFFFFFu));
}

TEST(ByteArchive, PadToAndWriteZeros) {
    ByteArchive a;
    a.writeZeros(5);
    // The argument is the wanted total size, not a number of bytes to add; a target below the
    // current size fails and cuts nothing off.
    EXPECT_FALSE(a.padTo(3));
    EXPECT_EQ(a.size(), 5u);
    EXPECT_TRUE(a.padTo(5));
    EXPECT_TRUE(a.padTo(8));
    EXPECT_EQ(bytesOf(a), std::vector<uint8_t>(8, 0));
}

TEST(ByteArchive, ConstructionCopiesOrTakesOverAndResetsPositions) {
    std::vector<uint8_t> v{1, 2, 3};
    ByteArchive copy(v, false);
    EXPECT_EQ(v.size(), 3u);
    ByteArchive taken(v, true);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(ByteArchive(nullptr, 0).size(), 0u);

    ASSERT_TRUE(taken.setBase(1));
    ByteArchive assigned;
    // Assignment takes the bytes but not the positions: the source has base 1, the target starts
    // at 0.
    assigned = taken;
    EXPECT_EQ(assigned.getBase(), 0u);
    EXPECT_EQ(assigned.getReadPosition(), 0u);
    taken.clear();
    EXPECT_EQ(taken.size(), 0u);
    // Clearing drops the bytes and leaves the base as it was.
    EXPECT_EQ(taken.getBase(), 1u);
}

}  // namespace
}  // namespace zmprf
