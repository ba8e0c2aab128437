/*
 * Checks how the container of add-info records reads, holds and writes a stream of elements, each
 * a length, a kind byte and a payload. Payloads taken in by read form a raw collection, which
 * getAddInfo reaches as source 0 and writeRaw puts out. Records given to setAddInfo form a decoded
 * collection, which is source 1 and is put out by write. The tests feed hand-built bytes through a
 * ByteArchive and compare counts, decoded values or the exact bytes written back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/dicstore/prf_add_info.h"
#include "engine/dicstore/prf_kasane_kotoba.h"
#include "engine/dicstore/prf_record.h"
#include "prf_test_util.h"

namespace zmprf {
namespace {

using namespace testing_prf;

TEST(PrfAddInfoContainer, EmptyStreamReadsAsEmptyAndWritesNothing) {
    PrfAddInfoContainer container;
    ByteArchive in;
    EXPECT_TRUE(container.read(in));
    EXPECT_EQ(container.rawCount(), 0u);
    ByteArchive out, outRaw;
    container.write(out);
    container.writeRaw(outRaw);
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(outRaw.size(), 0u);
}

// A payload that cannot be filled fails the read and drops what was read before it. A length that
// cannot be read ends the stream instead, and the elements before it stay.
TEST(PrfAddInfoContainer, DamagedInputNeverThrowsNorOverreads) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool result;
        std::size_t rawLeft;
    };
    // The good element 02 01 07 is a length of 2 (kind plus one byte), kind 1 and payload 07. In
    // the first case the next length, 3, asks for a kind and two payload bytes while just one byte
    // is left. In the case that ends the stream, the fifth length byte 0x10 is above 15, which
    // readVarUInt refuses.
    const Case cases[] = {
        // second element announces 3 bytes but holds only its kind byte: everything is discarded
        {"last element cut short", {0x02, 0x01, 0x07, 0x03, 0x02}, false, 0},
        {"kind byte missing", {0x02, 0x01, 0x07, 0x02}, false, 0},
        // a length of 0 asks for 2^32 - 1 payload bytes
        {"zero length", {0x00, 0x01, 0x07}, false, 0},
        // the largest length must not make the reader allocate or read beyond the input
        {"largest length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01, 0x07}, false, 0},
        // a malformed count where an element should begin ends the stream
        {"malformed length ends the stream", {0x02, 0x01, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0x10}, true, 1},
        {"length cut inside its varint", {0x02, 0x01, 0x07, 0x80}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrfAddInfoContainer container;
        ByteArchive in(c.bytes);
        EXPECT_EQ(container.read(in), c.result);
        EXPECT_EQ(container.rawCount(), c.rawLeft);
    }
}

// The container is given both a raw payload and a decoded record first, so that the failed read
// can be seen to empty both collections.
TEST(PrfAddInfoContainer, FailedReadAlsoDropsEarlierContent) {
    PrfAddInfoContainer container;
    ByteArchive good(element(1, {0x01, 0x05, 0x00}));
    ASSERT_TRUE(container.read(good));
    AddInfoKouyoubun decoded;
    container.setAddInfo(decoded);
    // A length of 5 asks for a kind and four payload bytes, but one payload byte follows.
    ByteArchive bad(Bytes{0x05, 0x02, 0x01});
    EXPECT_FALSE(container.read(bad));
    EXPECT_EQ(container.rawCount(), 0u);
    EXPECT_EQ(container.findAddInfo(kAddInfoKouyoubun), nullptr);
}

// Two elements of kind 1 are decoded into the same record, so their numbers are united: 3 occurs
// in both payloads and comes out once, and the result is in ascending order. A payload here is a
// count followed by 16-bit numbers.
TEST(PrfAddInfoContainer, PayloadsOfOneKindMergeIntoOneRecord) {
    // word identifiers {5, 3} and {3, 9}
    const Bytes stream =
        concat({element(1, {0x02, 0x05, 0x00, 0x03, 0x00}), element(1, {0x02, 0x03, 0x00, 0x09, 0x00})});
    PrfAddInfoContainer container;
    ByteArchive in(stream);
    ASSERT_TRUE(container.read(in));
    AddInfoTangoID ids;
    ASSERT_TRUE(container.getAddInfo(ids, 0));
    EXPECT_EQ(ids.numbers(), (std::vector<std::uint32_t>{3, 5, 9}));

    // Asking for a kind the stream did not hold answers false.
    AddInfoYureNo absent;
    EXPECT_FALSE(container.getAddInfo(absent, 0));
}

// Input already in ascending kind order comes back unchanged. Input in the order 10, 1, 3 comes
// back as 1, 3, 10, so the kinds are ordered as numbers and the order of arrival is not kept.
TEST(PrfAddInfoContainer, WriteRawReproducesCanonicalInputAndSortsKinds) {
    const Bytes kind1 = element(1, {0x01, 0x05, 0x00});
    const Bytes kind3 = element(3, {0x07, 0x00});
    const Bytes kind10 = element(10, {0x01, 0x01, 0x41, 0x00});
    {
        PrfAddInfoContainer container;
        ByteArchive in(concat({kind1, kind3, kind10}));
        ASSERT_TRUE(container.read(in));
        ByteArchive out;
        container.writeRaw(out);
        EXPECT_EQ(out.bytes(), concat({kind1, kind3, kind10}));
    }
    {
        PrfAddInfoContainer container;
        ByteArchive in(concat({kind10, kind1, kind3}));
        ASSERT_TRUE(container.read(in));
        ByteArchive out;
        container.writeRaw(out);
        EXPECT_EQ(out.bytes(), concat({kind1, kind3, kind10}));
    }
}

// The return value tells whether the kind was already there. Two payloads of kind 1 and one of
// kind 3 make three raw entries; replacing kind 1 leaves one payload for it, so the count drops to
// 2. Adding a kind that was absent answers false and raises the count to 3.
TEST(PrfAddInfoContainer, SetRawAddInfoReplacesAllPayloadsOfTheKind) {
    PrfAddInfoContainer container;
    ByteArchive in(concat({element(1, {0x01, 0x05, 0x00}), element(1, {0x01, 0x06, 0x00}), element(3, {0x07, 0x00})}));
    ASSERT_TRUE(container.read(in));
    AddInfoTangoID ids;
    ids.setNumbers({42});
    EXPECT_TRUE(container.setRawAddInfo(ids));
    EXPECT_EQ(container.rawCount(), 2u);

    AddInfoKouyoubun notation;
    notation.addReplaceString(u"公用");
    EXPECT_FALSE(container.setRawAddInfo(notation));
    EXPECT_EQ(container.rawCount(), 3u);

    AddInfoTangoID back;
    // Just 42 comes back, which shows that neither 5 nor 6 from the replaced payloads was merged
    // in.
    ASSERT_TRUE(container.getAddInfo(back));
    EXPECT_EQ(back.numbers(), (std::vector<std::uint32_t>{42}));
}

// Changes one kind through decode, edit and setRawAddInfo, and checks that the neighbouring
// payloads are written back untouched.
TEST(PrfAddInfoContainer, ReencodingOneKindKeepsTheOthersByteForByte) {
    const Bytes ids = element(1, {0x01, 0x05, 0x00});
    const Bytes variants = element(2, {0x02, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
    const Bytes texts = element(8, {0x01, 0x02, 0x41, 0x00, 0x42, 0x00});
    PrfAddInfoContainer container;
    ByteArchive in(concat({ids, variants, texts}));
    ASSERT_TRUE(container.read(in));

    AddInfoYureNo yure;
    ASSERT_TRUE(container.getAddInfo(yure, 0));
    // The flag is set in each stored 32-bit number, so 1 becomes 0x101 and its bytes change from
    // 01 00 00 00 to 01 01 00 00.
    yure.addFlags(0x100);
    container.setRawAddInfo(yure);
    ByteArchive out;
    container.writeRaw(out);

    const Bytes flagged = element(2, {0x02, 0x01, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00});
    EXPECT_EQ(out.bytes(), concat({ids, flagged, texts}));
}

// The decoded collection holds one record per kind, so a second setAddInfo replaces the first. A
// lookup that fails leaves the caller's record as it was, which the value 7 shows.
TEST(PrfAddInfoContainer, DecodedRecordsAndSources) {
    PrfAddInfoContainer container;
    AddInfoDouonYoureiNo number;
    number.setValue(12);
    container.setAddInfo(number);
    number.setValue(34);
    container.setAddInfo(number);  // replaces the first
    EXPECT_EQ(container.decodedCount(), 1u);

    auto* held = dynamic_cast<AddInfoDouonYoureiNo*>(container.findAddInfo(kAddInfoDouonYoureiNo));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getNumber(), 34u);
    EXPECT_EQ(container.findAddInfo(kAddInfoTangoId), nullptr);

    AddInfoDouonYoureiNo copy;
    EXPECT_FALSE(container.getAddInfo(copy, 0));  // raw payloads are a separate collection
    EXPECT_TRUE(container.getAddInfo(copy, 1));
    EXPECT_EQ(copy.getNumber(), 34u);

    AddInfoDouonYoureiNo untouched;
    untouched.setValue(7);
    // Sources 0 and 1 are the raw and decoded collections; 2 names neither, so the call answers
    // false.
    EXPECT_FALSE(container.getAddInfo(untouched, 2));
    EXPECT_EQ(untouched.getNumber(), 7u);

    ByteArchive out;
    container.write(out);
    // The length 3 covers the kind byte and two payload bytes, the kind is 3, and 34 is stored as
    // 22 00.
    EXPECT_EQ(out.bytes(), (Bytes{0x03, 0x03, 0x22, 0x00}));
}

// Every record kind survives setAddInfo -> write -> read -> getAddInfo with its content.
TEST(PrfAddInfoContainer, EveryRecordKindRoundTrips) {
    // Pairs a filled record with a factory for an empty one of the same type, because decoding
    // needs a target of the concrete type. The factory returns a bare pointer that the caller must
    // own.
    struct Kind {
        std::unique_ptr<PrfAddInfoBase> filled;
        std::function<PrfAddInfoBase*()> fresh;
    };
    std::vector<Kind> kinds;
    // The parameter is taken by value, so decltype gives the plain record type and one lambda
    // serves several classes. The factory captures nothing and so stays valid after this lambda
    // returns.
    auto numList = [&](auto record, std::vector<std::uint32_t> values) {
        using R = decltype(record);
        auto* r = new R(record);
        r->setNumbers(values);
        kinds.push_back({std::unique_ptr<PrfAddInfoBase>(r), [] { return new R; }});
    };
    // 0xFFFF is the largest number that fits the two bytes a word identifier takes in the payload.
    // The next record stores 32 bits, which 0x80000001 tests at both ends.
    numList(AddInfoTangoID{}, {1, 0x1107, 0xFFFF});
    numList(AddInfoYureNo{}, {7, 0x80000001});
    numList(AddInfoHaitouMigakusyu{}, {3, 200});
    auto single = [&](auto record, std::uint32_t value) {
        using R = decltype(record);
        auto* r = new R(record);
        r->setValue(value);
        kinds.push_back({std::unique_ptr<PrfAddInfoBase>(r), [] { return new R; }});
    };
    single(AddInfoDouonYoureiNo{}, 0xBEEF);
    single(AddInfoHyougaijiInfo{}, 0x7F);
    // The list has an empty string between two others, to show that it keeps its place, and a
    // character outside the 16-bit range, which takes two UTF-16 units.
    auto texts = [&](auto record) {
        using R = decltype(record);
        auto* r = new R(record);
        r->addReplaceString(u"置換");
        r->addReplaceString(u"");
        r->addReplaceString(u"𠮷野家");
        kinds.push_back({std::unique_ptr<PrfAddInfoBase>(r), [] { return new R; }});
    };
    texts(AddInfoHyougaijiDaitai{});
    texts(AddInfoHyougaijiKakko{});
    texts(AddInfoHyougaijiMaze{});
    texts(AddInfoOkuriganaHonsoku{});
    texts(AddInfoOkuriganaKouyou{});
    texts(AddInfoKouyoubun{});
    {
        // This record nests a list of replacements inside its entry, and some strings are left
        // empty so that zero lengths are covered at both levels.
        auto* r = new AddInfoKasaneKotoba;
        KasaneKotobaData entry;
        entry.set(u"頭痛", u"ずつう", 1, u"", 2, 3, 4);
        KasaneKotobaReplaceData replacement;
        replacement.set(u"頭", 5, u"", u"痛", 6);
        entry.addReplaceData(replacement);
        r->addKasaneKotobaData(entry);
        kinds.push_back({std::unique_ptr<PrfAddInfoBase>(r), [] { return new AddInfoKasaneKotoba; }});
    }

    PrfAddInfoContainer source;
    // A second record of a kind would replace the first, so the kinds listed must differ for the
    // count check below to hold.
    for (const Kind& k : kinds) source.setAddInfo(*k.filled);
    ByteArchive stream;
    source.write(stream);

    PrfAddInfoContainer target;
    ByteArchive in(stream.bytes());
    ASSERT_TRUE(target.read(in));
    EXPECT_EQ(target.rawCount(), kinds.size());
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.filled->getKind());
        std::unique_ptr<PrfAddInfoBase> back(k.fresh());
        ASSERT_TRUE(target.getAddInfo(*back, 0));
        // Comparing the serialised payloads works for all the types without an equality operator
        // on each record.
        EXPECT_EQ(payloadOf(*back), payloadOf(*k.filled));
    }
}

}  // namespace
}  // namespace zmprf
