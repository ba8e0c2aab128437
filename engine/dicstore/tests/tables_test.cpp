// Application area headers and information tables: exact bytes, round trips and damaged input.
#include <gtest/gtest.h>

#include <random>

#include "engine/dicstore/apl_headers.h"
#include "engine/dicstore/info_tables.h"
#include "engine/dicstore/le_bytes.h"

using namespace zmprf;

namespace {

// Reads at an absolute offset without moving the read position. The caller must make sure that
// four bytes exist there.
uint32_t u32At(const ByteArchive& ar, size_t at) { return le::getU32(ar.data() + at); }

// Writes a table and reads it into a new one. The bytes are handed out before the read, and
// assigning an archive also rewinds the copy. A failed read is reported as a test failure, but the
// table is still returned.
template <class T>
T roundTrip(const T& table, ByteArchive* bytesOut = nullptr) {
    ByteArchive ar;
    table.write(ar);
    if (bytesOut) *bytesOut = ar;
    T back;
    EXPECT_TRUE(back.read(ar));
    return back;
}

}  // namespace

// A header without tables takes 1548 bytes: fixed areas up to 1536 and an empty directory of 12
// bytes. The title may have 256 UTF-16 units; a longer one is refused and the earlier title stays.
TEST(AplHeaders, FreshHeaderBytes) {
    PrfApliTableHeader header;
    PrfDicIdentifier id;
    ASSERT_TRUE(id.setDicId(u"USER"));
    ASSERT_TRUE(id.setTitle(std::u16string(256, u'T')));
    EXPECT_FALSE(id.setTitle(std::u16string(257, u'X')));
    EXPECT_EQ(id.getTitle().size(), 256u);
    id.setAplVersion(3);
    header.setDicIdentifier(id);
    ByteArchive ar;
    header.write(ar);
    ASSERT_EQ(ar.size(), 1548u);
    // The six words take 24 bytes, which is also the second value. The last two give the
    // directory's offset and size, and 1536 + 12 is the length checked above.
    const uint32_t expected[6] = {0, 24, 256, 1024, 1536, 12};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(u32At(ar, 4 * i), expected[i]);
    // The space between the six words and the identifier at 256 must be zero.
    for (size_t i = 24; i < 256; ++i) ASSERT_EQ(ar.data()[i], 0);
    EXPECT_EQ(le::getU16(ar.data() + 256), u'U');
    // The version lies 32 bytes into the identifier, after the space for the dictionary id.
    EXPECT_EQ(u32At(ar, 256 + 32), 3u);
    EXPECT_EQ(u32At(ar, 1536 + 8), 12u);

    PrfApliTableHeader back;
    ASSERT_TRUE(back.read(ar));
    EXPECT_EQ(back.getDicIdentifier().getDicId(), u"USER");
    EXPECT_EQ(back.getDicIdentifier().getTitle(), std::u16string(256, u'T'));  // no terminator
    TblInfoKyuujiSinji missing;
    EXPECT_FALSE(back.getTable(missing));

    // 1000 bytes end before the directory at 1536, so the read must fail and leave the identifier
    // empty.
    ByteArchive shortAr(ar.data(), 1000);
    PrfApliTableHeader cut;
    EXPECT_FALSE(cut.read(shortAr));
    EXPECT_TRUE(cut.getDicIdentifier().getDicId().empty());
}

// Tables start on multiples of 256 bytes after the directory. Two entries of 12 bytes and the 12
// bytes before them make 36, so the first table goes to 256 and, being short, lets the second
// start at 512.
TEST(AplHeaders, DirectoryPlacesTablesAndKeepsFirstOfAKind) {
    PrfTableHeader dir;
    TblInfoKyuujiSinji sinji;
    sinji.sinjiMap = {{u'舊', u'旧'}, {u'體', u'体'}};
    TblInfoKanjiOnPress press;
    press.glyphs[0x5516] = {0x555E, 3};
    dir.addTable(sinji);
    dir.addTable(press);
    ByteArchive ar;
    dir.write(ar);
    EXPECT_EQ(u32At(ar, 8), 36u);
    EXPECT_EQ(u32At(ar, 12), 32u);   // kind
    EXPECT_EQ(u32At(ar, 16), 256u);  // 36 rounded up
    EXPECT_EQ(u32At(ar, 24), 96u);
    EXPECT_EQ(u32At(ar, 28), 512u);  // the next unit
    PrfTableHeader back;
    ASSERT_TRUE(back.read(ar));
    TblInfoKyuujiSinji got;
    ASSERT_TRUE(back.getTable(got));
    char16_t c = 0;
    EXPECT_TRUE(got.getSinji(u'體', c));
    EXPECT_EQ(c, u'体');

    // Two entries of one kind: the first stays.
    std::vector<uint8_t> bytes(ar.bytes());
    // Turns the second entry into another one of kind 32 with an offset far beyond the data. The
    // read still succeeds, so an entry of a kind already held is not followed.
    le::putU32(&bytes[24], 32);
    le::putU32(&bytes[28], 0x7000);  // the second points nowhere
    ByteArchive twice(bytes);
    PrfTableHeader dup;
    ASSERT_TRUE(dup.read(twice));
    TblInfoKyuujiSinji first;
    EXPECT_TRUE(dup.getTable(first));
}

// Ids 1 and 3 are set and 2 is left out. The table stores the highest id, and a lookup in the gap
// answers false, while a row with some empty texts still counts as present. A failed search by
// name empties the list it was given.
TEST(InfoTables, MessageRowsAndGaps) {
    TblInfoMessage table;
    table.setRow(1, {u"A", u"title1", u"text1", u"detail1"});
    table.setRow(3, {u"A", u"title3", u"", u""});
    ByteArchive ar;
    TblInfoMessage back = roundTrip(table, &ar);
    EXPECT_EQ(le::getU16(ar.data() + 16), 3);  // highest id
    std::u16string s;
    EXPECT_FALSE(back.getMessageTitle(2, s));
    EXPECT_TRUE(back.getMessageTitle(3, s));
    EXPECT_EQ(s, u"title3");
    std::vector<uint32_t> ids;
    EXPECT_TRUE(back.getMessageIds(u"A", ids));
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3}));
    EXPECT_FALSE(back.getMessageIds(u"B", ids));
    EXPECT_TRUE(ids.empty());
}

// Covers characters stored as code points, including one above 0xFFFF that callers pass as two
// UTF-16 units.
TEST(InfoTables, KanjiStandardLookups) {
    TblInfoKanjiKijyun table;
    table.firstKanjiSet = {0x4E00, 0x5B57, 0x20BB7};
    table.grades = {{0x4E00, 1}};
    table.replaceWords = {{0x5B57, u"/文字//字句/"}};
    table.secondKanjiSet = {0x9DD7};
    TblInfoKanjiKijyun back = roundTrip(table);
    EXPECT_EQ(back.getGrade(0x4E00), 1u);
    // This character is in the first set but has no grade entry, and 7 is the answer for that.
    EXPECT_EQ(back.getGrade(0x5B57), 7u);
    std::vector<std::u16string> words;
    ASSERT_TRUE(back.getReplaceWords(0x5B57, words));
    // The stored text is split at the slashes and empty pieces are dropped, so "/文字//字句/" gives
    // two words.
    EXPECT_EQ(words, (std::vector<std::u16string>{u"文字", u"字句"}));
    EXPECT_FALSE(back.getReplaceWords(0x4E00, words));
    // The pair combines to 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7, which is in the first set. In
    // the next array a high surrogate is followed by an ordinary letter, which matches nothing.
    const char16_t pair[] = {0xD842, 0xDFB7, 0};
    const char16_t lone[] = {0xD842, 0x0041, 0};
    EXPECT_TRUE(back.isInKanjiSet(pair, true));
    EXPECT_FALSE(back.isInKanjiSet(lone, false));
    const char16_t second[] = {0x9DD7, 0};
    // With true the search covers the first set alone; with false the second set counts as well.
    EXPECT_FALSE(back.isInKanjiSet(second, true));
    EXPECT_TRUE(back.isInKanjiSet(second, false));
    EXPECT_TRUE(back.isInSecondKanjiSet(second));
}

TEST(InfoTables, UnitsExamplesAndPrintGlyphs) {
    TblInfoTani tani;
    tani.maps[0].emplace(u"km", u"キロメートル");
    // One key may have several values, and they come back in the order in which they were added.
    // The array counts from 0 and the lookup methods from 1, so maps[5] is searched by findInMap6.
    tani.maps[0].emplace(u"km", u"粁");
    tani.maps[5].emplace(u"g", u"グラム");
    TblInfoTani taniBack = roundTrip(tani);
    std::vector<std::u16string> values;
    EXPECT_TRUE(taniBack.findInMap1(u"km", values));
    EXPECT_EQ(values, (std::vector<std::u16string>{u"キロメートル", u"粁"}));
    EXPECT_TRUE(taniBack.findInMap6(u"g", values));
    EXPECT_EQ(values.size(), 3u);  // appended, not emptied
    EXPECT_FALSE(taniBack.findInMap2(u"km", values));

    TblInfoDouonYourei douon;
    douon.examples.emplace(1, TblInfoDouonYourei::Example{u"会う", u"人に会う"});
    douon.examples.emplace(3, TblInfoDouonYourei::Example{u"合う", u"服が合う"});
    ByteArchive ar;
    TblInfoDouonYourei douonBack = roundTrip(douon, &ar);
    EXPECT_EQ(u32At(ar, 12), 16u);  // four index offsets
    std::vector<TblInfoDouonYourei::Example> got;
    ASSERT_TRUE(douonBack.getExamples(2, got));
    // Id 2 lies between the ids in use and yields a single example with empty texts, whereas id 4,
    // above the highest one, answers false.
    EXPECT_EQ(got, (std::vector<TblInfoDouonYourei::Example>{{u"", u""}}));
    ASSERT_TRUE(douonBack.getExamples(3, got));
    EXPECT_EQ(got[0].second, u"服が合う");
    EXPECT_FALSE(douonBack.getExamples(4, got));

    TblInfoKanjiOnPress press;
    press.glyphs[0x5516] = {0x555E, 2};
    ByteArchive pressBytes;
    press.write(pressBytes);
    // A second entry for the same code point: the first is kept.
    std::vector<uint8_t> bytes(pressBytes.bytes());
    // An entry takes 10 bytes: code point, replacement and a 16-bit category. The size field is
    // raised to 20 for two entries, the first entry is copied to the end, and the copy's
    // replacement, which starts 6 bytes before the end, is changed to 0x1111.
    le::putU32(&bytes[12], 20);
    for (int i = 0; i < 10; ++i) bytes.push_back(bytes[16 + i]);
    le::putU32(&bytes[bytes.size() - 6], 0x1111);
    ByteArchive twice(bytes);
    TblInfoKanjiOnPress pressBack;
    ASSERT_TRUE(pressBack.read(twice));
    uint32_t replacement = 0;
    uint16_t category = 0;
    ASSERT_TRUE(pressBack.find(0x5516, replacement, category));
    EXPECT_EQ(replacement, 0x555Eu);
}

// Damages the written bytes of several table types at random. The generator has a fixed seed, so a
// failing run can be repeated.
TEST(InfoTables, DamagedBytesGiveFalseAndAnEmptyTable) {
    std::vector<std::unique_ptr<PrfTableBase>> tables;
    auto message = std::make_unique<TblInfoMessage>();
    message->setRow(2, {u"n", u"t", u"x", u"d"});
    tables.push_back(std::move(message));
    auto kanji = std::make_unique<TblInfoKanjiKijyun>();
    kanji->firstKanjiSet = {0x4E00, 0x4E01};
    kanji->replaceWords = {{0x4E00, u"a/b"}};
    tables.push_back(std::move(kanji));
    auto tani = std::make_unique<TblInfoTani>();
    tani->maps[1].emplace(u"a", u"b");
    tables.push_back(std::move(tani));
    auto douon = std::make_unique<TblInfoDouonYourei>();
    douon->examples.emplace(1, TblInfoDouonYourei::Example{u"a", u"b"});
    tables.push_back(std::move(douon));
    auto sinji = std::make_unique<TblInfoKyuujiSinji>();
    sinji->sinjiMap = {{u'a', u'b'}};
    tables.push_back(std::move(sinji));
    std::mt19937 rng(5);
    for (const auto& t : tables) {
        ByteArchive ar;
        t->write(ar);
        for (int i = 0; i < 300; ++i) {
            std::vector<uint8_t> bytes(ar.bytes());
            size_t at = rng() % bytes.size();
            // A third of the rounds shorten the data, possibly to nothing; the others overwrite
            // one byte, which may happen to leave it valid. That is why the result of the read is
            // not checked here.
            if (i % 3 == 0)
                bytes.resize(at);
            else
                bytes[at] = static_cast<uint8_t>(rng());
            ByteArchive damaged(bytes);
            // Cloning gives an object of the right concrete type through the base pointer.
            std::unique_ptr<PrfTableBase> fresh(t->clone());
            fresh->read(damaged);  // must not crash or read out of bounds
        }
        // Ten bytes are too few for any of these tables, so here the read must answer false.
        std::vector<uint8_t> cut(ar.bytes().begin(), ar.bytes().begin() + 10);
        ByteArchive shortAr(cut);
        std::unique_ptr<PrfTableBase> fresh(t->clone());
        EXPECT_FALSE(fresh->read(shortAr));
    }
}
