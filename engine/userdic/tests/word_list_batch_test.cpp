// Registering, deleting and editing user words and ignore keys from word-list files, with the failure
// reports, progress and cancellation.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/dicengine/tests/engine_fixture.h"
#include "engine/foundation/engine_files.h"
#include "engine/userdic/older_dictionary.h"
#include "engine/userdic/user_dic_engine.h"
#include "engine/userdic/word_list_file.h"
#include "engine/userdic/word_list_writer.h"
#include "platform/codec.h"
#include "platform/fs.h"

namespace zmprf {
namespace {

using test::TempFolder;

// The engine's code is linked into this test program, so the folder where the engine looks for the input-method
// and converter libraries beside itself is the build's library folder (the loader's own search does not see the
// program's run path when a sanitizer runtime makes the call).
const bool kLibraryFolderSet = [] {
    // The lambda runs while the program's globals are initialised, so the folder is set before a
    // fixture creates an engine. With the variable unset nothing is called and the engine keeps
    // its own search. The returned true only gives the constant a value to be initialised from.
    if (const char* folder = std::getenv("FERROLINT_LIB_DIR")) setEngineModuleFolder(folder);
    return true;
}();

// Keeps the (status, percentage) pairs in the order they arrive, so that a test can check the
// first, the last and the number of notifications. It can also ask for cancellation at one chosen
// call.
class Listener : public ZmProofDicUTStatusCallBack {
public:
    bool notifyStatus(int status, int percentage) override {
        calls.emplace_back(status, percentage);
        // The pair is stored first, so stopAt counts from 1: with stopAt = 2 the first call
        // returns true and the second returns false. The test is for equality, so calls after the
        // refused one return true again and the closing status is still recorded. With stopAt = 0
        // the listener does not cancel.
        return !(stopAt > 0 && static_cast<int>(calls.size()) == stopAt);
    }
    std::vector<std::pair<int, int>> calls;
    int stopAt = 0;
};

// The field order matters: the tests write expected values as aggregates, so Counts{3, 1, 0, 0}
// means three words done, one word failed and no ignore keys either way.
struct Counts {
    int32_t ok = 0, failed = 0, ignoreOk = 0, ignoreFailed = 0;
    bool operator==(const Counts&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints, for example, 3/1/0/0 instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.ok << "/" << c.failed << "/" << c.ignoreOk << "/" << c.ignoreFailed;
}

// GoogleTest builds a new fixture object for each test, so the engine and the dictionary made in
// SetUp are not carried from one test to the next.
class WordListBatch : public ::testing::Test {
protected:
    // The dictionary is created and the editing ended with termEdit before the path is set as the
    // user dictionary; the second engine in the export test follows the same order. A failed
    // ASSERT here makes GoogleTest skip the test body, so a test does not run on a half-prepared
    // engine.
    void SetUp() override {
        path_ = folder_.file("user.dic");
        report_ = folder_.file("report.txt");
        ASSERT_TRUE(engine_.initMorph());
        ASSERT_TRUE(engine_.createDic(path_, u"利用者辞書", u"", u"", u"USER"));
        ASSERT_TRUE(engine_.termEdit());
        ASSERT_TRUE(engine_.setDicPath(kUserDicId, path_));
    }

    // Writes the text as CP932 bytes and returns the path. Binary mode keeps the \r\n of the
    // literals as written. The stream is a temporary, destroyed at the end of its statement, so
    // the file is flushed and closed before the path is handed to the engine. Reusing a name
    // replaces the earlier file.
    std::u16string list(const char* name, std::u16string_view text) {
        std::u16string file = folder_.file(name);
        std::ofstream(test::u8(file), std::ios::binary) << ferro::platform::toCp932(text);
        return file;
    }
    // Decodes the report as little-endian UTF-16. A report that cannot be opened gives an empty
    // text, so a check that some phrase is absent proves something only beside a check that
    // another phrase is present.
    std::u16string reportText() const {
        std::ifstream in(test::u8(report_), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::u16string text;
        // Starts at byte 2, past the place of the byte order mark, and takes two bytes at a time,
        // low byte first: 42 30 becomes 0x3042, あ. The bytes go through unsigned char because a
        // negative char would be sign-extended and set the upper bits. A lone last byte is dropped
        // by the i + 1 test.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return text;
    }
    bool exists(const std::u16string& file) const { return std::ifstream(test::u8(file)).good(); }

    // Imports a list into the fixture's dictionary through runRequest, with counts that start at
    // zero. The success flag goes out through result only when the caller asks, so a test that
    // expects failure has to pass it.
    Counts append(const std::u16string& file, const std::u16string& source = u"", Listener* listener = nullptr,
                  bool* result = nullptr) {
        Counts c;
        bool ok = engine_.runRequest(
            [&] {
                // The last argument follows the source: 0 for a list that stands by itself, 1 when
                // the caller names the dictionary it was made from. The flag given to runRequest
                // is true for requests that change the dictionary and false for those that read
                // it.
                return engine_.appendWordsFromFile(path_, source, file, report_, 0, c.ok, c.failed, c.ignoreOk,
                                                   c.ignoreFailed, listener, source.empty() ? 0 : 1);
            },
            true);
        if (result) *result = ok;
        return c;
    }
    // Reads the whole dictionary back as "Hyoki/Reason" strings, in the order getWords gives them.
    // A word without a reason ends in a bare slash, as in 月/.
    std::vector<std::u16string> stored() {
        std::vector<DicWordRecord> out;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value; a
        // failed read is recorded and the words collected so far are returned.
        EXPECT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, nullptr, false); }, false));
        std::vector<std::u16string> words;
        for (const auto& w : out) words.push_back(w.Hyoki + u"/" + w.Reason);
        return words;
    }

    // Declared before the engine on purpose of lifetime: members are destroyed in reverse order,
    // so the engine goes first and the folder with its dictionary last.
    TempFolder folder_;
    std::u16string path_, report_;
    ZmProofDicUT engine_;
};

// Three lines can be registered and one cannot: the から line has an empty first field, the written
// form. The 花 line has 200 in its fourth field, which brings a warning but no failure. A plain
// import therefore counts 3 done and 1 failed.
constexpr std::u16string_view kFourWords =
    u"!!ZMPROOF_WORD1\r\n"
    u"雪\tゆき\t名詞\r\n"
    u"\tから\t名詞\r\n"
    u"花\tはな\t名詞\t200\t季語\r\n"
    u"月\tつき\t名詞\r\n";

TEST_F(WordListBatch, AnImportOntoAFullDiskCountsAndReportsNothingStored) {
    // The lines are handled, then the dictionary cannot be written: no line was stored, and the counts and the
    // report say so (the report had been written as though three lines were registered).
    const std::u16string file = list("words.txt", kFourWords);
    // Starts as true, so the false expected below must come from the call.
    bool ok = true;
    ferro::platform::injectWriteFailureForTesting(0, ENOSPC);
    const Counts counts = append(file, u"", nullptr, &ok);
    // The injected failure is withdrawn before the checks, because the second import in this test
    // has to be able to write, as do later tests in the same process.
    ferro::platform::injectWriteFailureForTesting(0, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(engine_.getLastError().first, 198u);
    // The three good lines move to the failed side when the save fails: 3 + 1 = 4, with nothing
    // left as registered.
    EXPECT_EQ(counts, (Counts{0, 4, 0, 0}));
    EXPECT_TRUE(stored().empty());
    const std::u16string report = reportText();
    EXPECT_NE(report.find(u"!!一括登録;未登録単語ファイル\r\n"), std::u16string::npos) << test::u8(report);
    EXPECT_NE(report.find(u"!!ディスクが一杯"), std::u16string::npos) << test::u8(report);
    EXPECT_NE(report.find(u"!!4 語登録できませんでした\r\n\r\n"), std::u16string::npos) << test::u8(report);
    // Neither the trailer for a list without failures nor a total of 1, which would count only the
    // から line, may appear beside the total of 4.
    EXPECT_EQ(report.find(u"未登録単語はありません"), std::u16string::npos);
    EXPECT_EQ(report.find(u"!!1 語登録"), std::u16string::npos);

    // With room again the same import stores its three words; the next request's counts are its own.
    EXPECT_EQ(append(file), (Counts{3, 1, 0, 0}));
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(WordListBatch, RegistersGoodLinesAndReportsTheOthersAsTheyStand) {
    std::u16string file = list("words.txt", kFourWords);
    EXPECT_EQ(append(file), (Counts{3, 1, 0, 0}));
    // The words come back by reading, つき, はな, ゆき, and not in the order of the list. 季語 shows that
    // the fifth field is still taken when the fourth is ignored.
    EXPECT_EQ(stored(), (std::vector<std::u16string>{u"月/", u"花/季語", u"雪/"}));
    std::u16string report = reportText();
    EXPECT_NE(report.find(u"!!一括登録;未登録単語ファイル\r\n!!単語ファイル;" + file), std::u16string::npos);
    // The failing line as read with the reason, the warned line with its warning, then the trailer.
    EXPECT_NE(report.find(u"\r\n\tから\t名詞\r\n!!表記文字列がありません。\r\n"), std::u16string::npos) << test::u8(report);
    // The warned line is quoted in the report although it was registered, so the report can hold
    // more lines than the failed count, which stays at 1 here.
    EXPECT_NE(report.find(u"花\tはな\t名詞\t200\t季語\r\n!!４番目のフィールドは無視しました。\r\n"), std::u16string::npos);
    EXPECT_NE(report.find(u"!!1 語登録できませんでした\r\n\r\n"), std::u16string::npos);
}

TEST_F(WordListBatch, AListMadeFromADictionaryReportsWordsBuiltFromTheRecords) {
    std::u16string file = list("words.txt", kFourWords);
    // The source is only a name in this test; no such file is created. Its presence switches the
    // last argument of the import to 1, and the name reappears in the report's heading.
    EXPECT_EQ(append(file, u"/old/other.dic"), (Counts{3, 1, 0, 0}));
    std::u16string report = reportText();
    EXPECT_NE(report.find(u"!!読み出し辞書;/old/other.dic\r\n"), std::u16string::npos);
    EXPECT_NE(report.find(u"\r\n\tから\t名詞\r\n!!表記文字列がありません。"), std::u16string::npos);
    EXPECT_NE(report.find(u"花\tはな\t名詞\t\t季語\r\n!!４番目"), std::u16string::npos);  // the record: no cost
}

TEST_F(WordListBatch, AnUnknownFileFailsBeforeAnyReport) {
    bool result = true;
    // The heading is not one the import knows, so the good word line under it is not registered
    // and the counts stay at zero.
    EXPECT_EQ(append(list("bad.txt", u"!!SOMETHING\r\n雪\tゆき\t名詞\r\n"), u"", nullptr, &result), (Counts{}));
    EXPECT_FALSE(result);
    EXPECT_EQ(engine_.getLastError(), std::make_pair(uint32_t{userdic::kWordListBadFormat}, uint32_t{7}));
    EXPECT_FALSE(exists(report_));
}

TEST_F(WordListBatch, InputMethodLinesOfOneWordRegisterOnce) {
    // The literal is split after \x7f because a hexadecimal escape takes in all the hex digits
    // that follow; joined, it would read \x7f7, a different character.
    std::u16string file = list("ime.txt",
                               u"!!DICUT17\r\n"
                               u"ぐぐる\tググる\t名詞\t検索する意\tx\t検索\r\n"
                               u"ぐぐる\tググる\t名詞\t\x7f" u"7;俗語\tx\r\n"
                               u"ぐぐる\tググる\t名詞\t別の理由\tx\r\n"
                               u"めも\tメモ\t名詞\t\tx\r\n");
    Counts c = append(file);
    // Three of the four lines share reading, written form and part of speech and become one word,
    // so the result is 2. The repeated lines are not counted as failures.
    EXPECT_EQ(c, (Counts{2, 0, 0, 0}));
    std::vector<DicWordRecord> out;
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, nullptr, false); }, false));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Hyoki, u"ググる");
    // The comment comes from the second ググる line, the part after "7;", so a repeated line can
    // still add to the word that the first one began.
    EXPECT_EQ(out[0].Comment, u"俗語");
}

TEST_F(WordListBatch, IgnoreKeysCountApartAndEndWithTheirTrailer) {
    std::u16string file = folder_.file("keys.txt");
    {
        ProofElementKeyImpl key;
        key.functionName = u"Kanadukai";
        key.textKey = u"行なう";
        userdic::ZmProofDicUTFileTesmoV2Writer writer;
        ASSERT_TRUE(writer.open(file, false));
        ASSERT_TRUE(writer.writeIgnoreListHeader(path_, u"", u""));
        ASSERT_TRUE(writer.writeIgnoreKeyLine(key));
        // The list is closed before the import opens the same path, so what the writer wrote is on
        // disk by then.
        writer.close();
    }
    // The key is counted in the third place; the word counts stay at zero for a list of keys.
    EXPECT_EQ(append(file), (Counts{0, 0, 1, 0}));
    EXPECT_NE(reportText().find(u"!!未登録指摘対象外単語はありません\r\n"), std::u16string::npos);

    Counts c;
    ASSERT_TRUE(engine_.runRequest(
        [&] { return engine_.deleteWordsFromFile(path_, file, report_, 0, c.ok, c.failed, c.ignoreOk, c.ignoreFailed, nullptr); },
        true));
    // The list that added the key also removes it: deletion reads the same file format and counts
    // the key in the same place, and the dictionary is left without keys.
    EXPECT_EQ(c, (Counts{0, 0, 1, 0}));
    std::vector<ProofElementKeyImpl> keys;
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getIgnoreKeys(keys, nullptr); }, false));
    EXPECT_TRUE(keys.empty());
}

TEST_F(WordListBatch, DeletionAndEditingFromAList) {
    append(list("words.txt", kFourWords));
    Counts c;
    std::u16string removal = list("remove.txt", u"!!ZMPROOF_WORD1\r\n雪\tゆき\t名詞\r\n風\tかぜ\t名詞\r\n");
    ASSERT_TRUE(engine_.runRequest(
        [&] { return engine_.deleteWordsFromFile(path_, removal, report_, 0, c.ok, c.failed, c.ignoreOk, c.ignoreFailed, nullptr); },
        true));
    // 雪 is found and removed. 風 was not registered, and deleting an absent word counts as a
    // failure that the report explains.
    EXPECT_EQ(c, (Counts{1, 1, 0, 0}));
    EXPECT_NE(reportText().find(u"風\tかぜ\t名詞\r\n!!辞書にない語が指定されました。"), std::u16string::npos);

    // An edit replaces the stored content; a line whose candidate is refused leaves the old entry.
    std::u16string edits = list("edit.txt", u"!!ZMPROOF_WORD1\r\n"
                                            u"花\tはな\t名詞\t\t春の季語\r\n"
                                            u"月\tつき\t名詞\t\t" + std::u16string(201, u'長') + u"\r\n"
                                            u"星\tほし\t名詞\t\t理由\r\n");
    // The variable still holds 1/1 from the deletion, so it is cleared to give the edit the same
    // zero start that append gives.
    c = {};
    ASSERT_TRUE(engine_.runRequest(
        [&] { return engine_.editWordsFromFile(path_, edits, report_, 0, c.ok, c.failed, nullptr); }, true));
    // 花 is changed. 月 is refused because of its reason of 201 characters, and 星 fails because it
    // is not in the dictionary: an edit does not add words. That makes 1 done and 2 failed.
    EXPECT_EQ(c, (Counts{1, 2, 0, 0})) << test::u8(reportText());
    EXPECT_EQ(stored(), (std::vector<std::u16string>{u"月/", u"花/春の季語"}));

    // An ignore-key list cannot edit: refused before any report.
    std::u16string keys = list("keys.txt", u"!!ZMPROOF_IGNORE1\r\n");
    // A separate path is needed, since report_ already exists from the requests above and could
    // not show that the refused edit wrote nothing.
    std::u16string otherReport = folder_.file("edit-report.txt");
    EXPECT_FALSE(engine_.runRequest(
        [&] { return engine_.editWordsFromFile(path_, keys, otherReport, 0, c.ok, c.failed, nullptr); }, true));
    EXPECT_EQ(engine_.getLastError(), std::make_pair(uint32_t{131}, uint32_t{7}));
    EXPECT_FALSE(exists(otherReport));
}

TEST_F(WordListBatch, ProgressAndCancellation) {
    std::u16string file = list("words.txt", kFourWords);
    Listener listener;
    append(file, u"", &listener);
    EXPECT_EQ(listener.calls.front(), std::make_pair(0, 0));
    EXPECT_EQ(listener.calls.back(), std::make_pair(2, 100));
    EXPECT_EQ(listener.calls.size(), 6u);  // started, four lines, finished

    // Stopped after the first line: that word stays, the status is 3 and no error is left.
    std::u16string other = list("more.txt", u"!!ZMPROOF_WORD1\r\n空\tそら\t名詞\r\n海\tうみ\t名詞\r\n");
    Listener stopper;
    // Call 1 is the start and call 2 comes after the first line, so refusing call 2 leaves 空
    // registered and 海 untouched.
    stopper.stopAt = 2;
    bool result = false;
    EXPECT_EQ(append(other, u"", &stopper, &result), (Counts{1, 0, 0, 0}));
    // Cancellation counts as success. The flag was set to false beforehand, so the true must come
    // from the request.
    EXPECT_TRUE(result);
    EXPECT_EQ(stopper.calls.back().first, 3);
    EXPECT_EQ(engine_.getLastError().first, 0u);
    // Resets the cancelled state before the next requests on the same engine.
    engine_.clearCancel();
    // Three words from the first import and 空 from the cancelled one.
    EXPECT_EQ(stored().size(), 4u);

    // A list with no data line: started, finished, and a report with the trailer of no failures.
    Listener empty;
    EXPECT_EQ(append(list("empty.txt", u"!!ZMPROOF_WORD1\r\n"), u"", &empty), (Counts{}));
    EXPECT_EQ(empty.calls, (std::vector<std::pair<int, int>>{{0, 0}, {2, 100}}));
    EXPECT_NE(reportText().find(u"!!未登録単語はありません\r\n"), std::u16string::npos);
}

TEST_F(WordListBatch, ExportedListsRegisterIntoAnotherDictionary) {
    // The first word fills the optional fields, a cost with level (-5/L2), reason, comment and a
    // candidate with its own note, so that the round trip below has something to lose. The
    // readings あ, あい and い give the range export a boundary to test.
    append(list("words.txt", u"!!ZMPROOF_WORD1\r\n"
                             u"あ\tあ\t名詞\t-5/L2\t理由\t注記\t亜\t\t\t\t\t候補注\r\n"
                             u"あい\tあい\t名詞\r\n"
                             u"い\tい\t名詞\r\n"));
    ProofElementKeyImpl key;
    key.functionName = u"Kanadukai";
    key.textKey = u"いう";
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.appendIgnoreKey(key); }, true));

    // Exports the fixture's dictionary to two fixed files, which each call uses again. Kind 2
    // writes words and keys, kind 1 keys alone, and kind 0 is used for the range of words. Empty
    // bounds leave the range open. leftOut starts at -1, so the 0 checked below must have been set
    // by the export.
    auto exportTo = [&](uint16_t kind, const std::u16string& start, const std::u16string& end, int32_t& words,
                        int32_t& keys, Listener* listener = nullptr) {
        int32_t leftOut = -1;
        const bool ok = engine_.runRequest(
            [&] {
                return engine_.exportText(path_, folder_.file("out-words.txt"), folder_.file("out-keys.txt"), kind,
                                          0, 0, start, end, words, keys, leftOut, listener);
            },
            false);
        EXPECT_EQ(leftOut, 0);  // UTF-16 holds every entry
        return ok;
    };
    int32_t words = 0, keys = 0;
    ASSERT_TRUE(exportTo(2, u"", u"", words, keys));
    EXPECT_EQ(words, 3);
    EXPECT_EQ(keys, 1);

    // A second dictionary takes both lists back: the same words with their cost, level and candidates.
    std::vector<DicWordRecord> before;
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", before, nullptr, false); }, false));
    const std::u16string other = folder_.file("other.dic");
    ZmProofDicUT second;
    ASSERT_TRUE(second.initMorph());
    ASSERT_TRUE(second.createDic(other, u"別辞書", u"", u"", u"USER"));
    ASSERT_TRUE(second.termEdit());
    ASSERT_TRUE(second.setDicPath(kUserDicId, other));
    Counts c;
    ASSERT_TRUE(second.runRequest(
        [&] {
            // The && runs the key list only after the word list has succeeded, and a failure of
            // either makes the whole request fail. The shared counts are not checked; the
            // comparison of the stored entries below is the proof.
            return second.appendWordsFromFile(other, path_, folder_.file("out-words.txt"), u"", 0, c.ok, c.failed,
                                              c.ignoreOk, c.ignoreFailed, nullptr, 1) &&
                   second.appendWordsFromFile(other, path_, folder_.file("out-keys.txt"), u"", 0, c.ok, c.failed,
                                              c.ignoreOk, c.ignoreFailed, nullptr, 1);
        },
        true));
    std::vector<DicWordRecord> after;
    std::vector<ProofElementKeyImpl> keysAfter;
    ASSERT_TRUE(second.runRequest([&] { return second.getWords(u"", after, nullptr, false); }, false));
    ASSERT_TRUE(second.runRequest([&] { return second.getIgnoreKeys(keysAfter, nullptr); }, false));
    // Compares the whole records and their order, not only the written forms.
    EXPECT_EQ(after, before);
    ASSERT_EQ(keysAfter.size(), 1u);
    // The serialised bytes are compared, so a difference in a part of the key that this test does
    // not set would show as well.
    EXPECT_EQ(keysAfter[0].toBytes(), key.toBytes());

    // A range ending at あ stops before あい; kind 1 writes the ignore keys alone.
    ASSERT_TRUE(exportTo(0, u"", u"あ", words, keys));
    EXPECT_EQ(words, 1);
    // The earlier exports left this file behind; without the removal the check that kind 1 does
    // not create it would fail.
    std::filesystem::remove(test::u8(folder_.file("out-words.txt")));
    ASSERT_TRUE(exportTo(1, u"", u"", words, keys));
    // The variable held 1 from the range export, so the 0 shows that the count is set again even
    // when no words are exported.
    EXPECT_EQ(words, 0);
    EXPECT_EQ(keys, 1);
    EXPECT_FALSE(exists(folder_.file("out-words.txt")));

    // Cancelled at the first entry: at most one line, status 3, no error.
    Listener stopper;
    stopper.stopAt = 2;
    ASSERT_TRUE(exportTo(2, u"", u"", words, keys, &stopper));
    EXPECT_LE(words + keys, 1);
    EXPECT_EQ(stopper.calls.back().first, 3);
    EXPECT_EQ(engine_.getLastError().first, 0u);
}

TEST_F(WordListBatch, AnExportInCp932LeavesOutWhatItCannotHoldAndCountsIt) {
    // 𠮷 lies outside the basic plane, takes a surrogate pair in UTF-16 and has no CP932 code,
    // while 吉 has one. The two words share reading and part of speech, so the written form alone
    // decides which is exported.
    for (const char16_t* hyoki : {u"𠮷野家", u"吉野家"}) {
        DicWordRecord word;
        word.Hyoki = hyoki;
        word.Yomi = u"よしのや";
        word.Part = u"名詞";
        ASSERT_TRUE(engine_.runRequest([&] { return engine_.appendWord(word); }, true));
    }
    ProofElementKeyImpl key;
    key.functionName = u"Kanadukai";
    key.textKey = u"𠮷田";
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.appendIgnoreKey(key); }, true));
    // Both modes must give the same counts and CP932 bytes. The counts start at -1, so each has to
    // be set by the export, the zero for keys included.
    for (const uint16_t codeMode : {uint16_t{1}, uint16_t{2}}) {
        int32_t words = -1, keys = -1, leftOut = -1;
        ASSERT_TRUE(engine_.runRequest(
            [&] {
                return engine_.exportText(path_, folder_.file("cp932-words.txt"), folder_.file("cp932-keys.txt"), 2,
                                          0, codeMode, u"", u"", words, keys, leftOut, nullptr);
            },
            false));
        EXPECT_EQ(words, 1);
        EXPECT_EQ(keys, 0);
        EXPECT_EQ(leftOut, 2);  // 𠮷野家 and the key 𠮷田
        std::ifstream in(test::u8(folder_.file("cp932-words.txt")), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // A question mark would be the trace of a replaced character. The byte search is reliable
        // because the second byte of a CP932 double-byte character starts at 0x40, above the 0x3F
        // of "?".
        EXPECT_EQ(bytes.find("?"), std::string::npos);
        EXPECT_NE(bytes.find(ferro::platform::toCp932(u"吉野家")), std::string::npos);
    }
}

TEST_F(WordListBatch, InputMethodDictionaryMergedThenRegistered) {
    const std::u16string dictionary = folder_.file("ime.txt");
    auto writeDictionary = [&](const std::string& text) { std::ofstream(test::u8(dictionary), std::ios::binary) << text; };
    // Five word lines, of which two are usable: ググる and 七つ. The others have class 0, class 99 or
    // an empty written form. 七つ carries seven candidates, more than a word keeps.
    writeDictionary(
        "!!SARVEL-DIC\t15\n"
        "# words of a user\n"
        "ぐぐる\tググる\t11\t検索する意\n"
        "ななつ\t七つ\t1\t\t一\t二\t三\t四\t五\t六\t七\n"
        "なし\t品詞なし\t0\n"
        "ふめい\t不明\t99\n"
        "から\t\t1\n");
    const std::u16string temporary = folder_.file("merge.txt");
    // Merge and import are reported as phases 1 and 2 of one job to the same listener, so the
    // finished status must come only from the second phase. The mode has to be set again before
    // each phase.
    engine_.setProgressMode(1, 2);
    Listener listener;
    ASSERT_TRUE(engine_.mergeNuvikDic(temporary, dictionary, false, &listener)) << engine_.getLastError().first;
    EXPECT_EQ(listener.calls.front(), std::make_pair(0, 0));
    EXPECT_NE(listener.calls.back().first, 2);  // phase 1 of 2 ends without the final status
    engine_.setProgressMode(2, 2);
    Counts c;
    ASSERT_TRUE(engine_.runRequest(
        [&] {
            return engine_.appendWordsFromFile(path_, dictionary, temporary, report_, 0, c.ok, c.failed, c.ignoreOk,
                                               c.ignoreFailed, &listener, 1);
        },
        true));
    // The three unusable lines appear neither as done nor as failed: the import counts only ググる
    // and 七つ.
    EXPECT_EQ(c, (Counts{2, 0, 0, 0}));
    EXPECT_EQ(listener.calls.back(), std::make_pair(2, 100));
    std::vector<DicWordRecord> out;
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, nullptr, false); }, false));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Hyoki, u"ググる");
    // Class 11 of the input-method dictionary has become the part of speech カ行五段 by the time the
    // word is stored.
    EXPECT_EQ(out[0].Part, u"カ行五段");
    EXPECT_EQ(out[0].Reason, u"");  // comments not imported
    // Five of the seven candidates in the dictionary line are kept, and the surplus does not make
    // the word fail.
    EXPECT_EQ(out[1].candidates.size(), 5u);

    // With comments imported the comment becomes the reason.
    engine_.setProgressMode(0, 0);
    ASSERT_TRUE(engine_.mergeNuvikDic(temporary, dictionary, true, nullptr));
    std::ifstream in(test::u8(temporary), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::u16string reason = u"検索する意";
    // The reason is searched for as the raw bytes of its char16_t units, two for each, because the
    // merged list is UTF-16. This matches on a little-endian machine.
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(reason.data()), reason.size() * 2)),
              std::string::npos);

    // A dictionary of an older version, or none at all.
    writeDictionary("!!SARVEL-DIC\t14\nぐぐる\tググる\t11\n");
    EXPECT_FALSE(engine_.mergeNuvikDic(temporary, dictionary, false, nullptr));
    EXPECT_EQ(engine_.getLastError(), std::make_pair(uint32_t{207}, uint32_t{0}));
    EXPECT_FALSE(engine_.mergeNuvikDic(temporary, folder_.file("absent.txt"), false, nullptr));
    EXPECT_EQ(engine_.getLastError().first, 205u);
    // A malformed word line stops the listing with the format error.
    writeDictionary("!!SARVEL-DIC\t15\nぐぐる\tググる\n");
    EXPECT_FALSE(engine_.mergeNuvikDic(temporary, dictionary, false, nullptr));
    EXPECT_EQ(engine_.getLastError().first, 208u);
}

TEST_F(WordListBatch, OlderDictionaryConvertedThenRegistered) {
    const std::u16string older = folder_.file("older.dic");
    std::ofstream(test::u8(older), std::ios::binary) << "!!POMEK-DIC\t1\n"
                                                        "雪\tゆき\t名詞\t雪片\n"
                                                        "走る\tはしる\tラ行五段\n";
    const std::u16string temporary = folder_.file("older-words.txt");
    ZmProofDicUTPomekUtil util;
    // As in the merge test, the conversion is phase 1 of 2, but the mode is set on the converter
    // object, not on the engine; the engine gets its own phase 2 before the import.
    util.setMode(1, 2);
    Listener listener;
    EXPECT_EQ(util.readDic(older, temporary, &listener), 0);
    EXPECT_EQ(listener.calls.front(), std::make_pair(0, 0));
    // The first of two phases covers only the first half of the scale, so no notification may pass
    // 50.
    for (const auto& [status, percent] : listener.calls) EXPECT_LE(percent, 50);
    Counts c;
    engine_.setProgressMode(2, 2);
    ASSERT_TRUE(engine_.runRequest(
        [&] {
            return engine_.appendWordsFromFile(path_, older, temporary, report_, 0, c.ok, c.failed, c.ignoreOk,
                                               c.ignoreFailed, nullptr, 1);
        },
        true));
    EXPECT_EQ(c, (Counts{2, 0, 0, 0}));

    // Refusals before the converter runs, and a file that is no older dictionary.
    EXPECT_EQ(util.readDic(older, older, nullptr), 215);
    EXPECT_EQ(util.readDic(older, u"", nullptr), 213);
    EXPECT_EQ(util.readDic(older, u"/" + std::u16string(255, u'a'), nullptr), 214);
    EXPECT_EQ(util.readDic(folder_.file("user.dic"), temporary, nullptr), 166);

    // Stopped by the listener: the result is 0 and the final status 3.
    util.setMode(0, 0);
    Listener stopper;
    stopper.stopAt = 2;
    // As with the engine's requests, a stop by the listener is not an error: the result is the
    // same 0 as for a full conversion, and only the last status tells them apart.
    EXPECT_EQ(util.readDic(older, temporary, &stopper), 0);
    EXPECT_EQ(stopper.calls.back().first, 3);
}

}  // namespace
}  // namespace zmprf
