// The analyser's editing calls for user dictionaries, and user words that conjugate reaching MeCab.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "analyser_fixture.h"
#include "outside/morvane/dic_file.h"
#include "outside/morvane/mecab_user_dic.h"

namespace morvane {
namespace {

using testing::analyse;
using testing::dump;
using testing::tempPath;

// An empty braced second argument becomes the end-of-stream iterator, so the whole file is read. A
// file that can't be opened gives an empty vector instead of an error.
std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Builds the word that the editing calls take as their argument, from spelling, reading and
// part-of-speech code. A cost of 0 means that none is set, so a test can't ask for an explicit
// cost of 0 through this helper.
CMorphWord key(const std::u16string& hyoki, const std::u16string& yomi, int code, uint16_t cost = 0) {
    CMorphWord w;
    w.SetKeyHyoki(hyoki.c_str(), static_cast<int>(hyoki.size()));
    w.SetKeyYomi(yomi.c_str(), static_cast<int>(yomi.size()));
    w.SetKeyHinCode(code);
    // The cost travels in the pointer argument itself, as an integer cast to void*, not as the
    // address of a variable.
    if (cost) w.lFuncExtra(kFuncSetCost, reinterpret_cast<void*>(static_cast<uintptr_t>(cost)));
    return w;
}

class UserEdit : public ::testing::Test {
protected:
    // Leaves each test with an attached, empty user dictionary and no edit started. The
    // application data has to be staged before bUTCreateDic, which takes no argument for it. A
    // failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        // The counter gives every test in the process a file of its own, so none of them meets a
        // dictionary that an earlier one wrote.
        path_ = tempPath("edit-" + std::to_string(++counter_) + ".dic");
        analyser_.bInit(7, 2);
        ASSERT_TRUE(analyser_.bUTInit(1));
        const uint8_t block[] = {1, 2, 3};
        AppDataBlock staged{block, sizeof block};
        ASSERT_EQ(analyser_.lFuncExtra(kFuncStageAppData, &staged), 0);
        const std::u16string title = u"テスト辞書";
        ASSERT_TRUE(analyser_.bUTCreateDic(p().c_str(), 0, title.c_str(), static_cast<int>(title.size())));
        ASSERT_TRUE(analyser_.bAppendDic(p().c_str(), 0));
        EXPECT_NE(analyser_.lFuncExtra(kFuncCheckAppData, &staged), 0);
        EXPECT_EQ(analyser_.lFuncExtra(kFuncCheckDic, nullptr), 1);
    }
    std::u16string p() const { return utf8ToUtf16(path_); }
    // Detaches the dictionary and attaches the file again. The add-info test does this after
    // bUTEditEnd has written the file, then calls bUTInit and bUTEditStart for the next edit.
    void reattach() {
        analyser_.bClearDic();
        ASSERT_TRUE(analyser_.bAppendDic(p().c_str(), 0));
    }
    // Needs an edit already started with bUTEditStart. A failed ASSERT returns from this helper
    // alone, so the calling test runs on, though it is marked as failed.
    void add(const std::u16string& hyoki, const std::u16string& yomi, int code, uint16_t cost = 0) {
        CMorphWordSet set;
        ASSERT_TRUE(analyser_.bUTAppendWord(key(hyoki, yomi, code, cost), set, 1, 2));
    }
    // Collects a walk as "spelling:code" strings, such as "ググ:711". bUTGetStart finds the first
    // entry and bUTGetNext moves on from it until one of them returns false; an empty dictionary
    // therefore gives an empty vector. The spelling is the stored stem, not the word as it was
    // added.
    std::vector<std::u16string> walk(const std::u16string& from, int mode) {
        std::vector<std::u16string> out;
        CMorphWord w;
        for (bool ok = analyser_.bUTGetStart(from.c_str(), static_cast<int>(from.size()), w, mode); ok;
             ok = analyser_.bUTGetNext(w)) {
            char16_t buf[256];
            w.nGetHyoki(buf, 256);
            out.push_back(std::u16string(buf) + u":" + utf8ToUtf16(std::to_string(w.nGetHinCode())));
        }
        return out;
    }

    static inline int counter_ = 0;
    std::string path_;
    CMorph analyser_;
};

// Follows four words from the append call through the walk into the written file. Three of them
// conjugate and lose their ending on the way in; 完壁 is stored whole.
TEST_F(UserEdit, WordsAreStoredByStemInKeyOrderAndWrittenAtTheEndOfTheEdit) {
    ASSERT_TRUE(analyser_.bUTEditStart());
    add(u"ググる", u"ぐぐる", 711);  // ラ行五段: stored as its stem, reading in katakana
    add(u"完壁", u"カンペキ", 1, 5);
    add(u"愛でる", u"メデル", 147);  // one-step with an e-column stem: the lower one-step code
    CMorphWordSet set;
    ASSERT_TRUE(analyser_.bUTAppendWord(key(u"行う", u"オコナウ", 695), set, 1, 2));
    // The set hands back the word as it was stored: 行う with オコナウ comes back as 行 with オコナ, the
    // ending gone from both texts.
    ASSERT_EQ(set.nGetWordCnt(), 1);
    CMorphWord stored;
    set.bGetWord(0, stored);
    char16_t buf[256];
    stored.nGetHyoki(buf, 256);
    EXPECT_EQ(std::u16string(buf), u"行");
    stored.nGetYomi(buf, 256);
    EXPECT_EQ(std::u16string(buf), u"オコナ");

    // The order is that of the UTF-16 units: グ U+30B0, 完 U+5B8C, 愛 U+611B, 行 U+884C.
    EXPECT_EQ(walk(u"", 1), (std::vector<std::u16string>{u"ググ:711", u"完壁:1", u"愛で:149", u"行:695"}));
    // The start text needn't be an entry itself: 完 begins the walk at 完壁, and mode 1 then runs on
    // to the end of the dictionary. Mode 3 with 完壁 stops after that one entry.
    EXPECT_EQ(walk(u"完", 1), (std::vector<std::u16string>{u"完壁:1", u"愛で:149", u"行:695"}));
    EXPECT_EQ(walk(u"完壁", 3), (std::vector<std::u16string>{u"完壁:1"}));
    int32_t count = 0;
    analyser_.lFuncExtra(kFuncEntryCount, &count);
    EXPECT_EQ(count, 4);

    // Read while the edit is still open, to show that the bytes on disk differ once the edit has
    // been ended.
    const auto before = fileBytes(path_);
    ASSERT_TRUE(analyser_.bUTEditEnd());
    ASSERT_TRUE(analyser_.bUTTerm());
    EXPECT_NE(fileBytes(path_), before);
    auto dic = DicFile::open(path_);
    ASSERT_EQ(dic->entryCount(), 4u);
    EXPECT_EQ(dic->entry(1).hyoki, u"完壁");
    EXPECT_EQ(dic->entry(1).cost, 5);  // the cost is stored as given
    EXPECT_EQ(dic->comment(), u"テスト辞書");
    // These are the three bytes that SetUp staged before creating the file; they must outlast an
    // edit that rewrites it.
    EXPECT_EQ(std::vector<uint8_t>(dic->appData().begin(), dic->appData().end()), (std::vector<uint8_t>{1, 2, 3}));
}

// The first edit is ended properly and gives the bytes to compare with. The second adds one word
// and deletes another, and both calls succeed, yet bUTTerm without bUTEditEnd must drop the two
// changes and leave the file identical byte for byte.
TEST_F(UserEdit, AnEditEndedWithoutItsEndLeavesTheFileAsItWas) {
    ASSERT_TRUE(analyser_.bUTEditStart());
    add(u"完壁", u"カンペキ", 1);
    ASSERT_TRUE(analyser_.bUTEditEnd());
    const auto written = fileBytes(path_);
    ASSERT_TRUE(analyser_.bUTInit(1));
    ASSERT_TRUE(analyser_.bUTEditStart());
    add(u"別の語", u"ベツノゴ", 1);
    CMorphWordSet set;
    EXPECT_TRUE(analyser_.bUTDeleteWord(key(u"完壁", u"カンペキ", 1), set, 1, 2));
    ASSERT_TRUE(analyser_.bUTTerm());  // the request failed: no bUTEditEnd
    EXPECT_EQ(fileBytes(path_), written);
}

// Each case breaks one rule and keeps to the others, so the error code shows which check refused
// it. An empty reading breaks none: other tests store words without one.
TEST_F(UserEdit, TextsAreCheckedBeforeAnythingIsStored) {
    ASSERT_TRUE(analyser_.bUTEditStart());
    struct Case {
        std::u16string hyoki, yomi;
        int code;
        int error;
    } cases[] = {
        {u"", u"", 1, kErrorHyokiLength},
        {std::u16string(101, u'あ'), u"", 1, kErrorHyokiLength},
        {u"改\n行", u"", 1, kErrorHyokiText},
        {u"孤立\xD800", u"", 1, kErrorHyokiText},
        {u"語", std::u16string(101, u'ア'), 1, kErrorYomiLength},
        {u"語", u"ゴx", 1, kErrorYomiText},
        {u"語", u"ゴ", 837, kErrorPosCode},
    };
    // A refusal arrives as a CMorphException, not as a false return, so reaching the line after
    // the call is itself the failure.
    for (const auto& c : cases) {
        CMorphWordSet set;
        try {
            analyser_.bUTAppendWord(key(c.hyoki, c.yomi, c.code), set, 1, 2);
            ADD_FAILURE() << "accepted " << utf16ToUtf8(c.hyoki);
        } catch (const CMorphException& e) {
            EXPECT_EQ(e.nGetErrorCode(), c.error) << utf16ToUtf8(c.hyoki);
        }
    }
    // The checking form takes any length and refuses only the characters.
    CMorphWordSet set;
    // The third argument is 0 here, where the storing calls pass 1. 200 characters pass although
    // 101 were refused above, while the control character in the next call still throws.
    EXPECT_TRUE(analyser_.bUTAppendWord(key(std::u16string(200, u'理'), u"", 1), set, 0, 2));
    EXPECT_THROW(analyser_.bUTAppendWord(key(u"理\x01由", u"", 1), set, 0, 2), CMorphException);
    // Neither the refused words nor the one that was merely checked may have left an entry behind.
    EXPECT_EQ(walk(u"", 1), std::vector<std::u16string>{});
}

// The walk stands on あ when both あ and the entry after it, い, are deleted. The next step must then
// land on う, so the position has to survive the loss of its own entry and skip the deleted
// neighbour.
TEST_F(UserEdit, AWalkPassesOverEntriesDeletedDuringIt) {
    ASSERT_TRUE(analyser_.bUTEditStart());
    for (const char16_t* w : {u"あ", u"い", u"う", u"え"}) add(w, u"", 1);
    CMorphWord w;
    ASSERT_TRUE(analyser_.bUTGetStart(u"", 0, w, 1));
    CMorphWordSet set;
    ASSERT_TRUE(analyser_.bUTDeleteWord(key(u"い", u"", 1), set, 1, 2));
    ASSERT_TRUE(analyser_.bUTDeleteWord(w, set, 1, 2));  // the entry the walk stands on
    ASSERT_TRUE(analyser_.bUTGetNext(w));
    char16_t buf[8];
    w.nGetHyoki(buf, 8);
    EXPECT_EQ(std::u16string(buf), u"う");
    // い is already gone, and deleting an absent word is reported by a false return, not by an
    // exception.
    EXPECT_FALSE(analyser_.bUTDeleteWord(key(u"い", u"", 1), set, 1, 2));
}

// Three blocks numbered 5 with the data 1, 2 and 2 are first written as three separate records.
// The reorganisation joins them into one record with the items {1} and {2}, dropping the repeated
// 2.
TEST_F(UserEdit, AddInfoBlocksAreAddedRemovedAndMergedByTheReorganisation) {
    ASSERT_TRUE(analyser_.bUTEditStart());
    add(u"猫", u"", 211);
    CMorphWord entry = key(u"猫", u"", 211);
    for (uint8_t b : {1, 2, 2}) {
        CMorphAddInfo info;
        info.SetInfoNo(5);
        info.bAppendData(&b, 1);
        ASSERT_TRUE(analyser_.bUTAppendAddInfo(entry, info));
    }
    ASSERT_TRUE(analyser_.bUTEditEnd());
    EXPECT_EQ(DicFile::open(path_)->entry(0).addInfo.size(), 3u);

    reattach();
    ASSERT_TRUE(analyser_.bUTInit(1));
    ASSERT_TRUE(analyser_.bUTEditStart());
    ASSERT_TRUE(analyser_.bUTGabbageCollectionStart(p().c_str(), 0));
    // Starts at 0 so that the loop makes at least one step; each call reports its progress here.
    // The ASSERT inside the loop leaves the test when a step fails, so a failure can't keep it
    // spinning.
    uint16_t percentage = 0;
    while (percentage < 100) ASSERT_TRUE(analyser_.bUTGabbageCollectionExec(&percentage));
    ASSERT_TRUE(analyser_.bUTGabbageCollectionEnd());
    ASSERT_TRUE(analyser_.bUTEditEnd());
    auto e = DicFile::open(path_)->entry(0);
    ASSERT_EQ(e.addInfo.size(), 1u);
    EXPECT_EQ(e.addInfo[0].items, (std::vector<std::vector<uint8_t>>{{1}, {2}}));

    reattach();
    ASSERT_TRUE(analyser_.bUTInit(1));
    ASSERT_TRUE(analyser_.bUTEditStart());
    // Carries a number but no data, and deleting by it removes the merged block with both its
    // items.
    CMorphAddInfo five;
    five.SetInfoNo(5);
    ASSERT_TRUE(analyser_.bUTDeleteAddInfo(entry, five));
    ASSERT_TRUE(analyser_.bUTEditEnd());
    EXPECT_TRUE(DicFile::open(path_)->entry(0).addInfo.empty());
}

// Works on the file by its path, without an edit being started. Reading the eight bytes back from
// the header shows that they were written; the equal checks then show that the content check
// doesn't depend on them.
TEST_F(UserEdit, ProtectionBytesAreRewrittenAndTheContentCheckIgnoresThem) {
    uint32_t before = 0, after = 0;
    ASSERT_TRUE(analyser_.bUTGetContentCheck(p().c_str(), 0, &before));
    const uint8_t field[8] = {1, 2, 3, 4, 5, 6, 7, 1};
    ASSERT_TRUE(analyser_.bUTSetProtection(p().c_str(), 0, field));
    CMorphDicHeader header;
    ASSERT_TRUE(analyser_.GetDicHeader(p().c_str(), 0, header));
    uint8_t read[8] = {};
    header.nGetPassword(read, 8);
    EXPECT_EQ(std::memcmp(read, field, 8), 0);
    ASSERT_TRUE(analyser_.bUTGetContentCheck(p().c_str(), 0, &after));
    EXPECT_EQ(before, after);
}

TEST(MecabUserDictionary, ConjugatingUserWordsAreAnalysedWithTheirEndings) {
    const std::string path = tempPath("verbs.dic");
    DicContents c;
    c.kind = kDicKindUser;
    // The texts are taken by value because storedForm changes them in place: ググる with ググル becomes
    // ググ with ググ, and the record is filled after that.
    auto word = [](std::u16string hyoki, std::u16string yomi, int code) {
        WordRecord w;
        storedForm(code, hyoki, yomi);
        w.hyoki = hyoki;
        w.yomi = yomi;
        w.code = code;
        return w;
    };
    c.entries = {word(u"ググる", u"ググル", 711), word(u"ディスる", u"ディスル", 711), word(u"エモい", u"エモイ", 190),
                 word(u"バズる", u"バズル", 711)};
    DicFile::write(path, c);

    CMorph analyser;
    analyser.bInit(7, 2);
    analyser.bAnalyzeInit(0, 1);
    // The analysis without the dictionary, used twice: the result must differ from it while the
    // dictionary is attached and match it again after bClearDic.
    const std::string none = dump(analyse(analyser, u"昨日はググらなかったがエモかった。"));
    const std::u16string p = utf8ToUtf16(path);
    ASSERT_TRUE(analyser.bAppendDic(p.c_str(), 0));
    const auto morphs = analyse(analyser, u"昨日はググらなかったがエモかった。");
    // The stem is a morpheme of its own and the ending ら follows it, so the user word must have
    // reached MeCab as a conjugating verb and not as a fixed string.
    EXPECT_NE(dump(morphs).find("ググ:711 ら:"), std::string::npos) << dump(morphs);
    EXPECT_NE(dump(morphs).find("エモ:190 かっ:278"), std::string::npos) << dump(morphs);
    EXPECT_NE(none, dump(morphs));
    for (const auto& m : morphs) {
        if (m.surface == u"ググ" || m.surface == u"エモ") {
            // Index 0 is the only attached dictionary, which shows that the stems come from it.
            EXPECT_EQ(m.dicIndex, 0) << utf16ToUtf8(m.surface);
        }
        if (m.surface == u"ググ") {
            EXPECT_EQ(m.reading, u"ググ");
        }
    }
    EXPECT_NE(dump(analyse(analyser, u"ディスります。")).find("ディス:711 り:"), std::string::npos)
        << dump(analyse(analyser, u"ディスります。"));
    // Without the dictionary the analyser forgets the words again.
    analyser.bClearDic();
    EXPECT_EQ(dump(analyse(analyser, u"昨日はググらなかったがエモかった。")), none);
}

// Each case names a fragment that must occur in the dump. Where it ends in a colon, as in "か:",
// the code of the ending is left open. ミスれる goes in with 147 and is expected back with 149.
TEST(MecabUserDictionary, EveryConjugationTypeWithAModelWord) {
    struct Case {
        std::u16string hyoki, yomi;
        int code;
        std::u16string sentence;
        std::string expected;
    } cases[] = {
        {u"ポチる", u"ポチル", 711, u"ポチった。", "ポチ:711 っ:834"},
        {u"ガチャく", u"ガチャク", 697, u"ガチャかない。", "ガチャ:697 か:"},
        {u"モフぐ", u"モフグ", 699, u"モフいだ。", "モフ:699 い:"},
        {u"ジモす", u"ジモス", 701, u"ジモさない。", "ジモ:701 さ:"},
        {u"テクつ", u"テクツ", 703, u"テクって", "テク:703 っ:834"},
        {u"ピコぬ", u"ピコヌ", 705, u"ピコんだ。", "ピコ:705 ん:833"},
        {u"ゲボぶ", u"ゲボブ", 707, u"ゲボばない。", "ゲボ:707 ば:"},
        {u"ノマむ", u"ノマム", 709, u"ノマみます。", "ノマ:709 み:"},
        {u"メモう", u"メモウ", 695, u"メモった。", "メモ:695 っ:834"},
        {u"ミスれる", u"ミスレル", 147, u"ミスれない。", "ミスれ:149"},
        {u"スルーする", u"スルースル", 164, u"スルーすれば", "スルー:164 すれ:"},
        {u"エモい", u"エモイ", 190, u"エモくない。", "エモ:190 く:277"},
        {u"ヤバしい", u"ヤバシイ", 190, u"ヤバしかった。", "ヤバし:190 かっ:278"},
    };
    // One dictionary of every word, so that MeCab's compiler runs once.
    const std::string path = tempPath("types.dic");
    DicContents contents;
    contents.kind = kDicKindUser;
    for (const auto& c : cases) {
        WordRecord w;
        w.hyoki = c.hyoki;
        w.yomi = c.yomi;
        w.code = c.code;
        // Cuts the ending according to the code: スルーする loses する, while ヤバしい loses just い and keeps
        // し in its stem.
        storedForm(w.code, w.hyoki, w.yomi);
        contents.entries.push_back(w);
    }
    DicFile::write(path, contents);
    CMorph analyser;
    analyser.bInit(7, 2);
    const std::u16string p = utf8ToUtf16(path);
    ASSERT_TRUE(analyser.bAppendDic(p.c_str(), 0));
    for (const auto& c : cases) {
        const std::string got = dump(analyse(analyser, c.sentence));
        EXPECT_NE(got.find(c.expected), std::string::npos) << utf16ToUtf8(c.hyoki) << ": " << got;
    }
}

}  // namespace
}  // namespace morvane
