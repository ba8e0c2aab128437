#include <gtest/gtest.h>

#include "engine/dicstore/prf_add_info.h"
#include "prf_test_util.h"

namespace zmprf {
namespace {

using namespace testing_prf;
using Numbers = std::vector<std::uint32_t>;

TEST(AddInfoNumList, ReadSortsAndDropsDuplicatesWriteUsesTheWidth) {
    AddInfoTangoID ids;
    ASSERT_TRUE(readPayload(ids, {0x03, 0x09, 0x00, 0x02, 0x00, 0x09, 0x00}));
    EXPECT_EQ(ids.numbers(), (Numbers{2, 9}));
    EXPECT_EQ(payloadOf(ids), (Bytes{0x02, 0x02, 0x00, 0x09, 0x00}));
    EXPECT_TRUE(ids.contains(9));
    EXPECT_FALSE(ids.contains(3));

    AddInfoHaitouMigakusyu grades;
    ASSERT_TRUE(readPayload(grades, {0x02, 0xFF, 0x01}));
    EXPECT_EQ(grades.numbers(), (Numbers{1, 255}));
    grades.setNumbers({0x1FF});  // written truncated to 8 bits
    EXPECT_EQ(payloadOf(grades), (Bytes{0x01, 0xFF}));
}

TEST(AddInfoNumList, FailedReadEmptiesTheList) {
    AddInfoYureNo variants;
    variants.setNumbers({1, 2});
    // announces two 32-bit values, carries one
    EXPECT_FALSE(readPayload(variants, {0x02, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(variants.getCount(), 0u);

    variants.setNumbers({1});
    EXPECT_FALSE(readPayload(variants, {}));  // no count at all
    EXPECT_EQ(variants.getCount(), 0u);

    // the largest count fails at the end of the data without reserving anything
    EXPECT_FALSE(readPayload(variants, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(variants.getCount(), 0u);
}

TEST(AddInfoNumList, AddFlagsOrsWithoutResorting) {
    AddInfoYureNo variants;
    variants.setNumbers({1, 2});
    variants.addFlags(0x100);
    EXPECT_EQ(variants.numbers(), (Numbers{0x101, 0x102}));
}

TEST(AddInfoNumList, AssignCopiesOnlyFromTheSameKind) {
    AddInfoTangoID ids;
    ids.setNumbers({4});
    AddInfoYureNo variants;
    variants.setNumbers({8});
    ids.assign(variants);
    EXPECT_EQ(ids.numbers(), (Numbers{4}));
    ids = static_cast<const AddInfoNumListBase&>(variants);  // the copy assignment takes any number list
    EXPECT_EQ(ids.numbers(), (Numbers{8}));

    AddInfoTangoID other;
    other.setNumbers({5, 6});
    ids.assign(other);
    EXPECT_EQ(ids.numbers(), (Numbers{5, 6}));
    std::unique_ptr<PrfAddInfoBase> copy(ids.clone());
    EXPECT_EQ(dynamic_cast<AddInfoTangoID&>(*copy).numbers(), (Numbers{5, 6}));
}

TEST(AddInfoSingleValue, WidthsAndFailures) {
    AddInfoDouonYoureiNo number;
    ASSERT_TRUE(readPayload(number, {0x34, 0x12}));
    EXPECT_EQ(number.getNumber(), 0x1234u);
    EXPECT_FALSE(readPayload(number, {0x34}));  // one byte of two
    EXPECT_EQ(number.getNumber(), 0u);

    AddInfoHyougaijiInfo info;
    ASSERT_TRUE(readPayload(info, {0x05}));
    EXPECT_EQ(info.getValue(), 5u);
    ASSERT_TRUE(readPayload(info, {0x06}));  // the last payload wins
    EXPECT_EQ(info.getValue(), 6u);
    EXPECT_EQ(payloadOf(info), (Bytes{0x06}));
}

// Text-list payloads: count, then strings of {unit count, UTF-16LE units}.
TEST(AddInfoReplace, ReadMergesWithoutDuplicates) {
    const Bytes a = {0x01, 0x41, 0x00};
    const Bytes b = {0x01, 0x42, 0x00};
    AddInfoOkuriganaHonsoku record;
    ASSERT_TRUE(readPayload(record, concat({{0x03}, a, a, b})));
    ASSERT_TRUE(readPayload(record, concat({{0x02}, b, a})));
    ASSERT_EQ(record.getCount(), 2u);
    std::u16string text;
    ASSERT_TRUE(record.getReplaceString(0, text));
    EXPECT_EQ(text, u"A");
    ASSERT_TRUE(record.getReplaceString(1, text));
    EXPECT_EQ(text, u"B");
    text = u"kept";
    EXPECT_FALSE(record.getReplaceString(2, text));
    EXPECT_EQ(text, u"kept");
}

TEST(AddInfoReplace, ShortAndDamagedPayloads) {
    // three strings announced, data ends after the first: the missing counts read as one empty string
    AddInfoKouyoubun record;
    ASSERT_TRUE(readPayload(record, {0x03, 0x01, 0x41, 0x00}));
    ASSERT_EQ(record.getCount(), 2u);
    std::u16string text = u"x";
    ASSERT_TRUE(record.getReplaceString(1, text));
    EXPECT_EQ(text, u"");

    // the largest count over no data ends at once instead of looping
    AddInfoKouyoubun huge;
    ASSERT_TRUE(readPayload(huge, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    EXPECT_EQ(huge.getCount(), 1u);

    // units that run out fail and empty the list, also a huge unit count
    EXPECT_FALSE(readPayload(record, {0x01, 0x02, 0x41, 0x00}));
    EXPECT_EQ(record.getCount(), 0u);
    record.addReplaceString(u"x");
    EXPECT_FALSE(readPayload(record, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x41, 0x00}));
    EXPECT_EQ(record.getCount(), 0u);
}

TEST(AddInfoReplace, AssignIgnoresOtherKinds) {
    AddInfoHyougaijiDaitai daitai;
    daitai.addReplaceString(u"代替");
    AddInfoHyougaijiMaze maze;
    maze.assign(daitai);
    EXPECT_EQ(maze.getCount(), 0u);
    AddInfoHyougaijiDaitai copy;
    copy.assign(daitai);
    EXPECT_EQ(copy.getCount(), 1u);
    copy.assign(copy);
    EXPECT_EQ(copy.getCount(), 1u);
}

}  // namespace
}  // namespace zmprf
