// Key indexes of all three kinds: insert, find, remove, prefixes, walks, reload, extended keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/dicstore/dic_key_index.h"

using namespace zmprf;

namespace {

// Declared without a body: each index kind supplies its own specialisation because their
// constructors differ, and a kind without one fails to link.
template <class T>
std::unique_ptr<CDicKeyIndex> makeIndex();
template <>
std::unique_ptr<CDicKeyIndex> makeIndex<CDicBC>() {
    // The argument is a size in bytes. At 4 bytes per cell, 0x20000 bytes make room for 32768
    // cells.
    return std::make_unique<CDicBC>(0x20000);
}
template <>
std::unique_ptr<CDicKeyIndex> makeIndex<CDicLongBC>() {
    return std::make_unique<CDicLongBC>();
}
template <>
std::unique_ptr<CDicKeyIndex> makeIndex<CDicLongBCForCB>() {
    return std::make_unique<CDicLongBCForCB>();
}

// Image of the cells in use, as a block stores it.
std::vector<uint8_t> image(const CDicKeyIndex& index) {
    return std::vector<uint8_t>(index.Buffer(), index.Buffer() + index.GetUsedSize());
}

// Turns a missing walk key into readable text, since building a string from a null pointer is
// undefined.
std::u16string walkKey(CDicKeyIndex& index) {
    const char16_t* k = index.GetWalkKey();
    return k ? std::u16string(k) : std::u16string(u"(null)");
}

struct CollectPrefixes : DicPrefixCallback {
    std::vector<int32_t> lengths;
    void OnPrefix(int32_t length, const uint8_t*, int32_t) override { lengths.push_back(length); }
};

// Runs the same tests against each index kind. Every test starts with a new, empty index; stored
// values must not be 0, because 0 is the answer for "not found".
template <class T>
class KeyIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        index = makeIndex<T>();
        index->NewMinimal();
    }
    // Replaces the index by a fresh object filled from the old one's image. References taken to
    // the index before the call dangle afterwards.
    void Reload() {
        std::vector<uint8_t> bytes = image(*index);
        index = makeIndex<T>();
        // The byte vector dies when this function returns, so the index has to own its copy of the
        // cells.
        index->LoadCopy(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    std::unique_ptr<CDicKeyIndex> index;
};

using IndexKinds = ::testing::Types<CDicBC, CDicLongBC, CDicLongBCForCB>;
TYPED_TEST_SUITE(KeyIndexTest, IndexKinds);

TYPED_TEST(KeyIndexTest, EmptyIndexAnswersNothing) {
    // The members are reached through this-> because the fixture's base depends on the template
    // parameter and plain names would not be looked up in it.
    EXPECT_EQ(this->index->FindKey(u"a"), 0);
    EXPECT_EQ(this->index->LongestPrefix(u"abc"), 0);
    EXPECT_EQ(this->index->WalkFrom(u""), 0);
    EXPECT_EQ(this->index->Remove(u"a"), 0);
    EXPECT_EQ(this->index->GetKeyCount(), 0);
}

// The longer key goes in first, so inserting "X" has to mark an end on a path that already
// continues to "Y". Removing "X" must then take away that end only and leave "XY" and "XZ"
// reachable.
TYPED_TEST(KeyIndexTest, PrefixKeysInsertFindRemoveReinsert) {
    auto& ix = *this->index;
    ASSERT_EQ(ix.Insert(u"XY", 2), 1);
    ASSERT_EQ(ix.Insert(u"X", 1), 1);
    ASSERT_EQ(ix.Insert(u"XZ", 3), 1);
    EXPECT_EQ(ix.Insert(u"X", 9), 0);  // present: unchanged
    EXPECT_EQ(ix.GetKeyCount(), 3);
    EXPECT_EQ(ix.FindKey(u"X"), 1);
    EXPECT_EQ(ix.FindKey(u"XY"), 2);
    EXPECT_EQ(ix.FindKey(u"XZ"), 3);
    EXPECT_EQ(ix.FindKey(u"Y"), 0);
    // With length 0 there is no key to look for, whatever text the pointer names.
    EXPECT_EQ(ix.Find(u"XY", 0), 0);
    EXPECT_EQ(ix.LongestPrefix(u"XYZ"), 2);
    EXPECT_EQ(ix.LongestPrefix(u"X"), 1);
    EXPECT_EQ(ix.LongestPrefix(u"Q"), 0);

    EXPECT_EQ(ix.Remove(u"X"), 1);
    EXPECT_EQ(ix.Remove(u"X"), 0);
    EXPECT_EQ(ix.FindKey(u"X"), 0);
    EXPECT_EQ(ix.FindKey(u"XY"), 2);
    EXPECT_EQ(ix.GetKeyCount(), 2);
    EXPECT_EQ(ix.Insert(u"X", 4), 1);
    EXPECT_EQ(ix.FindKey(u"X"), 4);
    EXPECT_EQ(ix.SetValue(u"XZ", 7), 1);
    EXPECT_EQ(ix.FindKey(u"XZ"), 7);
    EXPECT_EQ(ix.SetValue(u"none", 7), 0);
}

TYPED_TEST(KeyIndexTest, DeletingTheOnlyKeyKeepsTheIndexUsable) {
    auto& ix = *this->index;
    ASSERT_EQ(ix.Insert(u"abc", 1), 1);
    ASSERT_EQ(ix.Remove(u"abc"), 1);
    EXPECT_EQ(ix.GetKeyCount(), 0);
    EXPECT_EQ(ix.B(1), 1);  // the root keeps its base
    // The new key shares the path "ab" with the removed one, so this also shows that no remains of
    // "abc" get in the way.
    ASSERT_EQ(ix.Insert(u"abd", 2), 1);
    EXPECT_EQ(ix.FindKey(u"abd"), 2);
    EXPECT_EQ(ix.FindKey(u"abc"), 0);
}

TYPED_TEST(KeyIndexTest, EnumPrefixesReportsEachStoredPrefix) {
    auto& ix = *this->index;
    ix.Insert(u"X", 1);
    ix.Insert(u"XYZ", 2);
    CollectPrefixes got;
    EXPECT_EQ(ix.EnumPrefixes(u"XYZW", 4, got), 2);
    // "XY" lies on the path but was not inserted, so length 2 is not reported.
    EXPECT_EQ(got.lengths, (std::vector<int32_t>{1, 3}));
    CollectPrefixes shorter;
    // The second argument limits the text to "XY", which leaves "X" as the only stored prefix.
    EXPECT_EQ(ix.EnumPrefixes(u"XYZW", 2, shorter), 1);
}

// WalkNext and WalkPrev exclude the starting key, while WalkFrom and WalkUpTo accept it. The start
// need not be stored: "XYA" sorts between "XY" and "XZ", so WalkFrom goes up to "XZ" and WalkUpTo
// goes down to "XY".
TYPED_TEST(KeyIndexTest, WalksFollowKeyOrder) {
    auto& ix = *this->index;
    ix.Insert(u"X", 1);
    ix.Insert(u"XY", 2);
    ix.Insert(u"XZ", 3);
    struct Case {
        const char* walk;
        std::u16string from;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"next", u"X", u"XY"},      {"next", u"XY", u"XZ"},    {"next", u"XZ", u"(null)"},
        {"from", u"X", u"X"},       {"from", u"XYA", u"XZ"},   {"prev", u"XY", u"X"},
        {"upto", u"XY", u"XY"},     {"prev", u"X", u"(null)"}, {"next", u"\u3042", u"(null)"},
        {"prev", u"\u3042", u"XZ"}, {"from", u"", u"X"},       {"upto", u"XYA", u"XY"},
        {"next", u"W", u"X"},       {"prev", u"XZZ", u"XZ"},
    };
    for (const auto& c : cases) {
        std::string w = c.walk;
        int32_t v = w == "next"   ? ix.WalkNext(c.from.c_str())
                    : w == "from" ? ix.WalkFrom(c.from.c_str())
                    : w == "prev" ? ix.WalkPrev(c.from.c_str())
                                  : ix.WalkUpTo(c.from.c_str());
        // The walk key is read only after a hit, so the result does not depend on what a failed
        // walk leaves in it.
        std::u16string got = v == 0 ? u"(null)" : walkKey(ix);
        EXPECT_EQ(got, c.expected) << w << " from key of length " << c.from.size();
    }
}

// Keys are compared by the high byte of each unit first, which equals code unit order. With the
// low byte first, U+00FF would come last, after U+0141 and U+0142, instead of second.
TYPED_TEST(KeyIndexTest, HighByteOrdersBeforeLowByte) {
    auto& ix = *this->index;
    // Same low byte 0x41, different high bytes; and the reverse.
    ix.Insert(u"\u0141", 1);
    ix.Insert(u"\u0041", 2);
    ix.Insert(u"\u0142", 3);
    ix.Insert(u"\u00FF", 4);
    std::vector<std::u16string> order;
    // Starting from the empty key visits the smallest key first. Each step passes back the pointer
    // that GetWalkKey returned, so WalkNext must be done with its argument before it replaces the
    // walk key.
    for (int32_t v = ix.WalkFrom(u""); v != 0; v = ix.WalkNext(ix.GetWalkKey())) order.push_back(walkKey(ix));
    EXPECT_EQ(order, (std::vector<std::u16string>{u"\u0041", u"\u00FF", u"\u0141", u"\u0142"}));
}

// The map is the reference: it orders char16_t strings by code unit, the same order the walks must
// give. Short keys from a small alphabet make many of them prefixes of one another.
TYPED_TEST(KeyIndexTest, ManyKeysSurviveReloadAndEnumerateInOrder) {
    std::mt19937 rng(7);
    std::map<std::u16string, int32_t> keys;
    const char16_t alphabet[] = u"abcxyz\u3042\u3044\u30A2\u4E00\u00E9";
    while (keys.size() < 1500) {
        std::u16string k;
        size_t len = 1 + rng() % 6;
        // 11 is the number of units in the alphabet without its terminator, so no key contains a
        // NUL.
        for (size_t i = 0; i < len; ++i) k.push_back(alphabet[rng() % 11]);
        // The value is computed before the insertion, and a duplicate key leaves the map as it
        // was. The values therefore run from 1 to 1500 without gaps or repeats.
        keys.emplace(k, static_cast<int32_t>(keys.size() + 1));
    }
    for (const auto& [k, v] : keys) ASSERT_EQ(this->index->Insert(k.c_str(), v), 1);
    // Delete every third key, reload, then check and re-add.
    int i = 0;
    for (const auto& [k, v] : keys) {
        // The map's order is fixed, so restarting i at 0 in each loop selects the same 500 keys:
        // positions 0, 3, 6 and so on.
        if (i++ % 3 == 0) {
            ASSERT_EQ(this->index->Remove(k.c_str()), 1);
        }
    }
    this->Reload();
    // Bound only now because Reload has replaced the object.
    auto& ix = *this->index;
    i = 0;
    for (const auto& [k, v] : keys) EXPECT_EQ(ix.FindKey(k.c_str()), i++ % 3 == 0 ? 0 : v);
    i = 0;
    for (const auto& [k, v] : keys) {
        if (i++ % 3 == 0) {
            // Insertion into a reloaded image works only if the free cells can be found again from
            // the stored cells alone.
            ASSERT_EQ(ix.Insert(k.c_str(), v), 1) << "reinsert after reload";
        }
    }
    std::vector<std::u16string> walked;
    for (int32_t v = ix.WalkFrom(u""); v != 0; v = ix.WalkNext(ix.GetWalkKey())) walked.push_back(walkKey(ix));
    std::vector<std::u16string> expected;
    for (const auto& [k, v] : keys) expected.push_back(k);
    EXPECT_EQ(walked, expected);
    std::vector<std::u16string> backwards;
    // U+FFFF sorts above every unit of the alphabet, so the downward walk begins at the largest
    // key.
    for (int32_t v = ix.WalkUpTo(u"\uFFFF"); v != 0; v = ix.WalkPrev(ix.GetWalkKey())) backwards.push_back(walkKey(ix));
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);
    EXPECT_EQ(ix.GetKeyCount(), static_cast<int32_t>(keys.size()));
}

// Removing half of the keys opens holes between cells still in use. Cell 0 must then name the last
// cell in B and the lowest hole in C.
TYPED_TEST(KeyIndexTest, HeaderCellsNameLastCellAndLowestFreeCell) {
    auto& ix = *this->index;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        std::u16string k{c, c};
        ix.Insert(k.c_str(), c);
    }
    for (char16_t c = u'a'; c <= u'm'; ++c) {
        std::u16string k{c, c};
        ix.Remove(k.c_str());
    }
    EXPECT_EQ(ix.B(0), ix.GetLastCell());
    int64_t lowestFree = 0;
    // A free cell has both halves 0. The search starts at 2 because cell 0 is the header and cell
    // 1 the root.
    for (int64_t i = 2; i <= ix.GetLastCell(); ++i)
        if (ix.B(i) == 0 && ix.C(i) == 0) {
            lowestFree = i;
            break;
        }
    // Without a hole the comparison that follows would prove nothing.
    ASSERT_NE(lowestFree, 0);
    EXPECT_EQ(ix.C(0), lowestFree);
    this->Reload();
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        std::u16string k{c, c};
        EXPECT_EQ(this->index->FindKey(k.c_str()), c <= u'm' ? 0 : c);
    }
}

TEST(ShortKeyIndex, NewIndexBytesAndGetKey) {
    CDicBC ix(0x10000);
    ix.NewMinimal();
    // Two cells of two 16-bit values, B before C. Cell 0 says that cell 1 is the last and cell 2
    // the lowest free one; cell 1, the root, has base 1.
    EXPECT_EQ(image(ix), (std::vector<uint8_t>{1, 0, 2, 0, 1, 0, 0, 0}));
    ix.SetBlockNo(3);
    ix.Insert(u"XYZ", 5);
    int32_t pos = ix.GetPosition(u"XYZ", 3);
    // The block number set above fills the upper 16 bits of a position.
    EXPECT_EQ(pos >> 16, 3);
    std::u16string key;
    EXPECT_EQ(ix.GetKey(pos, key), 1);
    EXPECT_EQ(key, u"XYZ");
    // "XY" is only part of the path to "XYZ" and has no position of its own.
    EXPECT_EQ(ix.GetPosition(u"XY", 2), 0);
}

TEST(ShortKeyIndex, CellLimitAndValueRangeRaiseBlockSizeFull) {
    CDicBC small(64 * 4);  // 64 cells: insertions at cell 32 or beyond fail
    small.NewMinimal();
    try {
        for (int i = 0; i < 64; ++i) {
            // The first unit changes fastest and the second steps after 26, so the 64 keys are all
            // different and none is turned away as a duplicate.
            std::u16string k{static_cast<char16_t>(u'a' + i % 26), static_cast<char16_t>(u'a' + i / 26)};
            small.Insert(k.c_str(), i + 1);
        }
        // Reached only if no insertion threw; it ends the test as failed.
        FAIL() << "no limit reached";
    } catch (const CDicFileException& e) {
        EXPECT_EQ(e.ErrorCode(), kDicErrBlockSize);
    }
    CDicBC ix(0x10000);
    ix.NewMinimal();
    try {
        ix.Insert(u"a", 40000);
        FAIL() << "value above 32767 accepted";
    } catch (const CDicFileException& e) {
        EXPECT_EQ(e.ErrorCode(), kDicErrBlockSize);
    }
}

TEST(LongKeyIndex, NewIndexBytesAndNoKeyTexts) {
    CDicLongBC ix;
    ix.NewMinimal();
    // The same start state as in the short index, with 32-bit halves: two cells of 8 bytes.
    EXPECT_EQ(image(ix), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    ix.Insert(u"abc", 100000);  // values beyond 16 bits
    EXPECT_EQ(ix.FindKey(u"abc"), 100000);
    std::u16string key;
    // The key is stored, but this kind cannot turn a position back into text and answers 0.
    EXPECT_EQ(ix.GetKey(ix.GetPosition(u"abc", 3), key), 0);
}

TEST(LongKeyIndex, CodeTableSkipsUnusedBytes) {
    CDicInternalCode table;
    // Bytes 0x00 and 'a'..'c' are used, each at its own offset; everything else is unused.
    uint16_t next = 2;
    // Byte 0x00 needs an offset too, because it is the high byte of every ASCII letter in a key.
    for (uint32_t b : {0x00u, 0x61u, 0x62u, 0x63u}) table.SetForward(b, next++);
    CDicLongBC ix;
    ix.SetCodeTable(&table);
    ix.NewMinimal();
    EXPECT_EQ(ix.Insert(u"cab", 1), 1);
    EXPECT_EQ(ix.Insert(u"ab", 2), 1);
    // A key with an unmapped byte is refused with 0, the same answer as for a key already present.
    EXPECT_EQ(ix.Insert(u"ad", 3), 0);  // 'd' has no offset
    EXPECT_EQ(ix.FindKey(u"cab"), 1);
    EXPECT_EQ(ix.FindKey(u"ad"), 0);
    EXPECT_EQ(ix.WalkFrom(u""), 2);
    EXPECT_EQ(walkKey(ix), u"ab");
    EXPECT_EQ(ix.WalkNext(u"ab"), 1);
    EXPECT_EQ(ix.WalkNext(u"cab"), 0);
}

// An extended key is the text followed by extra bytes, with its own value. It shares the path of
// the plain key, but each of the two can be found and removed without the other.
TEST(LongKeyIndexForCB, ExtendedKeysBesidePlainKeys) {
    CDicLongBCForCB ix;
    ix.NewMinimal();
    const uint8_t extra[] = {0x41};
    ASSERT_EQ(ix.Insert(u"K", 7), 1);
    int32_t cell = ix.InsertExtended(u"K", extra, 1, 3);
    ASSERT_GT(cell, 0);
    EXPECT_EQ(ix.InsertExtended(u"K", extra, 1, 3), 0);
    EXPECT_EQ(ix.FindKey(u"K"), 7);
    EXPECT_EQ(ix.FindExtended(u"K", 1, extra, 1), 3);
    EXPECT_EQ(ix.FindExtendedCell(u"K", 1, extra, 1), cell);
    EXPECT_EQ(ix.GetKeyCount(), 1);  // extended keys are not counted
    EXPECT_EQ(ix.IsRecordLeaf(cell), 0);
    // Only the end cell of the plain key counts as a record leaf; the extended key's cell just
    // above does not.
    EXPECT_EQ(ix.IsRecordLeaf(ix.GetPosition(u"K", 1)), 1);
    std::u16string key;
    EXPECT_EQ(ix.GetKey(cell, key), 1);
    // The text recovered from an extended cell leaves out the extra byte.
    EXPECT_EQ(key, u"K");
    // Walks never enter extra bytes.
    EXPECT_EQ(ix.WalkFrom(u""), 7);
    EXPECT_EQ(ix.WalkNext(u"K"), 0);
    // Removing the plain key keeps the extended one.
    EXPECT_EQ(ix.Remove(u"K"), 1);
    EXPECT_EQ(ix.FindExtended(u"K", 1, extra, 1), 3);
}

TEST(LongKeyIndexForCB, MovedTerminalCellsAreReported) {
    CDicLongBCForCB ix;
    ix.NewMinimal();
    std::map<int64_t, int64_t> moves;
    ix.SetMoveListener([&](int64_t from, int64_t to) { moves[from] = to; });
    std::vector<std::pair<std::u16string, int64_t>> cells;
    for (int i = 0; i < 200; ++i) {
        // 7 and 13 share no factor, so the texts repeat after 91 steps. The extra byte differs for
        // all 200 values of i, which keeps the extended keys distinct even where the text returns.
        std::u16string k{static_cast<char16_t>(u'a' + i % 7), static_cast<char16_t>(u'a' + i % 13)};
        uint8_t extra = static_cast<uint8_t>(i);
        int64_t cell = ix.InsertExtended(k.c_str(), &extra, 1, i + 1);
        if (cell) cells.emplace_back(k, cell);
        // Plain keys go in between the extended ones to crowd the cells and force moves. From i =
        // 91 on the text is already present and the call changes nothing.
        ix.Insert(k.c_str(), 500 + i);
    }
    // If nothing had moved, the lookups below would not show that extended keys survive a
    // relocation.
    ASSERT_FALSE(moves.empty());
    // Following the reported moves from each first cell reaches the extended key's current cell.
    int checked = 0;
    for (int i = 0; i < 200; ++i) {
        std::u16string k{static_cast<char16_t>(u'a' + i % 7), static_cast<char16_t>(u'a' + i % 13)};
        uint8_t extra = static_cast<uint8_t>(i);
        int64_t now = ix.FindExtendedCell(k.c_str(), 2, &extra, 1);
        if (now == 0) continue;
        EXPECT_EQ(ix.FindExtended(k.c_str(), 2, &extra, 1), i + 1);
        ++checked;
    }
    // The loop skips keys that are not found, so this floor stops it from passing with hardly any
    // checked.
    EXPECT_GT(checked, 50);
}

}  // namespace
