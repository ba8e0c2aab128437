// Word-list files: encodings and headers, line and field splitting, the word and ignore-key columns, the
// lists and reports written, read back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/proof_element.h"
#include "engine/userdic/word_list_file.h"
#include "engine/userdic/word_list_writer.h"
#include "platform/codec.h"

namespace zmprf::userdic {
namespace {

namespace fs = std::filesystem;

// Checks the word-list reader and writer against real files in a folder that belongs to the
// running test. Reading tests build a file from exact bytes with put, encoded by utf16 or sjis,
// and hand its path to readWords, which tries to turn each line that is not a skip line into a
// record. Writing tests go the other way: they close the writer, compare the raw bytes from
// bytesOf, then feed the same file back to the reader.
class WordListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name goes into the folder name, so tests run at the same time in separate
        // processes do not remove each other's files.
        dir_ = fs::path(::testing::TempDir()) /
               ("wordlist-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::u16string path(const char* name) const { return ferro::platform::fromUtf8((dir_ / name).string()); }

    std::u16string put(const char* name, const std::string& bytes) const {
        // Binary mode keeps CR LF and the byte-order mark as given. The temporary stream is
        // destroyed at the end of this statement, so the file is closed before a reader opens it.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return path(name);
    }
    std::string bytesOf(const std::u16string& file) const {
        std::ifstream in(ferro::platform::toUtf8(file), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes each UTF-16 unit low byte first, so 行 (U+884C) becomes 4C 88. Pass mark as false for
    // text that is looked for inside a file, where no byte-order mark stands.
    static std::string utf16(std::u16string_view text, bool mark = true) {
        std::string out = mark ? std::string("\xFF\xFE") : std::string();
        for (char16_t c : text) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
        return out;
    }
    static std::string sjis(std::u16string_view text) { return ferro::platform::toCp932(text); }

    // The words of a list file, with the reader's error after each line.
    std::vector<DicWordRecord> readWords(const std::u16string& file, std::vector<uint32_t>* errors = nullptr) {
        ZmProofDicUTFileTesmoV2Reader reader;
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns the words.
        EXPECT_TRUE(reader.open(file, false)) << reader.getLastError();
        std::vector<DicWordRecord> words;
        while (reader.readLine()) {
            if (reader.isSkipLine()) continue;
            DicWordRecord record;
            bool ok = reader.readWord(record);
            // One entry for each line that is not skipped. Adding 1000 marks a refused line, which
            // keeps it apart from an accepted line that only left a warning.
            if (errors) errors->push_back(ok ? reader.getLastError() : 1000 + reader.getLastError());
            if (ok) words.push_back(record);
        }
        reader.close();
        return words;
    }

    fs::path dir_;
};

TEST_F(WordListTest, EncodingAndHeaderDecideTheFileType) {
    struct Case {
        const char* name;
        std::string bytes;
        bool allowSpell;
        uint32_t error;  // 0: opened
        uint16_t type;
        uint16_t encoding;
    };
    const Case cases[] = {
        {"word-utf16", utf16(u"!!ZMPROOF_WORD1\r\n"), false, 0, kFullWordList, kUtf16WithMark},
        {"word-nomark", utf16(u"!!ZMPROOF_WORD1\r\n", false), false, 0, kFullWordList, kUtf16WithoutMark},
        {"word-sjis", "!!ZMPROOF_WORD1\r\n", false, 0, kFullWordList, kMultibyte},
        {"ignore", "!!ZMPROOF_IGNORE1\r\n", false, 0, kIgnoreKeyList, kMultibyte},
        {"short", "!!ZMPRF1\r\n", false, 0, kShortWordList, kMultibyte},
        {"pomek", "!!POMEK2\r\n", false, 0, kPomekWordList, kMultibyte},
        {"dicut", "!!DICUT16;more text\r\n", false, 0, kInputMethodTextList, kMultibyte},
        {"nuvik-text", "!!NUVIK_TANGO_TEXT_HEADER_1;x\r\n", false, 0, kInputMethodTextList, kMultibyte},
        {"nuvik-list", "!!ZMPROOF_NUVIKDIC1\r\n", false, 0, kInputMethodWordList, kMultibyte},
        {"spell", "!!SPELL2\r\n", true, 0, kSpellingWordList, kMultibyte},
        // Known prefixes with another version.
        {"word-version", "!!ZMPROOF_WORD2\r\n", false, kWordListBadVersion, 0, 0},
        {"dicut-version", "!!DICUT18\r\n", false, kWordListBadVersion, 0, 0},
        {"spell-version", "!!SPELL3\r\n", true, kWordListBadVersion, 0, 0},
        // Spelling lists only where allowed and only multibyte.
        {"spell-not-allowed", "!!SPELL1\r\n", false, kWordListBadFormat, 0, 0},
        {"spell-utf16", utf16(u"!!SPELL1\r\n"), true, kWordListBadFormat, 0, 0},
        // Unknown headers and first bytes, an empty file, UTF-8 with its mark.
        {"unknown", "!!SOMETHING\r\n", false, kWordListBadFormat, 0, 0},
        {"no-header", "word\treading\r\n", false, kWordListBadFormat, 0, 0},
        {"empty", "", false, kWordListBadFormat, 0, 0},
        {"utf8-mark", "\xEF\xBB\xBF!!ZMPROOF_WORD1\r\n", false, kWordListBadFormat, 0, 0},
    };
    for (const Case& c : cases) {
        ZmProofDicUTFileTesmoV2Reader reader;
        bool opened = reader.open(put(c.name, c.bytes), c.allowSpell);
        EXPECT_EQ(opened, c.error == 0) << c.name;
        EXPECT_EQ(reader.getLastError(), c.error) << c.name;
        if (opened) {
            EXPECT_EQ(reader.getFileType(), c.type) << c.name;
            EXPECT_EQ(reader.getEncoding(), c.encoding) << c.name;
        }
        reader.close();
    }
}

TEST_F(WordListTest, PathsThatCannotBeWordListsAreRefused) {
    ZmProofDicUTFileTesmoV2Reader reader;
    // A relative name, an existing folder, a file in a missing folder, a device name and an
    // overlong name count as bad paths. By contrast, a proper name with no file behind it gives
    // kWordListNotFound below.
    for (std::u16string bad : {std::u16string(u"relative.txt"), ferro::platform::fromUtf8(dir_.string()),
                               path("missing-folder/list.txt"), path("NUL.txt"),
                               path("x") + std::u16string(300, u'a')}) {
        EXPECT_FALSE(reader.open(bad, false));
        EXPECT_EQ(reader.getLastError(), kWordListBadPath) << ferro::platform::toUtf8(bad);
    }
    EXPECT_FALSE(reader.open(path("absent.txt"), false));
    EXPECT_EQ(reader.getLastError(), kWordListNotFound);
}

TEST_F(WordListTest, FullWordLinesWithCandidatesCostsAndLevels) {
    // The columns are notation, reading, part of speech, cost and level, reason and comment.
    // Columns 7 to 11 hold candidate notations and column 12 the first candidate's note: here 行なう
    // is in column 7 and 候補注 in column 12, so they join into one candidate record.
    std::u16string text =
        u"!!ZMPROOF_WORD1\r\n"
        u"!!一覧出力\r\n"
        u"\r\n"
        u"行う\tおこなう\t名詞\t5/L2\t理由\tコメント\t行なう\t\t\t\t\t候補注\t\t\t\t\t\r\n"
        u"ググる\tぐぐる\t2\r\n"
        u"単語\tたんご\t42\r\n"
        u"費用\tひよう\t名詞\t200\r\n"
        u"読点\tとうてん\t名詞\t\t理由\tおわり、\r\n";
    std::vector<uint32_t> errors;
    auto words = readWords(put("full.txt", utf16(text)), &errors);
    ASSERT_EQ(words.size(), 4u);
    // Five data lines give four words: 単語 names part of speech 42 and is refused, hence the 1000,
    // while 費用 keeps its word and loses only the cost of 200.
    EXPECT_EQ(errors, (std::vector<uint32_t>{0, 0, 1000 + kWordListBadPartNumber, kWordListCostIgnored, 0}));

    EXPECT_EQ(words[0].Hyoki, u"行う");
    EXPECT_EQ(words[0].Yomi, u"おこなう");
    EXPECT_EQ(words[0].Cost, 5);
    EXPECT_EQ(words[0].Level, 2);
    EXPECT_EQ(words[0].Reason, u"理由");
    ASSERT_EQ(words[0].candidates.size(), 1u);
    EXPECT_EQ(words[0].candidates[0], (AlternativeRecord{u"行なう", u"", u"候補注"}));
    EXPECT_EQ(words[1].Part, u"固有人姓");  // row 2 of the part-of-speech names
    EXPECT_EQ(words[2].Cost, 0);          // 200 is out of range: warned and ignored
    EXPECT_EQ(words[3].Comment, u"おわり");  // the line's last U+3001 is trimmed
}

TEST_F(WordListTest, CostAndLevelColumn) {
    struct Case {
        const char16_t* column;
        uint16_t cost;
        uint16_t level;
        bool warned;
    };
    // A cost above 127 is written as a signed byte: -56 is read as 256 - 56 = 200, while a plain
    // 200 is ignored with a warning. The level needs /L with a capital L; 2 and 3 are taken, 4 is
    // dropped. A column that yields nothing, such as / or 00 or L2, is warned about, but a single
    // 0 is accepted as no cost, and abc/L2 keeps its level without a warning.
    const Case cases[] = {
        {u"5/L2", 5, 2, false},  {u"/L3", 0, 3, false},  {u"200", 0, 0, true},  {u"abc/L2", 0, 2, false},
        {u"5/L4", 5, 0, false},  {u"/", 0, 0, true},      {u"0", 0, 0, false},   {u"00", 0, 0, true},
        {u"-56", 200, 0, false}, {u"L2", 0, 0, true},     {u"5/l2", 5, 0, false},
    };
    for (const Case& c : cases) {
        std::u16string text = u"!!ZMPROOF_WORD1\r\nw\ty\t名詞\t" + std::u16string(c.column) + u"\t理由\r\n";
        std::vector<uint32_t> errors;
        auto words = readWords(put("cost.txt", utf16(text)), &errors);
        std::string label = ferro::platform::toUtf8(c.column);
        ASSERT_EQ(words.size(), 1u) << label;
        EXPECT_EQ(words[0].Cost, c.cost) << label;
        EXPECT_EQ(words[0].Level, c.level) << label;
        EXPECT_EQ(errors[0] == kWordListCostIgnored, c.warned) << label;
        EXPECT_EQ(words[0].Reason, u"理由") << label;  // reading goes on after the column
    }
}

TEST_F(WordListTest, FieldSeparatorsAndQuoting) {
    // A TAB anywhere makes TAB the separator: the comma is text.
    auto tabbed = readWords(put("tab.txt", sjis(u"!!ZMPRF1\r\na,b\tよみ\t名詞\r\n")));
    ASSERT_EQ(tabbed.size(), 1u);
    EXPECT_EQ(tabbed[0].Hyoki, u"a,b");

    // The first line separated by U+3001 fixes it: a later comma-separated line is one field.
    auto ideographic = readWords(put("comma.txt", sjis(u"!!ZMPRF1\r\n語、ご、名詞\r\n語2,ご2,名詞\r\n")));
    ASSERT_EQ(ideographic.size(), 2u);
    EXPECT_EQ(ideographic[0].Yomi, u"ご");
    EXPECT_EQ(ideographic[1].Hyoki, u"語2,ご2,名詞");
    EXPECT_EQ(ideographic[1].Yomi, u"");

    // Quoted fields with ',': an escaped quote and a comma kept inside.
    auto quoted = readWords(put("quoted.txt", sjis(u"!!ZMPRF1\r\n\"say \\\"hi\\\", ok\",よみ,名詞,候補\r\n")));
    ASSERT_EQ(quoted.size(), 1u);
    // In the file the notation stands between quotes with a backslash before each inner quote. The
    // outer quotes and the backslashes are gone from the record, and the comma after hi does not
    // split the field.
    EXPECT_EQ(quoted[0].Hyoki, u"say \"hi\", ok");
    EXPECT_EQ(quoted[0].Yomi, u"よみ");
    // A short list has no cost column before the candidates: the fourth field is already one.
    ASSERT_EQ(quoted[0].candidates.size(), 1u);
    EXPECT_EQ(quoted[0].candidates[0].Hyoki, u"候補");
}

TEST_F(WordListTest, InputMethodTextLines) {
    // These lists put the reading before the notation. The literal is split after \x7f because a
    // hexadecimal escape takes in every hex digit that follows, and the 7 would become part of it.
    std::u16string text =
        u"!!DICUT17\r\n"
        u"ぐぐる\tググる\t動詞*$\t理由\tdrop\t候補1\t候補2\r\n"
        u"めも\tメモ\t名詞\t\x7f" u"7;注記\tdrop\t続き\r\n";
    auto words = readWords(put("ime.txt", sjis(text)));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Yomi, u"ぐぐる");
    EXPECT_EQ(words[0].Hyoki, u"ググる");
    EXPECT_EQ(words[0].Part, u"動詞");
    EXPECT_EQ(words[0].Reason, u"理由");
    ASSERT_EQ(words[0].candidates.size(), 2u);
    // A fourth field that starts with the 7F character is a comment, not a reason: the text after
    // the semicolon is kept, field five is passed over and field six is joined on without a
    // separator.
    EXPECT_EQ(words[1].Comment, u"注記続き");
}

TEST_F(WordListTest, LinesCountedAndTheLastLineWithoutLineEndKept) {
    ZmProofDicUTFileTesmoV2Reader reader;
    ASSERT_TRUE(reader.open(put("count.txt", "!!ZMPRF1\r\nA\ta\t1\r\n!!comment\r\n\r\nB\tb\t1"), false));
    EXPECT_EQ(reader.countDataLines(), 2);  // CR LF gives an empty skip line after each line
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.currentLine(), u"!!ZMPRF1");  // rewound to the header
    reader.close();
    auto words = readWords(path("count.txt"));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].Hyoki, u"B");
}

TEST_F(WordListTest, WordListWrittenAndReadBackByteForByte) {
    // Fields in order: reading, notation, part of speech, reason, comment, candidates, cost,
    // level. The reading comes first here but second in the file.
    DicWordRecord plain{u"ゆき", u"雪", u"名詞", u"", u"", {}, 0, 0};
    DicWordRecord full{u"おこなう", u"行う", u"動詞", u"表記の統一", u"注記、",
                       {{u"行なう", u"", u"送り仮名"}, {u"おこなう", u"名詞", u""}}, 200, 2};
    // The comments of this record and the one above both end in U+3001. Above, candidates follow
    // the comment and it keeps the mark; here the comment is the last column of the line and the
    // writer drops the mark, so this record does not come back equal and is compared by field.
    DicWordRecord levelOnly{u"れべる", u"レベル", u"名詞", u"", u"おわり、", {}, 0, 2};

    for (uint16_t mode : {0, 1}) {
        std::u16string file = path(mode == 0 ? "export16.txt" : "exportsjis.txt");
        ZmProofDicUTFileTesmoV2Writer writer;
        writer.setCodeMode(mode);
        ASSERT_TRUE(writer.open(file, false));
        ASSERT_TRUE(writer.writeWordListHeader(u"/dic/user.dic", u"", u"ん"));
        for (const DicWordRecord* r : {&plain, &full, &levelOnly}) ASSERT_TRUE(writer.writeWordLine(*r));
        writer.close();

        std::string bytes = bytesOf(file);
        auto encode = [mode](std::u16string_view t) { return mode == 0 ? utf16(t, false) : sjis(t); };
        std::string expectedStart = (mode == 0 ? std::string("\xFF\xFE") : std::string()) +
                                    encode(u"!!ZMPROOF_WORD1\r\n!!一覧出力\r\n!!対象辞書;/dic/user.dic\r\n"
                                           u"!!表記範囲;(単語の先頭) → (ん)\r\n!!出力日時;");
        // Start and end are compared apart because the output time between them differs from run
        // to run.
        EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart) << mode;
        // Columns after the last filled one are not written, so 雪 ends after its part of speech,
        // while レベル keeps an empty reason to hold the comment in column 6. 行う shows the candidate
        // layout: notations from column 7, notes from column 12 and parts of speech from column
        // 17, so 名詞 in column 18 belongs to the second candidate, おこなう.
        std::string expectedBody = encode(
            u"\r\n\r\n"
            u"雪\tゆき\t名詞\r\n"
            u"行う\tおこなう\t動詞\t-56/L2\t表記の統一\t注記、\t行なう\tおこなう\t\t\t\t送り仮名\t\t\t\t\t\t名詞\r\n"
            u"レベル\tれべる\t名詞\t/L2\t\tおわり\r\n");
        // Without this check a shorter file would wrap the unsigned subtraction below and substr
        // would throw.
        ASSERT_GE(bytes.size(), expectedBody.size());
        EXPECT_EQ(bytes.substr(bytes.size() - expectedBody.size()), expectedBody) << mode;

        ZmProofDicUTFileTesmoV2Reader reader;
        ASSERT_TRUE(reader.open(file, false));
        EXPECT_EQ(reader.getEncoding(), mode == 0 ? kUtf16WithMark : kMultibyte);
        reader.close();
        auto words = readWords(file);
        ASSERT_EQ(words.size(), 3u);
        EXPECT_EQ(words[0], plain);
        EXPECT_EQ(words[1], full);  // the cost of 200 survives as -56 and back
        EXPECT_EQ(words[2].Level, 2);
        EXPECT_EQ(words[2].Comment, u"おわり");
    }
}

TEST_F(WordListTest, ReportsAppendWithoutASecondMark) {
    std::u16string report = path("report.txt");
    for (int round = 0; round < 2; ++round) {
        ZmProofDicUTFileTesmoV2Writer writer;
        ASSERT_TRUE(writer.open(report, true));
        ASSERT_TRUE(writer.writeAppendReportHeader(u"/in/words.txt", u"/dic/user.dic", false));
        ASSERT_TRUE(writer.writeMessageLine(kWordListBadPartNumber));
        ASSERT_TRUE(writer.writeMessageLine(204));
        ASSERT_TRUE(writer.writeMessageLine(50));  // no text
        ASSERT_TRUE(writer.writeAppendTrailer(3));
        writer.close();
    }
    std::string bytes = bytesOf(report);
    EXPECT_EQ(bytes.rfind("\xFF\xFE", 0), 0u);
    EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
    std::string body = utf16(u"!!登録品詞の文字列がエラーです。\r\n!!Tesmo!2でサポートしていないバージョンのファイルです。\r\n"
                             u"!!\r\n!!3 語登録できませんでした\r\n\r\n",
                             false);
    size_t first = bytes.find(body);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(bytes.find(body, first + 1), std::string::npos);  // the second report follows the first
    EXPECT_NE(bytes.find(utf16(u"!!単語ファイル;/in/words.txt\r\n", false)), std::string::npos);

    // A report reads back as a word list whose lines are all skip lines.
    EXPECT_TRUE(readWords(report).empty());

    ZmProofDicUTFileTesmoV2Writer empty;
    ASSERT_TRUE(empty.open(path("none.txt"), false));
    // A count of zero gets a sentence of its own instead of a number.
    ASSERT_TRUE(empty.writeEditTrailer(0));
    empty.close();
    EXPECT_EQ(bytesOf(path("none.txt")), utf16(u"!!未編集単語はありません\r\n\r\n"));
}

TEST_F(WordListTest, IgnoreKeysRoundTrip) {
    ProofElementKeyImpl key;
    key.functionName = u"Kanadukai";
    key.textKey = u"行なう";
    key.value = 7;
    key.recordText = u"extra";
    std::u16string file = path("ignore.txt");
    ZmProofDicUTFileTesmoV2Writer writer;
    ASSERT_TRUE(writer.open(file, false));
    ASSERT_TRUE(writer.writeIgnoreListHeader(u"/dic/user.dic", u"", u""));
    ASSERT_TRUE(writer.writeIgnoreKeyLine(key));
    writer.close();

    ZmProofDicUTFileTesmoV2Reader reader;
    ASSERT_TRUE(reader.open(file, false));
    EXPECT_EQ(reader.getFileType(), kIgnoreKeyList);
    ProofElementKeyImpl read;
    while (reader.readLine()) {
        if (reader.isSkipLine()) continue;
        ASSERT_TRUE(reader.readIgnoreKey(read));
    }
    reader.close();
    // Compares the keys in their serialised form. Since read starts out as a default key, a file
    // without a key line fails here too.
    EXPECT_EQ(read.toBytes(), key.toBytes());

    // Characters outside the alphabet are passed over; an empty third column fails; bad bytes clear the key.
    ASSERT_TRUE(reader.open(put("bad.txt", "!!ZMPROOF_IGNORE1\r\na\tb\r\na\tb\t!!!AAAA\r\n"), false));
    // open has already taken the header line. The first readLine gives the empty line left between
    // CR and LF, the second the data line, and the same holds for the next pair.
    ASSERT_TRUE(reader.readLine());
    ASSERT_TRUE(reader.readLine());
    EXPECT_FALSE(reader.readIgnoreKey(read));
    ASSERT_TRUE(reader.readLine());
    ASSERT_TRUE(reader.readLine());
    // The result only says that the column was there. Its content is no valid key, so the key
    // still held from the round trip is emptied rather than kept.
    EXPECT_TRUE(reader.readIgnoreKey(read));
    EXPECT_TRUE(read.textKey.empty());
    reader.close();
}

}  // namespace
}  // namespace zmprf::userdic
