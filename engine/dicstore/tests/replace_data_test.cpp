// Replacement data: merging rules, key order and the kind 14 and 240 payloads.
#include <gtest/gtest.h>

#include <memory>

#include "engine/dicstore/replace_data.h"

using namespace zmprf;

namespace {

ReplaceData candidate(const std::u16string& word, uint16_t code, const std::u16string& comment = u"") {
    ReplaceData d;
    d.setWord(word);
    d.setPosCode(code);
    d.setComment(comment);
    return d;
}

// The comment is fixed, so two items built here differ at most in reason, level and candidates.
// Candidates go in through addReplaceData, so its rule for duplicates applies to them too.
UserReplaceData userItem(const std::u16string& reason, uint16_t level, std::initializer_list<ReplaceData> candidates) {
    UserReplaceData u;
    u.setReason(reason);
    u.setComment(u"c");
    u.setLevel(level);
    for (const auto& c : candidates) u.addReplaceData(c);
    return u;
}

// The bytes of one user item up to its candidates (one candidate without a comment), as older writers left it.
ByteArchive userItemWithoutLevel(const std::u16string& reason, const std::u16string& comment,
                                 const std::u16string& word, uint16_t code) {
    // The order of these writes is the item format: reason, comment, candidate count, then word,
    // code and comment of the candidate. Level and flag would come next and are left out.
    ByteArchive item;
    item.writeString(reason);
    item.writeString(comment);
    item.writeVarUInt(1);
    item.writeString(word);
    item.writeUInt16(code);
    item.writeString(u"");
    return item;
}

}  // namespace

// The second candidate equals the first in word, code and comment and is dropped; the third
// differs in code and is kept. Index 2 is therefore one past the end, and the failed lookup must
// leave the output alone.
TEST(ReplaceData, CandidatesDifferInCodeAreKept) {
    CommonReplaceData group;
    group.addReplaceData(candidate(u"語", 1));
    group.addReplaceData(candidate(u"語", 1));
    group.addReplaceData(candidate(u"語", 2));
    EXPECT_EQ(group.getReplaceDataCount(), 2u);
    ReplaceData out = candidate(u"untouched", 9);
    EXPECT_FALSE(group.getReplaceData(2, out));
    EXPECT_EQ(out.getWord(), u"untouched");
}

// The first two items share reason, comment and level, so they become one item whose candidates
// are the union of {a} and {a, b}, two in total. The third has another level and stays separate.
TEST(ReplaceData, UserItemsMergeOnReasonCommentAndLevel) {
    AddInfoUserReplace record;
    record.addUserReplaceData(userItem(u"r", 1, {candidate(u"a", 1)}));
    record.addUserReplaceData(userItem(u"r", 1, {candidate(u"a", 1), candidate(u"b", 1)}));
    record.addUserReplaceData(userItem(u"r", 2, {candidate(u"c", 1)}));
    ByteArchive ar;
    record.write(ar);
    AddInfoUserReplace back;
    // The archive just written can be read directly, because writing appends bytes and does not
    // move the read position.
    ASSERT_TRUE(back.read(ar));
    ASSERT_EQ(back.getUserReplaceDataCount(), 2u);
    UserReplaceData first;
    ASSERT_TRUE(back.getUserReplaceData(0, first));
    EXPECT_EQ(first.getReplaceDataCount(), 2u);
    EXPECT_FALSE(back.getUserReplaceData(2, first));
}

TEST(ReplaceData, UserItemWithoutLevelAndFlagReadsAndWritesBackLonger) {
    ByteArchive ar;
    ar.writeVarUInt(1);
    ByteArchive item = userItemWithoutLevel(u"reason", u"comment", u"word", 7);
    // The size in front of an item tells the reader where the item ends, so a missing level or
    // flag is noticed there and gets its default.
    ar.writeVarUInt(static_cast<uint32_t>(item.size()));
    ar.writeBytes(item.bytes());
    AddInfoUserReplace record;
    ASSERT_TRUE(record.read(ar));
    UserReplaceData got;
    ASSERT_TRUE(record.getUserReplaceData(0, got));
    EXPECT_EQ(got.getLevel(), 0);
    EXPECT_FALSE(got.isPosSpecified());
    ByteArchive again;
    record.write(again);
    // The three extra bytes are the 16-bit level and the one-byte flag. The item grows from 41 to
    // 44 bytes, so its size prefix still takes one byte.
    EXPECT_EQ(again.size(), ar.size() + 3);

    // Six bytes hold the item count, the item size and the first four bytes of the item, far fewer
    // than the 41 announced. The record is given an item first, to show that a failed read removes
    // earlier content.
    ByteArchive cut(ar.data(), 6);
    AddInfoUserReplace broken;
    broken.addUserReplaceData(userItem(u"x", 1, {}));
    EXPECT_FALSE(broken.read(cut));
    EXPECT_EQ(broken.getUserReplaceDataCount(), 0u);
}

// An item written without level and flag is followed by a full one: each item's fields are read within its own
// size, so the first keeps level 0 and the second is read whole.
TEST(ReplaceData, UserItemWithoutLevelBeforeAnotherItem) {
    ByteArchive shortItem = userItemWithoutLevel(u"short", u"c", u"a", 7);
    ByteArchive fullItem = userItemWithoutLevel(u"full", u"c", u"b", 8);
    // Level 3 and a set flag complete this item. The additional byte after them has to be skipped
    // by means of the item size.
    fullItem.writeUInt16(3);
    fullItem.writeUInt8(1);
    fullItem.writeUInt8(0x55);  // a field this version does not know
    ByteArchive ar;
    ar.writeVarUInt(2);
    // The short item comes first on purpose: a reader that ignored its size would take the next
    // item's bytes for its level and flag.
    for (const ByteArchive* item : {&shortItem, &fullItem}) {
        ar.writeVarUInt(static_cast<uint32_t>(item->size()));
        ar.writeBytes(item->bytes());
    }
    AddInfoUserReplace record;
    ASSERT_TRUE(record.read(ar));
    ASSERT_EQ(record.getUserReplaceDataCount(), 2u);
    UserReplaceData first, second;
    ASSERT_TRUE(record.getUserReplaceData(0, first));
    ASSERT_TRUE(record.getUserReplaceData(1, second));
    EXPECT_EQ(first.getReason(), u"short");
    EXPECT_EQ(first.getLevel(), 0);
    EXPECT_FALSE(first.isPosSpecified());
    EXPECT_EQ(second.getReason(), u"full");
    EXPECT_EQ(second.getLevel(), 3);
    EXPECT_TRUE(second.isPosSpecified());
    EXPECT_EQ(second.getReplaceDataCount(), 1u);
}

// The comments are equal, so the kind decides the order: 0x41 is read back before 0x43 although it
// was added later. Adding the same item twice leaves one item with one candidate.
TEST(ReplaceData, SystemItemsInKeyOrder) {
    AddInfoSystemReplace record;
    SystemReplaceData a, b;
    a.setReplaceKind(0x43);
    a.setComment(u"same");
    a.addReplaceData(candidate(u"x", 1));
    b.setReplaceKind(0x41);
    b.setComment(u"same");
    b.addReplaceData(candidate(u"y", 1));
    record.addSystemReplaceData(a);
    record.addSystemReplaceData(b);
    record.addSystemReplaceData(b);  // same key: merged
    ByteArchive ar;
    record.write(ar);
    AddInfoSystemReplace back;
    ASSERT_TRUE(back.read(ar));
    ASSERT_EQ(back.getSystemReplaceDataCount(), 2u);
    SystemReplaceData got;
    ASSERT_TRUE(back.getSystemReplaceData(0, got));
    EXPECT_EQ(got.getReplaceKind(), 0x41);
    EXPECT_EQ(got.getReplaceDataCount(), 1u);
    // Copies through the base class, where the target has to recognise the concrete type behind
    // the reference and take over its items.
    std::unique_ptr<PrfAddInfoBase> copy(back.clone());
    AddInfoSystemReplace assigned;
    assigned.assign(*copy);
    EXPECT_EQ(assigned.getSystemReplaceDataCount(), 2u);
}
