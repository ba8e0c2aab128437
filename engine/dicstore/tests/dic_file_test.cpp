// Dictionary files: build, reopen, search, walk, change, compact and resize the application area.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "dic_test_util.h"
#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_length_record.h"

using namespace zmprf;
using namespace dictest;

namespace {

constexpr int kKeys = 3000;

// Spreads the first keys of the blocks evenly over kKeys: six blocks start at keys 0, 500, 1000
// and so on to 2500, four at 0, 750, 1500 and 2250. The application window is 64 lead bytes
// followed by 100 data bytes, which is why tests look for the data at WindowOffset() + 64.
DicLayout layoutWithBlocks(uint32_t indexType, int blocks) {
    DicLayout layout;
    layout.indexType = indexType;
    layout.name = "TEST";
    layout.appLeadSize = 64;
    layout.appDataSize = 100;
    layout.blockKeys.clear();
    for (int b = 0; b < blocks; ++b) layout.blockKeys.push_back(keyOf(b * kKeys / blocks));
    return layout;
}

// ASSERT_TRUE returns from this helper only, so a failed append ends the range while the calling
// test goes on with the failure recorded. A key already in the file counts as a failure, since
// bAppend returns false for it.
void appendRange(CDicFile& file, int from, int to, int step = 1) {
    for (int i = from; i < to; i += step) {
        CDicLengthRecord rec;
        rec.SetPayload(payloadOf(i));
        ASSERT_TRUE(file.bAppend(keyOf(i).c_str(), rec)) << i;
    }
}

// Every block image lies between the start of area 21 and the end entry, in chain order, without overlap.
void expectSoundLayout(CDicFile& file) {
    DicBlockTable& t = file.Table();
    uint32_t count = t.header.blockCount();
    std::set<uint32_t> seen;
    // The lowest offset at which the next image may start. It is kept in 64 bits so that a large
    // offset plus size and reserve does not wrap.
    uint64_t pos = file.Header()->AreaOffset(kAreaBlocks);
    int32_t b = static_cast<int32_t>(t.header.firstBlock());
    // The chain ends at index count, which is the end entry and not a block.
    while (b != static_cast<int32_t>(count)) {
        // Has to precede the access to entries below, because a bad link would index outside the
        // vector; ASSERT_TRUE leaves the function at once.
        ASSERT_TRUE(b >= 0 && b < static_cast<int32_t>(count)) << "chain leaves the table";
        // A block met for the second time means a loop in the chain, which would otherwise keep
        // this walk from ending.
        ASSERT_TRUE(seen.insert(static_cast<uint32_t>(b)).second) << "block met twice";
        const CDicBlockInfo& e = t.entries[static_cast<size_t>(b)];
        // A gap before a block is allowed, an overlap is not. With an offset of 1000, an image of
        // 40 bytes and a reserve of 50, the next block may start at 1090 or later.
        EXPECT_GE(e.offset, pos) << "block " << b << " overlaps the one before it";
        pos = static_cast<uint64_t>(e.offset) + e.ImageSize() + e.reserve;
        b = e.next;
    }
    // A chain that reaches the end entry too early would pass the checks above, so the number of
    // blocks visited is compared as well.
    EXPECT_EQ(seen.size(), count);
    // Here a gap is not allowed: the last image with its reserve has to stop exactly where the end
    // entry begins.
    EXPECT_EQ(pos, t.entries[count].offset);
}

// Gives each test a new, empty dictionary of six blocks for the index type in the parameter. The
// type is part of the path, so the instances use separate files.
class DicFileTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        path = tempPath("file_" + std::to_string(GetParam()) + ".dic");
        CDicFile::Create(path.c_str(), layoutWithBlocks(GetParam(), 6));
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

INSTANTIATE_TEST_SUITE_P(IndexTypes, DicFileTest, ::testing::Values(kIndexShort, kIndexLong, kIndexLongCB));

// Takes one file through four openings: build, read, edit, and a last read that compares every key
// with the state the edits should have left. An opening that changes the file ends with Close
// before the next one starts, since the changes are saved there.
TEST_P(DicFileTest, BuildReopenSearchWalkChangeAndCompact) {
    {
        CDicFile file;
        file.Open(path.c_str(), kOpenReadWrite);
        // Keys in an order that visits the blocks back and forth, so that blocks stop being current with edits.
        appendRange(file, 0, kKeys, 2);
        appendRange(file, 1, kKeys, 2);
        CDicLengthRecord dup;
        dup.SetPayload("again");
        // A key that exists is refused with false, not an exception, and the record count below
        // stays at 3000.
        EXPECT_FALSE(file.bAppend(keyOf(5).c_str(), dup));
        EXPECT_EQ(file.Table().header.recordCount(), static_cast<uint32_t>(kKeys));
        expectSoundLayout(file);
        file.Close();
    }
    CDicFile file;
    file.Open(path.c_str(), kOpenRead);
    EXPECT_EQ(file.BlockCount(), 6);
    // Step 37 shares no factor with the block size of 500, so the samples fall at varying places
    // in all six blocks.
    for (int i = 0; i < kKeys; i += 37) {
        CDicLengthRecord rec;
        std::u16string k = keyOf(i);
        ASSERT_TRUE(file.bSearch(k.c_str(), static_cast<int32_t>(k.size()), rec)) << i;
        EXPECT_EQ(rec.Payload(), payloadOf(i));
    }
    CDicLengthRecord none;
    // Absent keys, one of them with length 0, give false and do not throw.
    EXPECT_FALSE(file.bSearch(u"\u3042", 0, none));
    EXPECT_FALSE(file.bSearch(u"zzz", 3, none));
    // The result is the length in UTF-16 units of the longest stored key that begins the text. Key
    // 12 is one kana and six digits, so 7 is expected although the text has 11 units.
    std::u16string longer = keyOf(12) + u"tail";
    EXPECT_EQ(file.bSearchLongest(longer.c_str()), static_cast<int32_t>(keyOf(12).size()));
    // A full walk across the blocks in key order.
    int n = 0;
    CDicLengthRecord rec;
    // The key is copied into a new string before it goes back in, so the argument does not depend
    // on storage that pGetNext may reuse for its result.
    for (const char16_t* k = file.pGetNext(u"", rec); k != nullptr; k = file.pGetNext(std::u16string(k).c_str(), rec)) {
        ASSERT_EQ(std::u16string(k), keyOf(n)) << n;
        EXPECT_EQ(rec.Payload(), payloadOf(n));
        ++n;
    }
    EXPECT_EQ(n, kKeys);
    // This text sorts after key 99 and before key 100 but is not stored, which shows that a walk
    // can start from a key that is absent.
    std::u16string between = keyOf(99) + u"!";
    EXPECT_EQ(std::u16string(file.pGetNext(between.c_str(), rec)), keyOf(100));
    file.Close();

    // Delete a third, replace some with longer records, compact every block and the end.
    {
        CDicFile edit;
        edit.Open(path.c_str(), kOpenReadWrite);
        // Removes keys 0, 3, 6 and so on to 2997, 1000 in all.
        for (int i = 0; i < kKeys; i += 3) ASSERT_TRUE(edit.bDelete(keyOf(i).c_str())) << i;
        EXPECT_FALSE(edit.bDelete(keyOf(0).c_str()));
        for (int i = 1; i < kKeys; i += 10) {
            // Multiples of 3 have just been deleted, so bReplace would not find them: 1, 11 and 31
            // are replaced, 21 is passed over.
            if (i % 3 == 0) continue;
            CDicLengthRecord longerRec;
            longerRec.SetPayload(payloadOf(i) + " and a much longer tail");
            ASSERT_TRUE(edit.bReplace(keyOf(i).c_str(), longerRec)) << i;
        }
        // Entry 6 is the end entry of a file with six blocks, so its offset tells how far the data
        // reaches.
        uint64_t before = edit.Table().entries[6].offset;
        CDicLengthRecord sizer;
        // The loop includes b == BlockCount(), the index of the end entry, so that the space
        // behind the last block is handled too. The end may stay or move down, but not up.
        for (int b = 0; b <= edit.BlockCount(); ++b) edit.GabbageCollectionBlock(b, sizer);
        EXPECT_LE(edit.Table().entries[6].offset, before);
        expectSoundLayout(edit);
        appendRange(edit, 0, 30, 3);  // re-add a few
        edit.Close();
    }
    CDicFile back;
    back.Open(path.c_str(), kOpenRead);
    for (int i = 0; i < kKeys; ++i) {
        CDicLengthRecord r;
        std::u16string k = keyOf(i);
        // Deleted keys are the multiples of 3, and those below 30 were added again.
        bool present = i % 3 != 0 || i < 30;
        ASSERT_EQ(back.bSearch(k.c_str(), static_cast<int32_t>(k.size()), r), present) << i;
        if (!present) continue;
        // Key 11 has the long tail. Key 21 was deleted and then added again with its plain
        // payload, so the multiples of 3 are left out here as well.
        std::string expected = payloadOf(i) + (i % 10 == 1 && !(i % 3 == 0) ? " and a much longer tail" : "");
        EXPECT_EQ(r.Payload(), expected) << i;
    }
    // The length on disk has to equal the end offset in the block table, so bytes freed by
    // compaction may not remain behind the last block.
    EXPECT_EQ(std::vector<uint8_t>(dictest::readAll(path)).size(), back.Table().entries[6].offset);
}

// The bytes are read once at the start and compared once at the end, so a write by any of the
// objects in between shows up.
TEST_P(DicFileTest, ReadOnlyModesRefuseChangesAndKeepTheFile) {
    std::vector<uint8_t> original = readAll(path);
    for (int32_t sharing : {kShareNone, kShareImage, kShareCache}) {
        CDicFile file(sharing);
        file.Open(path.c_str(), kOpenRead);
        CDicLengthRecord rec;
        rec.SetPayload("x");
        // A try block is used in place of EXPECT_THROW because the error code is checked too: the
        // refusal must be kDicErrReadOnlyFile and not some other failure.
        try {
            file.bAppend(keyOf(1).c_str(), rec);
            FAIL() << "change accepted in sharing mode " << sharing;
        } catch (const CDicFileException& e) {
            EXPECT_EQ(e.ErrorCode(), kDicErrReadOnlyFile);
        }
        file.Close();
    }
    {
        CDicFile cached(kShareCache);
        cached.Open(path.c_str(), kOpenReadWrite);  // write-back never happens in this mode
        CDicLengthRecord rec;
        EXPECT_THROW(cached.bAppend(keyOf(1).c_str(), rec), CDicFileException);
        cached.Close();
    }
    {
        // Changes of an object that is never closed do not reach the dictionary.
        CDicFile unclosed;
        unclosed.Open(path.c_str(), kOpenReadWrite);
        appendRange(unclosed, 0, 50);
    }
    EXPECT_EQ(readAll(path), original);
}

TEST(DicFile, HeaderRefusals) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
    };
    // Long enough to be recognised by its kind but below 512 bytes, so the error concerns the
    // version and not the kind.
    std::vector<uint8_t> dicOnly(300, 0);
    dicOnly[0] = 'D', dicOnly[1] = 'I', dicOnly[2] = 'C';
    // At 600 bytes the length is sufficient, which leaves the first letter as the reason for the
    // refusal.
    std::vector<uint8_t> otherKind(600, 0);
    otherKind[0] = 'X';
    const std::vector<Case> cases = {
        {"shorter than the common header", std::vector<uint8_t>(100, 0), kDicErrNotDictionary},
        {"kind DIC but shorter than 512 bytes", dicOnly, kDicErrVersion},
        {"another kind", otherKind, kDicErrNotDictionary},
    };
    for (const auto& c : cases) {
        std::string path = tempPath("refused.dic");
        writeAll(path, c.bytes);
        CDicFile file;
        try {
            file.Open(path.c_str(), kOpenRead);
            FAIL() << c.name;
        } catch (const CDicFileException& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.name;
        }
        // A refused Open must leave the object closed.
        EXPECT_FALSE(file.IsOpened()) << c.name;
        std::remove(path.c_str());
    }
    // A well-formed file with an unknown index type, and one whose block count does not fit its table.
    std::string path = tempPath("patched.dic");
    CDicFile::Create(path.c_str(), layoutWithBlocks(kIndexLong, 2));
    std::vector<uint8_t> good = readAll(path);
    // onOpen tells where the error has to appear: true for damage that Open itself must refuse,
    // false for damage that only the first search meets.
    struct Patch {
        const char* name;
        size_t at;
        uint32_t value;
        int32_t code;
        bool onOpen;
    };
    // The place of the block table is taken from the header of the valid file, so the patches
    // follow the layout if it changes.
    CDicFile probe;
    probe.Open(path.c_str(), kOpenRead);
    size_t blockTable = probe.Header()->AreaOffset(kAreaBlockTable);
    probe.Close();
    const std::vector<Patch> patches = {
        {"unknown index type", 256 + 32, 0x9999, kDicErrVersion, false},
        {"block count beyond the table", blockTable + 52, 0x00FFFFFF, kDicErrAccess, true},
        {"header size beyond the table", blockTable, 0xFFFF, kDicErrAccess, true},
    };
    for (const auto& p : patches) {
        // Starts from the valid bytes each time, so a case contains one kind of damage only.
        std::vector<uint8_t> bytes = good;
        bytes[p.at] = static_cast<uint8_t>(p.value);
        bytes[p.at + 1] = static_cast<uint8_t>(p.value >> 8);
        // Values are written low byte first. 0x9999 changes two bytes and leaves the third alone,
        // while 0x00FFFFFF sets three bytes to 0xFF.
        if (p.value > 0xFFFF) bytes[p.at + 2] = static_cast<uint8_t>(p.value >> 16);
        writeAll(path, bytes);
        CDicFile file;
        try {
            file.Open(path.c_str(), kOpenRead);
            // Reached only when Open has accepted the file, which is an error for the cases marked
            // onOpen. The search that follows makes the object use the index and so meet the
            // unknown type.
            EXPECT_FALSE(p.onOpen) << p.name;
            CDicLengthRecord rec;
            file.bSearch(u"k", 1, rec);
            FAIL() << p.name;
        } catch (const CDicFileException& e) {
            EXPECT_EQ(e.ErrorCode(), p.code) << p.name;
        }
    }
    std::remove(path.c_str());
    CDicFile missing;
    try {
        missing.Open(tempPath("does/not/exist.dic").c_str(), kOpenRead);
        FAIL();
    } catch (const CDicFileException& e) {
        EXPECT_EQ(e.ErrorCode(), kDicErrFileName);
    }
}

TEST(DicFile, ApplicationAreaGrowsAndShrinks) {
    // The whole body is one macro argument, so a comma outside parentheses would split it. Lists
    // such as {1, 4} are possible here because they stand inside the parentheses of the for.
    DIC_REPORT({
        for (int blocks : {1, 4}) {
            std::string path = tempPath("apl.dic");
            CDicFile::Create(path.c_str(), layoutWithBlocks(kIndexLong, blocks));
            CDicFile file;
            file.Open(path.c_str(), kOpenReadWrite);
            // With four blocks the second starts at key 750, so all 400 records go into the first
            // block and the other three stay empty.
            appendRange(file, 0, 400);
            std::string marker = "application data";
            // Skips the 64 lead bytes, so the marker lies at the start of the area that is
            // resized.
            file.WriteAt(file.WindowOffset() + 64, static_cast<uint32_t>(marker.size()), marker.data());
            // Two growths and two shrinks in a row on one open file. The smallest size, 40, still
            // holds the 16 bytes of the marker, so the same comparison works after every step.
            for (uint32_t size : {5000u, 100000u, 300u, 40u}) {
                file.ExtendAplDicData(size);
                EXPECT_EQ(file.Header()->AreaSize(kAreaApplicationData), size);
                EXPECT_EQ(file.WindowLength(), 64 + size);
                // The address is requested again after each resize, because the mapped data may
                // have moved.
                EXPECT_EQ(std::string(reinterpret_cast<char*>(file.MapOffset(file.WindowOffset() + 64)), 16),
                          marker.substr(0, 16));
                expectSoundLayout(file);
                CDicLengthRecord rec;
                // The last record is looked up to show that the block offsets still lead to the
                // right data after the area in front of them has changed size.
                std::u16string k = keyOf(399);
                ASSERT_TRUE(file.bSearch(k.c_str(), static_cast<int32_t>(k.size()), rec)) << blocks << " " << size;
                EXPECT_EQ(rec.Payload(), payloadOf(399));
            }
            file.Close();
            CDicFile back;
            back.Open(path.c_str(), kOpenRead);
            EXPECT_EQ(back.WindowLength(), 64u + 40u);
            int n = 0;
            CDicLengthRecord rec;
            for (const char16_t* k = back.pGetNext(u"", rec); k != nullptr;
                 k = back.pGetNext(std::u16string(k).c_str(), rec))
                ++n;
            EXPECT_EQ(n, 400);
            back.Close();
            std::remove(path.c_str());
        }
    });
}

// Whatever the index type, the number of blocks and whether the area grows or shrinks, a resize that is the
// last change before Close leaves a file that opens again: as long as its block table says, with its records
// and the application data in place.
TEST(DicFile, ApplicationAreaResizedLastThenReopened) {
    DIC_REPORT({
        const std::string path = tempPath("apl-last.dic");
        for (uint32_t indexType : {kIndexShort, kIndexLong, kIndexLongCB}) {
            for (int blocks : {1, 2, 5}) {
                // With no records the blocks are still empty when the area changes size.
                for (int records : {0, 300}) {
                    // Starting from 100, these are one byte more and one less, larger steps both
                    // ways, and an area of nothing.
                    for (uint32_t size : {101u, 400u, 5000u, 100000u, 99u, 40u, 0u}) {
                        const std::string name = "index " + std::to_string(indexType) + ", " + std::to_string(blocks) +
                                                 " blocks, " + std::to_string(records) + " records, area 100 to " +
                                                 std::to_string(size);
                        // Every combination begins with a new file, so no records or sizes are
                        // carried over from the round before.
                        CDicFile::Create(path.c_str(), layoutWithBlocks(indexType, blocks));
                        const std::string marker = "application data";
                        {
                            CDicFile file;
                            file.Open(path.c_str(), kOpenReadWrite);
                            appendRange(file, 0, records);
                            file.WriteAt(file.WindowOffset() + 64, static_cast<uint32_t>(marker.size()), marker.data());
                            file.ExtendAplDicData(size);
                            file.Close();
                        }
                        CDicFile back;
                        // A refused Open is caught here, so that it is reported with the name of
                        // its combination and the loop goes on; the outer DIC_REPORT would end the
                        // test at the first one.
                        try {
                            back.Open(path.c_str(), kOpenRead);
                        } catch (const CDicFileException& e) {
                            ADD_FAILURE() << name << ": refused with " << e.ErrorCode();
                            continue;
                        }
                        EXPECT_EQ(back.Header()->AreaSize(kAreaApplicationData), size) << name;
                        EXPECT_EQ(back.WindowLength(), 64 + size) << name;
                        expectSoundLayout(back);
                        DicBlockTable& t = back.Table();
                        EXPECT_EQ(readAll(path).size(), t.entries[t.header.blockCount()].offset) << name;
                        // Only bytes that fit in the new area can be compared: 16 for sizes from
                        // 40 up, none for 0.
                        const size_t kept = std::min<size_t>(size, marker.size());
                        if (kept > 0) {
                            EXPECT_EQ(
                                std::string(reinterpret_cast<char*>(back.MapOffset(back.WindowOffset() + 64)), kept),
                                marker.substr(0, kept))
                                << name;
                        }
                        // The walk runs in key order from key 0, so the number of keys met so far
                        // is also the number of the expected payload.
                        int n = 0;
                        CDicLengthRecord rec;
                        for (const char16_t* k = back.pGetNext(u"", rec); k != nullptr;
                             k = back.pGetNext(std::u16string(k).c_str(), rec)) {
                            EXPECT_EQ(rec.Payload(), payloadOf(n)) << name;
                            ++n;
                        }
                        EXPECT_EQ(n, records) << name;
                        back.Close();
                    }
                }
            }
        }
        std::remove(path.c_str());
    });
}

// A reserve of 400 is within the minimum of 512 and stays. An end at 1040 is 16 past a multiple of
// 256, so 240 bytes align it and the reserve is 240 + 512 = 752; an end at 1024 needs no padding.
// The second part edits the table directly, moving block 1 up against block 2 and giving the freed
// space to block 0, so that the chain stays without gaps. Key 1000 is the first key of block 1,
// and its record outgrows the 50 spare bytes.
TEST(DicFile, ReservePlacementRules) {
    DIC_REPORT({
        std::string path = tempPath("reserve.dic");
        CDicFile::Create(path.c_str(), layoutWithBlocks(kIndexLong, 3));
        CDicFile file;
        file.Open(path.c_str(), kOpenReadWrite);
        DicBlockTable& t = file.Table();
        t.header.minReserve() = 512;
        t.header.alignUnit() = 256;
        CDicBlockInfo e;
        e.reserve = 400;
        EXPECT_EQ(file.ComputeReserve(e), 400u);  // at most the minimum: unchanged
        e.offset = 1000;
        e.indexSize = 40;
        e.reserve = 2000;
        e.next = 1;
        EXPECT_EQ(file.ComputeReserve(e), 256u - (1040 % 256) + 512u);  // aligned end plus the minimum
        e.indexSize = 0;
        e.dataSize = 24;  // end at 1024, a multiple of 256
        EXPECT_EQ(file.ComputeReserve(e), 512u);

        // A block that needs 100 more bytes than its reserve and whose predecessor has 1000 free moves
        // back into it, leaving the predecessor half.
        std::vector<uint8_t> image1(t.entries[1].ImageSize());
        file.ReadAt(t.entries[1].offset, static_cast<uint32_t>(image1.size()), image1.data());
        t.entries[1].reserve = 50;
        t.entries[1].offset = t.entries[2].offset - 50 - static_cast<uint32_t>(image1.size());
        file.WriteAt(t.entries[1].offset, static_cast<uint32_t>(image1.size()), image1.data());
        t.entries[0].reserve =
            t.entries[1].offset - t.entries[0].offset - static_cast<uint32_t>(t.entries[0].ImageSize());
        ASSERT_GE(t.entries[0].reserve, 1000u);
        uint32_t predecessorReserve = t.entries[0].reserve;
        uint32_t oldOffset = t.entries[1].offset;
        std::u16string bigKey = keyOf(1000);  // in block 1
        CDicLengthRecord rec;
        rec.SetPayload(std::string(150 - 4 - 16, 'x'));  // 150 more bytes: 16 of index cells, 134 of record
        ASSERT_TRUE(file.bAppend(bigKey.c_str(), rec));
        uint64_t g = t.entries[1].ImageSize() - image1.size();
        ASSERT_GT(g, 50u);
        EXPECT_EQ(t.entries[0].reserve, predecessorReserve / 2);
        EXPECT_LT(t.entries[1].offset, oldOffset);
        expectSoundLayout(file);
        file.Close();
        CDicFile back;
        back.Open(path.c_str(), kOpenRead);
        CDicLengthRecord got;
        ASSERT_TRUE(back.bSearch(bigKey.c_str(), static_cast<int32_t>(bigKey.size()), got));
        EXPECT_EQ(got.Payload().size(), rec.DataLength() - 4);
        back.Close();
        std::remove(path.c_str());
    });
}

}  // namespace
