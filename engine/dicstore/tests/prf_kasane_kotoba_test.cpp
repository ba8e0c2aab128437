/*
 * Checks how records of entries, each with its own list of replacements, are written to a payload
 * and read back. The tests build entries in memory, turn them into bytes with payloadOf and feed
 * those bytes, whole, merged or damaged, to readPayload. Reading merges entries that agree in
 * everything but their replacements, and a failed read leaves the record empty. Because the
 * container merges on adding too, payloads with repeated entries are put together from
 * single-entry records.
 */
#include <gtest/gtest.h>

#include "engine/dicstore/prf_kasane_kotoba.h"
#include "prf_test_util.h"

namespace zmprf {
namespace {

using namespace testing_prf;

// Fixes every field except the text, ownMatchType and the replacements, so two entries count as
// equal exactly when the first two arguments agree.
KasaneKotobaData entry(const std::u16string& text, std::uint32_t ownMatchType,
                       std::initializer_list<std::u16string> replacements) {
    KasaneKotobaData data;
    data.set(text, u"よみ", 42, u"", 1, ownMatchType, 3);
    for (const std::u16string& r : replacements) {
        KasaneKotobaReplaceData replacement;
        replacement.set(r, 10, u"三", u"二", 20);
        data.addReplaceData(replacement);
    }
    return data;
}

// Writes records entry by entry into one payload, bypassing the container's merging.
Bytes payloadOfEntries(std::initializer_list<KasaneKotobaData> entries) {
    // The count is written as a single byte, which is valid for up to 127 entries because larger
    // counts take more bytes.
    Bytes out{static_cast<std::uint8_t>(entries.size())};
    for (const KasaneKotobaData& e : entries) {
        AddInfoKasaneKotoba single;
        single.addKasaneKotobaData(e);
        Bytes one = payloadOf(single);
        out.insert(out.end(), one.begin() + 1, one.end());  // drop the count of 1
    }
    return out;
}

TEST(AddInfoKasaneKotoba, RoundTripKeepsEveryField) {
    AddInfoKasaneKotoba record;
    KasaneKotobaData data;
    // The numbers fill their stored widths, two bytes for 0x1234 and 0xBEEF and one each for 0xAB
    // and 0xCD, so truncated or swapped fields would show.
    data.set(u"必ず", u"かならず", 0x1234, u"文脈", 0xAB, 0xCD, 0xBEEF);
    KasaneKotobaReplaceData replacement;
    replacement.set(u"一", 0x111, u"三", u"二", 0x222);
    data.addReplaceData(replacement);
    data.addReplaceData(replacement);  // equal: ignored
    record.addKasaneKotobaData(data);

    AddInfoKasaneKotoba back;
    ASSERT_TRUE(readPayload(back, payloadOf(record)));
    ASSERT_EQ(back.getKasaneKotobaDataCount(), 1u);
    KasaneKotobaData got;
    ASSERT_TRUE(back.getKasaneKotobaData(0, got));
    EXPECT_EQ(got.getText(), u"必ず");
    EXPECT_EQ(got.getReading(), u"かならず");
    EXPECT_EQ(got.getPosCode(), 0x1234u);
    EXPECT_EQ(got.getContextText(), u"文脈");
    EXPECT_EQ(got.getMatchType(), 0xABu);
    EXPECT_EQ(got.getOwnMatchType(), 0xCDu);
    EXPECT_EQ(got.getRange(), 0xBEEFu);
    ASSERT_EQ(got.getReplaceDataCount(), 1u);
    KasaneKotobaReplaceData r;
    ASSERT_TRUE(got.getReplaceData(0, r));
    EXPECT_EQ(r, replacement);
    EXPECT_EQ(r.getThirdText(), u"三");
    EXPECT_FALSE(got.getReplaceData(1, r));
    // r still held the first replacement, so this proves that an index out of range resets the
    // output.
    EXPECT_EQ(r, KasaneKotobaReplaceData());
}

TEST(AddInfoKasaneKotoba, LayoutPutsReadingBeforeText) {
    AddInfoKasaneKotoba record;
    KasaneKotobaData data;
    data.set(u"T", u"R", 2, u"", 3, 4, 5);
    KasaneKotobaReplaceData replacement;
    replacement.set(u"a", 6, u"c", u"b", 7);
    data.addReplaceData(replacement);
    record.addKasaneKotobaData(data);
    // The size byte does not count itself: 14 bytes up to and including the replacement count,
    // then 13 for the replacement, give 27 or 0x1B. Inside the replacement the third text precedes
    // the second, in the same order as the arguments of set.
    const Bytes expected = {0x01, 0x1B,  // one entry of 27 bytes
                            0x01, 'R',  0x00, 0x01, 'T',  0x00, 0x02, 0x00, 0x00, 0x03, 0x04, 0x05, 0x00, 0x01,
                            0x01, 'a',  0x00, 0x06, 0x00, 0x01, 'c',  0x00, 0x01, 'b',  0x00, 0x07, 0x00};
    EXPECT_EQ(payloadOf(record), expected);
}

TEST(AddInfoKasaneKotoba, EqualEntriesMergeTheirReplacements) {
    AddInfoKasaneKotoba record;
    ASSERT_TRUE(readPayload(record, payloadOfEntries({entry(u"馬", 1, {u"x", u"y"}), entry(u"馬", 1, {u"y", u"z"}),
                                                      entry(u"馬", 2, {u"x"})})));
    ASSERT_EQ(record.getKasaneKotobaDataCount(), 2u);  // the one differing in ownMatchType stays apart
    KasaneKotobaData merged;
    ASSERT_TRUE(record.getKasaneKotobaData(0, merged));
    // {x, y} and {y, z} join to x, y, z; the shared y is kept once.
    EXPECT_EQ(merged.getReplaceDataCount(), 3u);

    KasaneKotobaData out = merged;
    EXPECT_FALSE(record.getKasaneKotobaData(2, out));
    EXPECT_EQ(out.getText(), u"");
    EXPECT_EQ(out.getReplaceDataCount(), 0u);
}

TEST(AddInfoKasaneKotoba, DamageEmptiesTheWholeRecord) {
    Bytes payload = payloadOfEntries({entry(u"一", 1, {u"a"}), entry(u"二", 1, {u"b"}), entry(u"三", 1, {u"c", u"d"})});
    // The cut removes the final two-byte number and one byte of the text before it. The first two
    // entries are still complete, but they must not be kept.
    payload.resize(payload.size() - 3);  // cut inside the third entry's replacements
    AddInfoKasaneKotoba record;
    // Content from before the read has to disappear as well.
    record.addKasaneKotobaData(entry(u"前", 1, {}));
    EXPECT_FALSE(readPayload(record, payload));
    EXPECT_EQ(record.getKasaneKotobaDataCount(), 0u);

    EXPECT_FALSE(readPayload(record, {}));
    // the largest counts fail at the end of the data
    EXPECT_FALSE(readPayload(record, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    // An entry without replacements ends in its replacement count, so swapping that last byte puts
    // the huge count in exactly that field.
    Bytes hugeReplacements = payloadOfEntries({entry(u"一", 1, {})});
    hugeReplacements.pop_back();  // replacement count 0
    hugeReplacements.insert(hugeReplacements.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    EXPECT_FALSE(readPayload(record, hugeReplacements));
    EXPECT_EQ(record.getKasaneKotobaDataCount(), 0u);

    // A count of 0 is a valid empty record, unlike a payload without any count.
    EXPECT_TRUE(readPayload(record, {0x00}));
}

}  // namespace
}  // namespace zmprf
