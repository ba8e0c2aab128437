// Blocks: word IDs of 0x1422 blocks, in-place replacement rules and compaction.
#include <gtest/gtest.h>

#include "engine/dicstore/dic_block.h"
#include "engine/dicstore/dic_length_record.h"

using namespace zmprf;

namespace {

// The three characters repeat every 110 values, the least common multiple of 5, 11 and 10. For
// example, 7 gives "ch7", and so does 117.
std::u16string wordKey(int i) {
    return std::u16string{static_cast<char16_t>(u'a' + i % 5), static_cast<char16_t>(u'a' + i % 11),
                          static_cast<char16_t>(u'0' + i % 10)};
}

}  // namespace

// IDs are collected while the block keeps growing and are checked only at the end, so an ID that
// stopped following its key after a later insertion would be noticed.
TEST(DicBlockForCB, WordIdsFollowTheirKeysThroughRelocations) {
    CDicBlockForCB block(0x0FFFFFFF, 0x0FFFFFFF, 0x10000, 1);
    block.MakeEmpty();
    std::vector<std::pair<int32_t, std::u16string>> ids;
    for (int i = 0; i < 300; ++i) {
        std::u16string key = wordKey(i);
        // Keys recur after 110 rounds, but by then this byte has risen by 15 or 16, so each pair
        // of key and extra byte is new.
        uint8_t extra = static_cast<uint8_t>(i / 7);
        if (block.RegisterId(key.c_str(), &extra, 1) == 1) {
            int32_t id = block.FindId(key.c_str(), static_cast<int32_t>(key.size()), &extra, 1);
            ASSERT_GT(id, 0);
            ids.emplace_back(id, key);
        }
        // Plain keys in between move cells around.
        CDicLengthRecord rec;
        rec.SetPayload("r");
        // The suffix keeps these five-character keys distinct from the three-character registered
        // ones.
        std::u16string plain = key + u"x" + static_cast<char16_t>(u'a' + i % 26);
        block.bAppend(plain.c_str(), rec);
    }
    // Guards against the loop below passing merely because few registrations succeeded.
    ASSERT_GT(ids.size(), 100u);
    for (const auto& [id, key] : ids) {
        std::u16string out;
        ASSERT_EQ(block.GetKey(id, out), 1) << id;
        EXPECT_EQ(out, key) << id;
    }
    std::u16string none;
    // Neither 0, which FindId returns for an absent word, nor a number far above those handed out
    // may yield a key.
    EXPECT_EQ(block.GetKey(0, none), 0);
    EXPECT_EQ(block.GetKey(100000, none), 0);
    const auto& [firstId, firstKey] = ids.front();
    // Matches the first registered ID, since the extra byte is 0 for the first seven rounds.
    uint8_t extra = 0;
    EXPECT_EQ(block.RegisterId(firstKey.c_str(), &extra, 1), 0);  // registered already
    EXPECT_EQ(block.UnregisterId(firstKey.c_str(), &extra, 1), 1);
    EXPECT_EQ(block.FindId(firstKey.c_str(), static_cast<int32_t>(firstKey.size()), &extra, 1), 0);
    EXPECT_EQ(block.RegisterId(firstKey.c_str(), &extra, 1), 1);  // the same ID again
    EXPECT_EQ(block.FindId(firstKey.c_str(), static_cast<int32_t>(firstKey.size()), &extra, 1), firstId);
}

// Follows one record through a move, growth in place and compaction, and checks after each change
// that the neighbour's payload survives.
TEST(DicBlock, ReplaceGrowsInPlaceOnlyAtTheEndOfTheArea) {
    // Both sizes run the same steps, because record numbers count single bytes in one area and
    // units of 8 in the other.
    for (uint32_t recordSize : {1u, 8u}) {
        CDicBlock block(std::make_unique<CDicLongBC>(), std::make_unique<CDicKeyData>(0x10000, recordSize));
        block.MakeEmpty();
        CDicLengthRecord a, b, longer;
        a.SetPayload("aaaa");
        b.SetPayload("bbbb");
        longer.SetPayload("AAAAAAAAAAAA");
        ASSERT_EQ(block.bAppend(u"a", a), 1);
        ASSERT_EQ(block.bAppend(u"b", b), 1);
        // Twelve bytes in place of four would run over "b", which directly follows, so "a" has to
        // be stored elsewhere.
        ASSERT_EQ(block.bReplace(u"a", longer), 1);  // not the last record: moves
        CDicLengthRecord got;
        ASSERT_EQ(block.bSearch(u"b", 1, got), 1);
        EXPECT_EQ(got.Payload(), "bbbb") << recordSize;
        ASSERT_EQ(block.bSearch(u"a", 1, got), 1);
        EXPECT_EQ(got.Payload(), "AAAAAAAAAAAA");
        uint32_t used = block.Data().GetUsedSize();
        longer.SetPayload("AAAAAAAAAAAAAAAA");
        ASSERT_EQ(block.bReplace(u"a", longer), 1);  // now the last: grows in place
        // The payload grows from 12 to 16 bytes. The used size rises by exactly those 4, even with
        // 8-byte units, so it is counted in bytes.
        EXPECT_EQ(block.Data().GetUsedSize(), used + 4);
        CDicLengthRecord sizer;
        ASSERT_EQ(block.Compact(sizer), 1);
        ASSERT_EQ(block.bSearch(u"a", 1, got), 1);
        EXPECT_EQ(got.Payload(), "AAAAAAAAAAAAAAAA");
        ASSERT_EQ(block.bSearch(u"b", 1, got), 1);
        EXPECT_EQ(got.Payload(), "bbbb");
        // Compaction must give back the space "a" occupied before it moved, so the used size falls
        // below its value before the call.
        EXPECT_LT(block.Data().GetUsedSize(), used + 4);
    }
    // With no keys to keep, compaction must still leave the reserved first record, here 12 bytes.
    CDicBlock empty(std::make_unique<CDicLongBC>(), std::make_unique<CDicKeyData>(0x10000, 12));
    empty.MakeEmpty();
    CDicLengthRecord sizer;
    empty.Compact(sizer);
    EXPECT_EQ(empty.Data().GetUsedSize(), 12u);  // record 0 only
}
