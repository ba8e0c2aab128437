// The dictionary compiler: application block layout, word-id records, authored sources and merging.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/dicstore/prf_add_info.h"
#include "engine/dicstore/prf_kasane_kotoba.h"
#include "engine/dicstore/prf_record.h"
#include "engine/dicstore/replace_data.h"
#include "engine/foundation/byte_archive.h"
#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {
namespace {

// Joins four bytes, least significant first. A byte promotes to a signed int, so the top one is
// widened before its shift; without that, a value of 0x80 or more would reach the sign bit. There
// is no range check: at + 3 must lie inside b, so tests assert the size first.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A folder of this test process, removed when the process ends.
struct TempFolder {
    // The process id keeps test processes that run side by side out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mkdic_tests_" + std::to_string(::getpid()));
    ~TempFolder() {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// The static folder is made on the first call and lives until exit, so a returned path outlasts
// the test that asked for it. Names are shared by the whole process: a second call with the same
// name, such as dup.tsv, overwrites the earlier text, so a file must be read before its name is
// used again.
std::string writeTemp(const std::string& name, const std::string& text) {
    static TempFolder folder;
    std::filesystem::create_directories(folder.dir);
    const std::string path = (folder.dir / name).string();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // reader opens the path.
    std::ofstream(path) << text;
    return path;
}

TEST(ApplicationBlock, HeaderIdentifierAndEmptyDirectoryAtTheirOffsets) {
    const auto b = applicationBlock(u"STANDARD", 3, u"題");
    ASSERT_EQ(b.size(), 1548u);
    // The fifth word is where the directory starts and the last equals its length without entries:
    // 1536 + 12 = 1548, the size of the whole block.
    const uint32_t offsets[] = {0, 24, 256, 1024, 1536, 12};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(u32At(b, 4 * i), offsets[i]) << i;
    // Text is stored as little-endian UTF-16, so the eighth letter, D, is at byte 2 * 7 = 14.
    EXPECT_EQ(b[256], 'S');
    EXPECT_EQ(b[256 + 14], 'D');
    EXPECT_EQ(b[256 + 16], 0);  // zero after the 8 units of "STANDARD"
    EXPECT_EQ(u32At(b, 256 + 32), 3u);
    EXPECT_EQ(b[256 + 356], 0x4C);  // 題 U+984C, little-endian
    EXPECT_EQ(b[256 + 357], 0x98);
    EXPECT_EQ(u32At(b, 1536), 0u);
    EXPECT_EQ(u32At(b, 1540), 0u);
    // The third word of the directory is its own length; it grows to 24 once one table is listed.
    EXPECT_EQ(u32At(b, 1544), 12u);
}

// Ids 1 and 3 give three rows, because a row is found by its position: id n starts at 32 + (n - 1)
// * 640. Leaving out the missing id 2 would shift the row of id 3.
TEST(MessageTable, RowsByIdWithZeroRowsForMissingIdsAndItsDirectoryPlace) {
    const std::string path =
        writeTemp("messages.tsv", "id\tname\ttitle\ttext\tdetail\n1\t規則\t題\t理由\t一行目\\n二行目\n3\tB\tT\tR\tD\n");
    const auto rows = readMessages(path);
    ASSERT_EQ(rows.size(), 2u);
    // The source holds a backslash followed by n, which the reader turns into a real line break; a
    // raw one would end the row.
    EXPECT_EQ(rows[0].detail, u"一行目\n二行目");
    const auto messages = messageTable(rows);
    const auto table = tableBytes(messages);
    const size_t rowBytes = 640;
    ASSERT_EQ(table.size(), 32 + 3 * rowBytes);
    EXPECT_EQ(u32At(table, 0), 0u);
    EXPECT_EQ(u32At(table, 4), 16u);
    EXPECT_EQ(u32At(table, 8), 16u);
    // 16 + 3 * 640 = 1936, which is everything after the first 16 bytes of the 1952-byte table.
    EXPECT_EQ(u32At(table, 12), 16u + 3 * rowBytes);
    EXPECT_EQ(table[16], 3);  // row count = highest id
    EXPECT_EQ(table[18], 32);
    EXPECT_EQ(table[22], 128);
    EXPECT_EQ(table[32], 0x8F);       // 規 U+898F: row 1, name
    // The name takes 32 UTF-16 units, so the title begins 64 bytes into the row.
    EXPECT_EQ(table[32 + 64], 0x4C);  // 題 U+984C: row 1, title
    for (size_t i = 32 + rowBytes; i < 32 + 2 * rowBytes; ++i) ASSERT_EQ(table[i], 0) << "row 2 must be empty";
    EXPECT_EQ(table[32 + 2 * rowBytes], 'B');

    // In the application block the directory lists kind 1 at offset 256 after its 24 directory bytes.
    const auto block = applicationBlock(u"STANDARD", 3, u"", {&messages});
    EXPECT_EQ(u32At(block, 1536 + 8), 24u);
    EXPECT_EQ(u32At(block, 1536 + 12), 1u);
    // The offset counts from the start of the directory, not of the block: the table begins at
    // 1536 + 256 = 1792, and the block ends at 1792 + 1952 = 3744.
    EXPECT_EQ(u32At(block, 1536 + 16), 256u);
    EXPECT_EQ(u32At(block, 1536 + 20), static_cast<uint32_t>(table.size()));
    EXPECT_EQ(block.size(), 1536 + 256 + table.size());
    EXPECT_EQ(block[1536 + 256 + 16], 3);

    // A name of 33 characters is one over the column's 32; the reader refuses it rather than
    // cutting it off.
    const std::string tooLong =
        writeTemp("long.tsv", "id\tname\ttitle\ttext\tdetail\n1\t" + std::string(33, 'x') + "\tt\tr\td\n");
    EXPECT_THROW(readMessages(tooLong), std::runtime_error);
    const std::string duplicate = writeTemp("dup.tsv", "id\tname\ttitle\ttext\tdetail\n1\ta\tb\tc\td\n1\ta\tb\tc\td\n");
    EXPECT_THROW(readMessages(duplicate), std::runtime_error);
}

TEST(WordIdRecord, SortedUniqueSixteenBitValuesInOneContainerEntry) {
    // The first byte counts the bytes after it: 4 for the two bytes 1 and 1 plus one 16-bit value.
    // The third byte is the number of values, each stored low byte first.
    EXPECT_EQ(wordIdAddInfo({0x1000}), (std::vector<uint8_t>{4, 1, 1, 0x00, 0x10}));
    // The repeated 5 is dropped and the rest sorted, leaving two values: 2 + 2 * 2 = 6 bytes
    // follow the first.
    EXPECT_EQ(wordIdAddInfo({5, 3, 5}), (std::vector<uint8_t>{6, 1, 2, 3, 0, 5, 0}));
}

TEST(AuthoredSources, MalformedLinesAreReportedWithTheirPlace) {
    const std::string registry = writeTemp("ids.tsv", "# ids\nid\tmeaning\tread_by\n0x1000\tadjective type\tmodel\n");
    const auto ids = readWordIdRegistry(registry);
    // Neither the # line nor the column header counts as an entry.
    ASSERT_EQ(ids.size(), 1u);
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"surface\treading\tcode\tword_ids\nない\t*\t351\t0x2000\n", ":2: word id 0x2000 is not in the registry"},
        {"surface\treading\tcode\tword_ids\nない\t*\t900\t0x1000\n", ":2: code must be 1-836"},
        {"surface\treading\tcode\tword_ids\nない\t*\t351\n", ":2: expected 4 columns"},
        {"surface\tcode\n", ":1: header must be"},
    };
    for (const auto& c : cases) {
        const std::string path = writeTemp("lexicon.tsv", c.text);
        try {
            readAuthoredEntries(path, ids);
            // Reached only when the reader did not throw, so a mistake that slips through fails
            // the test.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            // The message is searched for inside the exception text, which leaves room for the
            // file path before the colon.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Ids are compared as numbers, not as text: 4096 is 0x1000 written in decimal, so the second
    // row is a duplicate.
    const std::string dup = writeTemp("dup.tsv", "id\tmeaning\tread_by\n0x1000\ta\tb\n4096\tc\td\n");
    EXPECT_THROW(readWordIdRegistry(dup), std::runtime_error);
}

TEST(AuthoredSources, IdsJoinMatchingEntriesAndUnmatchedEntriesAreAdded) {
    std::vector<morvane::WordRecord> lexicon(3);
    lexicon[0].hyoki = u"ない";
    lexicon[0].yomi = u"ナイ";
    lexicon[0].code = 351;
    lexicon[1].hyoki = u"ない";
    lexicon[1].yomi = u"ナイ";
    lexicon[1].code = 352;
    lexicon[2].hyoki = u"約";
    lexicon[2].yomi = u"ヤク";
    lexicon[2].code = 104;
    std::vector<AuthoredEntry> authored;
    // An empty reading matches any reading, but the code must still agree: the entry with code 351
    // gets the id and its twin with 352 stays empty.
    authored.push_back({u"ない", u"", 351, {0x1000}});
    authored.push_back({u"約", u"ツヅマ", 104, {0x3300}});  // reading differs: a new entry
    mergeAuthored(lexicon, authored);
    ASSERT_EQ(lexicon.size(), 4u);
    ASSERT_EQ(lexicon[0].addInfo.size(), 1u);
    // Word ids go into the add-info block numbered 3, the same number the installed-dictionary
    // test collects.
    EXPECT_EQ(lexicon[0].addInfo[0].number, 3);
    EXPECT_EQ(lexicon[0].addInfo[0].items[0], wordIdAddInfo({0x1000}));
    EXPECT_TRUE(lexicon[1].addInfo.empty());
    EXPECT_TRUE(lexicon[2].addInfo.empty());
    EXPECT_EQ(lexicon[3].yomi, u"ツヅマ");
    EXPECT_EQ(lexicon[3].addInfo[0].items[0], wordIdAddInfo({0x3300}));
}

// Decodes the add-info items of a word into one container, as the engine does.
void readAddInfo(const std::vector<std::vector<uint8_t>>& items, zmprf::PrfAddInfoContainer& container) {
    // The items are laid end to end because the container reads one continuous run of bytes.
    std::vector<uint8_t> bytes;
    for (const auto& item : items) bytes.insert(bytes.end(), item.begin(), item.end());
    zmprf::ByteArchive archive(bytes);
    // A failed ASSERT returns from this helper only, not from the calling test. The caller goes on
    // with the container and has to check for the record it wants.
    ASSERT_TRUE(container.read(archive));
}

TEST(SystemReplace, RowsOfOneWordBecomeOneRecordBesideItsWordIds) {
    const std::string ids = writeTemp("ids2.tsv", "id\tmeaning\tread_by\n0x2300\town spelling allowed\trules\n");
    const auto registry = readWordIdRegistry(ids);
    const std::string header = "surface\treading\tcode\tmessage\tcandidates\tcomment\tword_ids\tsource\n";
    const std::string path =
        writeTemp("replace.tsv", header +
                                     "絶対絶命\t*\t1\t65\t1:絶体絶命\t\t-\t体/対\n"
                                     "絶対絶命\t*\t1\t65\t1:絶体絶命\t\t-\t体/対\n"
                                     "シュミレーション\t*\t1\t166\t29:シミュレーション|1:模擬\t注\t0x2300\tミュ\n");
    const auto rows = readSystemReplace(path, registry);
    // The reader keeps both identical rows; it is the merge that reduces them to one.
    ASSERT_EQ(rows.size(), 3u);
    std::vector<morvane::WordRecord> lexicon(1);
    lexicon[0].hyoki = u"絶対絶命";
    lexicon[0].yomi = u"ゼッタイゼツメイ";
    lexicon[0].code = 1;
    // The same surface with another code (as the analyser gives it in some sentences) gets the record too.
    lexicon.push_back(lexicon[0]);
    lexicon[1].code = 17;
    mergeSystemReplace(lexicon, rows);
    ASSERT_EQ(lexicon.size(), 3u);  // シュミレーション was added
    ASSERT_EQ(lexicon[1].addInfo.size(), 1u);
    // Dropping the copy with code 17 moves the added シュミレーション from index 2 to 1, where the checks
    // below look for it.
    lexicon.erase(lexicon.begin() + 1);

    zmprf::PrfAddInfoContainer first;
    ASSERT_EQ(lexicon[0].addInfo.size(), 1u);
    readAddInfo(lexicon[0].addInfo[0].items, first);
    zmprf::AddInfoSystemReplace record;
    ASSERT_TRUE(first.getAddInfo(record));
    // Two entries here would mean the duplicate row had been written twice.
    ASSERT_EQ(record.getSystemReplaceDataCount(), 1u);  // duplicate rows merge
    zmprf::SystemReplaceData item;
    ASSERT_TRUE(record.getSystemReplaceData(0, item));
    // 65 comes from the message column of the row, and the candidate's code below from the number
    // before its colon.
    EXPECT_EQ(item.getReplaceKind(), 65);
    zmprf::ReplaceData candidate;
    ASSERT_TRUE(item.getReplaceData(0, candidate));
    EXPECT_EQ(candidate.getWord(), u"絶体絶命");
    EXPECT_EQ(candidate.getPosCode(), 1);

    zmprf::PrfAddInfoContainer second;
    readAddInfo(lexicon[1].addInfo[0].items, second);
    zmprf::AddInfoTangoID wordIds;
    // One block holds both kinds of record, and the type of the argument selects which one is
    // read. Both must be present, so the replacement data may not overwrite the word ids.
    ASSERT_TRUE(second.getAddInfo(wordIds));
    zmprf::AddInfoSystemReplace loanword;
    ASSERT_TRUE(second.getAddInfo(loanword));
    ASSERT_TRUE(loanword.getSystemReplaceData(0, item));
    EXPECT_EQ(item.getReplaceKind(), 166);
    EXPECT_EQ(item.getComment(), u"注");
    ASSERT_TRUE(item.getReplaceData(1, candidate));
    EXPECT_EQ(candidate.getWord(), u"模擬");

    const std::string bad = writeTemp("bad-replace.tsv", header + "語\t*\t1\t65\t絶体絶命\t\t-\n");
    EXPECT_THROW(readSystemReplace(bad, registry), std::runtime_error);
}

TEST(SystemReplace, InstalledDictionaryCarriesTheRecords) {
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    // Without the variable the test fails instead of being skipped, and it stops here because
    // building a std::string from a null pointer is undefined.
    ASSERT_NE(data, nullptr);
    const std::u16string path = morvane::utf8ToUtf16(std::string(data) + "/ZMPRF4ST.DIC");
    CMorph analyser;
    analyser.bInit(7, 2);
    ASSERT_TRUE(analyser.bAppendDic(path.c_str(), static_cast<int>(path.size())));
    CMorphWord key;
    key.SetKeyHyoki(u"絶対絶命", 0);
    CMorphWordSet set;
    ASSERT_TRUE(analyser.bGetWord(key, set, 0));
    CMorphWord word;
    set.bGetWord(0, word);
    std::vector<std::vector<uint8_t>> items;
    for (int i = 0; i < word.nGetAddInfoCnt(); ++i) {
        CMorphAddInfo info;
        word.bGetAddInfo(i, info);
        // Blocks with other numbers are passed over, since only number 3 holds the records that
        // the container decodes.
        if (info.nGetInfoNo() == 3) items.insert(items.end(), info.items().begin(), info.items().end());
    }
    zmprf::PrfAddInfoContainer container;
    readAddInfo(items, container);
    zmprf::AddInfoSystemReplace record;
    // Only the presence of the record is checked; the test above covers its contents.
    EXPECT_TRUE(container.getAddInfo(record));
}

}  // namespace
}  // namespace ferro::tools::mkdic

namespace ferro::tools::mkdic {
namespace {

TEST(DoubledWords, RowsOfOneCarrierBecomeOneRecord) {
    const std::string header =
        "carrier\tcarrier_reading\tcarrier_code\tpartner\tpartner_reading\tpartner_code\tcontext\t"
        "partner_forms\tcarrier_forms\tspan\treplacements\texample\n";
    const std::string path =
        writeTemp("doubled.tsv",
                  header +
                      "痛\tイタ\t190\t頭痛\tズツウ\t1\tが\t0\t0\t0x0024\t頭,1,が,痛,190\t頭痛が痛い。\n"
                      "痛\tイタ\t190\t腹痛\tハライタ\t1\tが\t0\t0\t0x0024\t腹,1,が,痛,190|-,0,-,痛,190\t腹痛が痛い。\n"
                      "落馬\tラクバ\t29\t馬\tウマ\t1\tから\t0\t0\t0\t-,0,-,落馬,29\t馬から落馬した。\n");
    const auto rows = readDoubledWords(path);
    ASSERT_EQ(rows.size(), 3u);
    // A bar separates the replacements of one row. In the second one, a dash stands for an empty
    // partner and its code is 0.
    EXPECT_EQ(rows[1].replacements.size(), 2u);
    EXPECT_TRUE(rows[1].replacements[1].partner.empty());
    // The span may be written in hexadecimal, as here, or as a plain 0, as in the row of 落馬.
    EXPECT_EQ(rows[0].span, 0x24u);

    std::vector<morvane::WordRecord> lexicon(1);
    lexicon[0].hyoki = u"痛";
    lexicon[0].yomi = u"イタ";
    lexicon[0].code = 190;
    mergeDoubledWords(lexicon, rows);
    ASSERT_EQ(lexicon.size(), 2u);  // 落馬 was added
    zmprf::PrfAddInfoContainer container;
    ASSERT_EQ(lexicon[0].addInfo.size(), 1u);
    readAddInfo(lexicon[0].addInfo[0].items, container);
    zmprf::AddInfoKasaneKotoba record;
    ASSERT_TRUE(container.getAddInfo(record));
    // The two rows of 痛 share surface, reading and code, so they become two entries of one record
    // in source order; index 1 is therefore 腹痛.
    ASSERT_EQ(record.getKasaneKotobaDataCount(), 2u);
    zmprf::KasaneKotobaData entry;
    ASSERT_TRUE(record.getKasaneKotobaData(1, entry));
    EXPECT_EQ(entry.getText(), u"腹痛");
    EXPECT_EQ(entry.getReading(), u"ハライタ");
    EXPECT_EQ(entry.getContextText(), u"が");
    EXPECT_EQ(entry.getRange(), 0x24u);
    zmprf::KasaneKotobaReplaceData rewrite;
    ASSERT_TRUE(entry.getReplaceData(0, rewrite));
    // The accessors count differently from the source. The text 腹,1,が,痛,190 gives partner, context
    // and carrier in that order, while the record has the partner first, the carrier second and
    // the context third.
    EXPECT_EQ(rewrite.getFirstText(), u"腹");
    EXPECT_EQ(rewrite.getThirdText(), u"が");
    EXPECT_EQ(rewrite.getSecondText(), u"痛");
    EXPECT_EQ(rewrite.getSecondCode(), 190u);

    // The bad rows are a replacement with three fields instead of five, a carrier code of 0, and a
    // row without its example column.
    for (const char* bad : {"痛\tイタ\t190\t頭痛\tズツウ\t1\tが\t0\t0\t0\t頭,1,が\t例\n",
                            "痛\tイタ\t0\t頭痛\tズツウ\t1\tが\t0\t0\t0\t頭,1,が,痛,190\t例\n",
                            "痛\tイタ\t190\t頭痛\tズツウ\t1\tが\t0\t0\t0\t頭,1,が,痛,190\n"}) {
        EXPECT_THROW(readDoubledWords(writeTemp("bad-doubled.tsv", header + bad)), std::runtime_error) << bad;
    }
}

// Variant numbers by surface and reading: a conjugating word's on its stem, a noun's on nouns; a noun that is
// also a conjugable stem (受け付け, code 29) takes both, a verb's stem a noun's only when no verb gives it one.
TEST(VariantGroups, ANounOfASuruVerbTakesTheVerbsGroupAndItsOwn) {
    // The first flag marks the rows of verbs. The second puts the top bit on the number, as the
    // expected values show: 1033 becomes 1033 | 0x80000000, while 7 stays bare.
    const std::vector<VariantRow> rows = {
        {1033, u"受け付け", u"ウケツケ", false, true}, {1033, u"受付", u"ウケツケ", false, true},
        {1034, u"受け付ける", u"ウケツケル", true, true}, {1034, u"受付ける", u"ウケツケル", true, true},
        {7, u"もれ", u"モレ", false, false},
    };
    // A verb row is matched by its spelling without the final る: 受け付ける gives 受け付け and 受付ける gives
    // 受付け. That is why 受付 with code 29 gets the noun's number alone.
    const struct {
        std::u16string surface;
        int code;
        std::vector<uint32_t> numbers;
    } words[] = {
        {u"受け付け", 29, {1033 | 0x80000000u, 1034 | 0x80000000u}},  // the noun of 受け付ける
        {u"受け付け", 1, {1033 | 0x80000000u}},                        // a plain noun
        {u"受け付け", 149, {1034 | 0x80000000u}},                      // the verb's stem
        {u"受付", 29, {1033 | 0x80000000u}},                           // 受付ける's stem is 受付け
        {u"受付け", 149, {1034 | 0x80000000u}},
        {u"もれ", 151, {7}},                                            // a stem no verb row names
        {u"もれ", 495, {}},                                             // a particle of the same letters
    };
    std::vector<morvane::WordRecord> lexicon;
    for (const auto& w : words) {
        morvane::WordRecord record;
        record.hyoki = w.surface;
        record.yomi = w.surface == u"もれ" ? u"モレ" : u"ウケツケ";
        record.code = w.code;
        lexicon.push_back(record);
    }
    // The result counts words, not numbers: six of the seven words receive something, though seven
    // numbers are handed out in all.
    EXPECT_EQ(mergeVariantGroups(lexicon, rows), 6u);
    for (size_t i = 0; i < lexicon.size(); ++i) {
        SCOPED_TRACE(morvane::utf16ToUtf8(words[i].surface) + " " + std::to_string(words[i].code));
        std::vector<uint32_t> numbers;
        // The particle must come out with no add-info at all; its list then stays empty and equals
        // the expected one.
        if (!lexicon[i].addInfo.empty()) {
            zmprf::PrfAddInfoContainer container;
            readAddInfo(lexicon[i].addInfo[0].items, container);
            zmprf::AddInfoYureNo record;
            ASSERT_TRUE(container.getAddInfo(record));
            record.getNumbers(numbers);
        }
        EXPECT_EQ(numbers, words[i].numbers);
    }
}

// Okurigana groups: the nouns take the group's number (narrow), the verb stems whose continuative is a spelling
// take it with bit 29, which the check counts only where the continuative stands as a noun; an added spelling
// becomes a noun with the code of its group's noun; a number that a variant group uses too is refused.
TEST(VariantGroups, AnOkuriganaGroupNumbersItsNounsAndTheStemsOfItsContinuatives) {
    // The noun column says whether the spelling is a noun in the lexicon, is to be added as one,
    // or is neither (a dash). The stem column names the verb stem behind the spelling, or a dash
    // for none.
    const std::string header = "group\tsurface\treading\tnoun\tstem\n";
    const auto rows = readOkuriganaGroups(writeTemp("okurigana.tsv", header +
                                                    "100001\t振り込み\tフリコミ\tnoun\t振り込\n"
                                                    "100001\t振込み\tフリコミ\t-\t振込\n"
                                                    "100001\t振込\tフリコミ\tnoun\t-\n"
                                                    "100002\t申し立て\tモウシタテ\tnoun\t申し立て\n"
                                                    "100002\t申立て\tモウシタテ\tadded\t-\n"));
    ASSERT_EQ(rows.size(), 5u);
    std::vector<morvane::WordRecord> lexicon;
    // A stem's reading is the spelling's without its last kana: フリコミ gives フリコ. The two entries of
    // 申し立て have the same surface and reading, so only the codes 6 and 149 tell noun from stem.
    for (const auto& [surface, reading, code] : std::vector<std::tuple<std::u16string, std::u16string, int>>{
             {u"振り込み", u"フリコミ", 29}, {u"振り込", u"フリコ", 709}, {u"振込", u"フリコ", 709},
             {u"振込", u"フリコミ", 29}, {u"申し立て", u"モウシタテ", 6}, {u"申し立て", u"モウシタテ", 149}}) {
        morvane::WordRecord w;
        w.hyoki = surface;
        w.yomi = reading;
        w.code = code;
        lexicon.push_back(w);
    }
    // This has to run before the numbers are merged; otherwise 申立て would not yet be in the lexicon
    // to receive one.
    const auto added = addOkuriganaNouns(lexicon, rows);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].surface, u"申立て");
    ASSERT_EQ(lexicon.size(), 7u);
    // 6 is the code of 申し立て, the noun of the same group.
    EXPECT_EQ(lexicon.back().code, 6);
    EXPECT_EQ(mergeVariantGroups(lexicon, {}, rows), 7u);
    const uint32_t noun1 = 100001 | 0x80000000u, noun2 = 100002 | 0x80000000u;
    const std::vector<std::vector<uint32_t>> expected = {
        {noun1}, {noun1 | 0x20000000u}, {noun1 | 0x20000000u}, {noun1}, {noun2}, {noun2 | 0x20000000u}, {noun2}};
    for (size_t i = 0; i < lexicon.size(); ++i) {
        SCOPED_TRACE(morvane::utf16ToUtf8(lexicon[i].hyoki) + " " + std::to_string(lexicon[i].code));
        ASSERT_EQ(lexicon[i].addInfo.size(), 1u);
        zmprf::PrfAddInfoContainer container;
        readAddInfo(lexicon[i].addInfo[0].items, container);
        zmprf::AddInfoYureNo record;
        ASSERT_TRUE(container.getAddInfo(record));
        std::vector<uint32_t> numbers;
        record.getNumbers(numbers);
        EXPECT_EQ(numbers, expected[i]);
    }
    std::vector<morvane::WordRecord> none;
    // The lexicon is empty, so the clash over 100001 is found by comparing the two lists of rows,
    // not by meeting a word that takes both.
    EXPECT_THROW(mergeVariantGroups(none, {{100001, u"振込", u"フリコミ", false, true}}, rows), std::runtime_error);
    // Refused in turn: group number 0, an unknown word in the noun column, a row with neither noun
    // nor stem, a stem that does not begin its spelling, and 536870912. That last number is 2 to
    // the power 29, the very bit that marks a stem, so group numbers must stay below it.
    for (const char* bad : {"0\t振込\tフリコミ\tnoun\t-\n", "1\t振込\tフリコミ\tverb\t-\n",
                            "1\t振込\tフリコミ\t-\t-\n", "1\t振込み\tフリコミ\t-\t振替\n",
                            "536870912\t振込\tフリコミ\tnoun\t-\n"}) {
        EXPECT_THROW(readOkuriganaGroups(writeTemp("bad-okurigana.tsv", header + bad)), std::runtime_error) << bad;
    }
}

TEST(DoubledWords, TheProjectSourceHasAHundredPairsOrMore) {
    // Reading the real source also checks its form, because a malformed row would throw and fail
    // the test.
    const auto rows = readDoubledWords(std::string(FERROLINT_DATA_SOURCES) + "/rules/doubled-words.tsv");
    EXPECT_GE(rows.size(), 100u);
}

}  // namespace
}  // namespace ferro::tools::mkdic
