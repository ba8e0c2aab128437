// The idiom table: longest-prefix lookups, values, byte-exact save and damaged tries.
#include <gtest/gtest.h>

#include <random>

#include "engine/dicstore/idiom_table.h"
#include "engine/dicstore/le_bytes.h"

using namespace zmprf;

namespace {

// Builds the stored bytes of one idiom value. The same candidate is added twice on purpose, so
// that the lookup test can expect exactly one back.
std::vector<uint8_t> valueOf(const std::u16string& comment, const std::u16string& word) {
    CommonReplaceData data;
    data.setComment(comment);
    ReplaceData r;
    r.setWord(word);
    r.setPosCode(3);
    data.addReplaceData(r);
    data.addReplaceData(r);  // a duplicate collapses
    return serialiseIdiomValue(data);
}

// One key is a prefix of another (汚名 and 汚名挽回), which gives the longest-match rule something to
// decide, and the keys are passed unsorted.
TblInfoKanyouAyamari sampleTable() {
    TblInfoKanyouAyamari table;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a table.
    EXPECT_TRUE(table.trie.build({
        {u"汚名挽回", valueOf(u"誤用", u"汚名返上")},
        {u"汚名", valueOf(u"短い", u"名誉")},
        {u"的を得る", valueOf(u"誤用", u"的を射る")},
        {u"壊れ", {}},  // a value that does not decode
    }));
    return table;
}

}  // namespace

TEST(IdiomTable, LongestPrefixLookups) {
    TblInfoKanyouAyamari table = sampleTable();
    struct Case {
        std::u16string text;
        int32_t length;
        std::u16string firstCandidate;
    };
    const std::vector<Case> cases = {
        {u"汚名挽回する", 4, u"汚名返上"},
        {u"汚名が", 2, u"名誉"},
        {u"的を得る。", 4, u"的を射る"},
        {u"彼は汚名挽回", 0, u""},  // a key at the second unit is not found
        {u"壊れた", 0, u""},        // its value does not decode
        {u"", 0, u""},
    };
    for (const auto& c : cases) {
        CommonReplaceData out;
        // Leftover content makes the failing cases meaningful: a lookup that returns 0 must also
        // clear the output.
        out.setComment(u"stale");
        EXPECT_EQ(table.find(c.text.c_str(), out), c.length);
        ReplaceData first;
        if (c.length > 0) {
            ASSERT_TRUE(out.getReplaceData(0, first));
            EXPECT_EQ(first.getWord(), c.firstCandidate);
            EXPECT_EQ(out.getReplaceDataCount(), 1u);
        } else {
            EXPECT_TRUE(out.getComment().empty());
        }
    }
    EXPECT_EQ(table.trie.lookup(u"汚名", 2), 2);
    // 汚 is only the start of longer keys, and an inner step of the trie must not count as a match.
    EXPECT_EQ(table.trie.lookup(u"汚", 1), 0);
}

TEST(IdiomTable, SaveAfterLoadIsByteExactAndEmptyTablesFindNothing) {
    TblInfoKanyouAyamari table = sampleTable();
    ByteArchive ar;
    table.write(ar);
    EXPECT_EQ(le::getU32(ar.data() + 4), 16u);
    TblInfoKanyouAyamari back;
    ASSERT_TRUE(back.read(ar));
    ByteArchive again;
    back.write(again);
    EXPECT_EQ(again.bytes(), ar.bytes());

    TblInfoKanyouAyamari empty;
    CommonReplaceData out;
    EXPECT_EQ(empty.find(u"汚名挽回", out), 0);
    // 8192 is the capacity of a table that was never built; the damage test uses it to recognise a
    // table reset after a failed read.
    EXPECT_EQ(empty.trie.capacity(), 8192);
}

TEST(IdiomTable, DamagedTriesAreRefusedOrSafe) {
    TblInfoKanyouAyamari table = sampleTable();
    ByteArchive ar;
    table.write(ar);
    // The fixed seed keeps the 2000 damaged images the same on repeated runs.
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> bytes(ar.bytes());
        int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // Edits start at byte 16, so the first 16 bytes stay intact and the damage falls on
            // what follows them.
            size_t at = 16 + rng() % (bytes.size() - 16);
            bytes[at] = static_cast<uint8_t>(rng());
        }
        // Every fifth image is also cut, to a length from 16 up to one byte less than the full
        // size.
        if (i % 5 == 0) bytes.resize(16 + rng() % (bytes.size() - 16));
        ByteArchive damaged(bytes);
        TblInfoKanyouAyamari t;
        if (!t.read(damaged)) {
            EXPECT_EQ(t.trie.capacity(), 8192);
            continue;
        }
        CommonReplaceData out;
        // No result is checked, since a damaged table may rightly find something or nothing. The
        // lookups only have to finish without leaving the table's memory.
        for (const char16_t* text : {u"汚名挽回", u"的を得る", u"壊れ", u"\xFFFF\x0001"}) t.find(text, out);
    }
    // A header cell naming fewer than three cells is refused.
    std::vector<uint8_t> bytes(ar.bytes());
    le::putU32(&bytes[20], 1);
    ByteArchive small(bytes);
    TblInfoKanyouAyamari refused;
    EXPECT_FALSE(refused.read(small));
}
