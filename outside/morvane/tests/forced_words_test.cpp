// Forced words: dictionary words MeCab cannot produce whole (misused compounds, misspelt loanwords,
// non-standard kana) are joined into one morpheme where they start and end on MeCab's token boundaries,
// and left alone where they would cut through a word MeCab found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "analyser_fixture.h"
#include "outside/morvane/dic_file.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

using testing::tempPath;

WordRecord word(std::u16string hyoki, std::u16string yomi, int code) {
    WordRecord w;
    w.hyoki = std::move(hyoki);
    w.yomi = std::move(yomi);
    w.code = code;
    return w;
}

// A small system-type dictionary: 絶対絶命 (no stored reading), 絶対 and 感違い forced; 完壁 present but
// not marked; a conjugating word marked by mistake.
DicContents smallDictionary() {
    DicContents c;
    c.kind = kDicKindSystem;
    c.entries = {word(u"完壁", u"カンペキ", 1), word(u"絶対絶命", u"", 1), word(u"絶対", u"ゼッタイ", 1),
                 word(u"感違い", u"カンチガイ", 29), word(u"書い", u"カイ", 697)};
    c.forced = {1, 2, 3, 4};
    return c;
}

class ForcedWords : public ::testing::Test {
protected:
    void SetUp() override {
        analyser_.bInit(7, 2);
        analyser_.bAnalyzeInit(0x40631, 1);
    }
    void append(const std::string& path) {
        const std::u16string p = utf8ToUtf16(path);
        ASSERT_TRUE(analyser_.bAppendDic(p.c_str(), static_cast<int>(p.size())));
    }
    std::string dump(const std::u16string& text) { return testing::dump(testing::analyse(analyser_, text)); }
    CMorph analyser_;
};

// R110: a forced noun that ends on a verb's continuative (申立て: 申+立て) is the verb before an auxiliary other
// than the copula, a conjunctive particle or a dependent verb or after an irrealis, and the noun elsewhere;
// a word MeCab gives whole as the verb (申込み before の) stays the verb, its pieces (申+込み before は) are joined.
TEST_F(ForcedWords, ANounEndingOnAContinuativeIsNotJoinedWhereTheVerbGoesOn) {
    DicContents c;
    c.kind = kDicKindSystem;
    c.entries = {word(u"申立て", u"モウシタテ", 6), word(u"申込み", u"モウシコミ", 6)};
    c.forced = {0, 1};
    const std::string path = tempPath("continuative.dic");
    DicFile::write(path, std::move(c));
    append(path);
    const struct {
        const char16_t* text;
        bool joined;
    } cases[] = {
        {u"申立ての手続き。", true},  {u"申立てです。", true},     {u"申立て。", true},
        {u"申立てがあった。", true},  {u"異議を申立てた。", false}, {u"申立てます。", false},
        {u"申立てて争う。", false},   {u"申立て、審査した。", true},    {u"申立てにより審査する。", true},
        {u"申込みは窓口へ。", true},  {u"申込みの件。", true},          {u"申込み期限。", false},
        {u"申込みに行く。", false},   {u"申込みやすい。", false},       {u"申立てられた。", false},
        {u"申立てない。", false},
    };
    for (const auto& k : cases) {
        const std::string analysed = dump(k.text);
        const bool joined = analysed.find("申立て:6") != std::string::npos || analysed.find("申込み:6") != std::string::npos;
        EXPECT_EQ(joined, k.joined) << utf16ToUtf8(k.text) << ": " << analysed;
    }
}

TEST_F(ForcedWords, JoinedOnlyBetweenTokenBoundariesLongestFirst) {
    const std::string path = tempPath("small.dic");
    DicFile::write(path, smallDictionary());
    append(path);
    const struct {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"絶対絶命の状況だ。", "絶対絶命:1 の:493 状況:1 だ:386 。:668"},  // the longer of 絶対絶命 and 絶対
        {u"彼は絶対に行く。", "彼:24 は:514 絶対:1 に:495 行:720 く:778 。:668"},  // a forced word of one token
        {u"感違いした。", "感違い:29 し:169 た:400 。:668"},
        {u"質感違いの色。", "質感:1 違い:130 の:493 色:1 。:668"},         // 感違い would cut through 質感
        {u"完壁な出来だ。", "完:1 壁:1 な:387 出来:1 だ:386 。:668"},      // entries not marked stay as MeCab has them
        {u"手紙を書いた。", "手紙:1 を:494 書:697 い:831 た:400 。:668"},  // conjugating words are never joined
    };
    for (const auto& c : cases) EXPECT_EQ(dump(c.text), c.expected) << utf16ToUtf8(c.text);

    // Without a stored reading the joined word reads as MeCab read its pieces; it carries its entry.
    const auto morphs = testing::analyse(analyser_, u"絶対絶命だ");
    ASSERT_FALSE(morphs.empty());
    EXPECT_EQ(morphs[0].reading, u"ゼッタイゼツメイ");
    EXPECT_EQ(morphs[0].dicIndex, 0);
}

TEST_F(ForcedWords, UserWordsComeFirst) {
    DicContents user;
    user.kind = kDicKindUser;
    user.entries = {word(u"絶命", u"ゼツメイ", 1)};
    const std::string userPath = tempPath("forced-user.dic");
    DicFile::write(userPath, user);
    const std::string systemPath = tempPath("small2.dic");
    DicFile::write(systemPath, smallDictionary());
    append(userPath);
    append(systemPath);
    // 絶対絶命 would hold the user word 絶命: the shorter forced 絶対 is taken instead.
    EXPECT_EQ(dump(u"絶対絶命だ。"), "絶対:1 絶命:1 だ:386 。:668");
}

// A user word keeps MeCab's connections to its neighbours: the な after it stays the copula, as after
// the pieces MeCab found, and is not read as if a sentence began there.
TEST_F(ForcedWords, UserWordsKeepTheirNeighboursAnalysis) {
    DicContents user;
    user.kind = kDicKindUser;
    user.entries = {word(u"完壁", u"カンペキ", 1)};
    const std::string userPath = tempPath("user2.dic");
    DicFile::write(userPath, user);
    append(userPath);
    EXPECT_EQ(dump(u"完壁な出来だ。"), "完壁:1 な:387 出来:1 だ:386 。:668");
}

TEST(ForcedWordIndex, ReadBackAndBrokenIndexRefused) {
    const std::vector<uint8_t> good = DicFile::image(smallDictionary());
    const auto dic = DicFile::fromBytes(good, "test");
    ASSERT_EQ(dic->forcedEntries().size(), 4u);
    EXPECT_FALSE(dic->mayStartForced(u'完'));
    const auto matches = dic->forcedMatches(u"絶対絶命の");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].first, 4u);
    EXPECT_EQ(dic->entry(matches[0].second).hyoki, u"絶対絶命");
    EXPECT_EQ(matches[1].first, 2u);
    EXPECT_TRUE(dic->forcedMatches(u"絶").empty());

    auto codeOf = [](const std::vector<uint8_t>& bytes) {
        try {
            DicFile::fromBytes(bytes, "test");
        } catch (const CMorphException& e) {
            return e.nGetErrorCode();
        }
        return 0;
    };
    // The index comes last before the checksum: count 4, then 4 ascending entry numbers. The changed image
    // is sealed again, so that the index check itself refuses it.
    auto setLast = [&](uint32_t v) {
        std::vector<uint8_t> b = good;
        for (size_t k = 0; k < 4; ++k) b[b.size() - 8 + k] = static_cast<uint8_t>(v >> (8 * k));
        DicFile::seal(b);
        return b;
    };
    EXPECT_EQ(codeOf(setLast(5)), kErrorNotDictionary);  // past the last entry
    EXPECT_EQ(codeOf(setLast(0)), kErrorNotDictionary);  // not ascending
    EXPECT_EQ(codeOf(std::vector<uint8_t>(good.begin(), good.end() - 4)), kErrorNotDictionary);
    std::vector<uint8_t> cut(good.begin(), good.end() - 4);  // the index cut short, sealed again
    DicFile::seal(cut);
    EXPECT_EQ(codeOf(cut), kErrorNotDictionary);

    DicContents outOfRange = smallDictionary();
    outOfRange.forced.push_back(99);
    EXPECT_THROW(DicFile::image(outOfRange), CMorphException);
}

// The installed system dictionary: its misused words are single morphemes, sentences where the same
// characters are other words are not touched.
// Opening a file reads its checksum and the forced words' notations from the file in chunks, not from the
// mapping: a file of several chunks whose long notations straddle the chunk ends gives the forced words its
// image gives, and a flipped byte in the middle of the file on disk is still refused.
TEST(ForcedWordIndex, FileReadInChunksGivesWhatTheImageGives) {
    DicContents c;
    c.kind = kDicKindSystem;
    std::u16string notation;
    for (size_t k = 0; k < 3000; ++k) {
        // Notations of 100 to 340 units over a few first units, so that the file spans several chunks.
        notation.assign(100 + (k * 7919) % 241, u'\u3042');
        notation[0] = static_cast<char16_t>(u'\u4e00' + k % 5);
        for (size_t i = 1; i < 6; ++i) notation[i] = static_cast<char16_t>(u'\u3041' + (k * 31 + i * 7) % 80);
        notation[6] = static_cast<char16_t>(u'\u3041' + k % 80);
        notation[7] = static_cast<char16_t>(u'\u3041' + k / 80);
        c.entries.push_back(word(notation, u"", 1));
        c.forced.push_back(k);
    }
    const std::vector<uint8_t> image = DicFile::image(c);
    ASSERT_GT(image.size(), size_t{3} << 18);
    const std::string path = tempPath("chunks.dic");
    DicFile::write(path, c);
    const auto fromImage = DicFile::fromBytes(image, "test");
    const auto opened = DicFile::open(path);
    ASSERT_EQ(opened->forcedEntries(), fromImage->forcedEntries());
    for (size_t k = 0; k < fromImage->entryCount(); ++k) {
        const std::u16string key = fromImage->entry(k).hyoki;
        const auto expected = fromImage->forcedMatches(key);
        ASSERT_FALSE(expected.empty()) << k;
        ASSERT_EQ(opened->forcedMatches(key), expected) << k;
    }

    std::vector<uint8_t> damaged = image;
    damaged[damaged.size() / 2] ^= 0x10;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    try {
        DicFile::open(path);
        ADD_FAILURE() << "a damaged file was opened";
    } catch (const CMorphException& e) {
        EXPECT_EQ(e.nGetErrorCode(), kErrorNotDictionary);
    }
    fs::remove(path);
}

// The analyser with the installed system dictionary appended.
::testing::AssertionResult withSystemDictionary(CMorph& analyser) {
    const char* dataDir = std::getenv("FERROLINT_DATA_DIR");
    if (dataDir == nullptr) return ::testing::AssertionFailure() << "FERROLINT_DATA_DIR is not set";
    const std::u16string path = utf8ToUtf16(std::string(dataDir) + "/ZMPRF4ST.DIC");
    analyser.bInit(7, 2);
    analyser.bAnalyzeInit(0x40631, 1);
    if (!analyser.bAppendDic(path.c_str(), static_cast<int>(path.size()))) {
        return ::testing::AssertionFailure() << "the system dictionary cannot be appended";
    }
    return ::testing::AssertionSuccess();
}

TEST(ForcedWordsOfTheSystemDictionary, RealSentences) {
    CMorph analyser;
    ASSERT_TRUE(withSystemDictionary(analyser));
    const struct {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"絶対絶命の状況だ。", "絶対絶命:1 の:493 状況:1 だ:386 。:668"},
        {u"完壁な出来だ。", "完壁:1 な:387 出来:1 だ:386 。:668"},
        {u"シュミレーションを行う。", "シュミレーション:29 を:494 行:695 う:771 。:668"},
        {u"危機一発で助かった。", "危機一発:1 で:499 助か:711 っ:834 た:400 。:668"},
        {u"こうろぎが鳴く。", "こうろぎ:1 が:502 鳴:697 く:778 。:668"},
        {u"彼は感違いした。", "彼:24 は:514 感違い:29 し:169 た:400 。:668"},
        // Not affected: the characters are other words here.
        {u"彼は絶対に絶命しない。", "彼:24 は:514 絶対:5 に:495 絶命:29 し:166 ない:351 。:668"},
        {u"質感違いの色。", "質感:1 違い:130 の:493 色:1 。:668"},
        {u"構成積み木", "構成:29 積み木:1"},
        // Inside an unknown katakana run: the word is cut out when the rest of the run is known words.
        {u"ヴィルヘルム", "ヴィルヘルム:681"},
        {u"シュミレーションゲーム", "シュミレーション:29 ゲーム:1"},
        {u"新しいシュミレーションゲームで遊ぶ。",
         "新し:190 い:280 シュミレーション:29 ゲーム:1 で:499 遊:707 ぶ:813 。:668"},
        // A word whose last token runs on into a particle (徹頭徹|備に): cut before the particle.
        {u"徹頭徹備について話した。", "徹頭徹備:66 について:626 話:701 し:791 た:400 。:668"},
        // A compound-verb noun spelt with its kanji alone (R122): one noun read as the continuative, before any
        // word; the verb and the spellings with kana stay as they were.
        {u"問合先に電話する。", "問合:29 先:130 に:495 電話:29 する:170 。:668"},
        {u"引落日を確認する。", "引落:29 日:130 を:494 確認:29 する:170 。:668"},
        {u"読込中です。", "読込:6 中:105 です:398 。:668"},
        {u"取戻を急ぐ。", "取戻:6 を:494 急:699 ぐ:785 。:668"},
        {u"引落しを確認する。", "引落し:29 を:494 確認:29 する:170 。:668"},
        {u"口座から引き落とす。", "口座:1 から:501 引き落と:701 す:792 。:668"},
        // Nor into the kana of a noun MeCab read from its last kanji on, though they read as a particle alone.
        {u"1行当たりの文字数。", "1:57 行:131 当たり:6 の:493 文字数:1 。:668"},
        // Not across a particle into the stem of a verb (に|は|なじま|ない holds the kana of はなじ).
        {u"現場にはなじまない。", "現場:1 に:495 は:514 なじ:709 ま:817 ない:351 。:668"},
        {u"新しい職場にはなじめましたか。", "新し:190 い:280 職場:1 に:495 は:514 なじめ:151 まし:391 た:400 か:563 。:668"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(testing::dump(testing::analyse(analyser, c.text)), c.expected) << utf16ToUtf8(c.text);
    }
    const auto morphs = testing::analyse(analyser, u"シュミレーションを行う。");
    ASSERT_FALSE(morphs.empty());
    EXPECT_EQ(morphs[0].reading, u"シュミレーション");
    EXPECT_EQ(morphs[0].dicIndex, 0);
}

// Era names MeCab cuts into pieces (天|暦, 享|保) are one proper noun each, with the era table's reading; an era
// letter with its full stop is one word before the number of a year of the era only.
TEST(ForcedWordsOfTheSystemDictionary, EraNamesAndEraLettersWithTheirStop) {
    CMorph analyser;
    ASSERT_TRUE(withSystemDictionary(analyser));
    const struct {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"天暦12年の出来事だ。", "天暦:17 1:57 2:57 年:131 の:493 出来事:1 だ:386 。:668"},
        {u"享保25年に改めた。", "享保:17 2:57 5:57 年:131 に:495 改め:149 た:400 。:668"},
        {u"嘉永10年の記録。", "嘉永:17 1:57 0:57 年:131 の:493 記録:29 。:668"},
        {u"大宝律令を定めた。", "大宝:17 律令:1 を:494 定め:149 た:400 。:668"},  // whole alone, cut before 12年
        {u"2019（H.31）年に始めた。", "2:57 0:57 1:57 9:57 （:676 H.:17 3:57 1:57 ）:677 年:131 に:495 始め:149 た:400 。:668"},
        {u"Ｓ．元年に生まれた。", "Ｓ．:17 元年:1 に:495 生まれ:149 た:400 。:668"},
        {u"H.3年度の予算。", "H.:17 3:57 年度:131 の:493 予算:1 。:668"},
        // Not affected: a name kept whole by MeCab, one inside other words, a letter and a stop elsewhere.
        {u"文化の日だ。", "文化:1 の:493 日:26 だ:386 。:668"},
        {u"元文部科学大臣が来た。", "元:103 文部:1 科学:1 大臣:1 が:502 来:159 た:400 。:668"},
        {u"H.264で圧縮した。", "H:687 .:689 2:57 6:57 4:57 で:499 圧縮:29 し:169 た:400 。:668"},
        {u"M.2のSSDを挿す。", "M:687 .:689 2:57 の:493 SSD:687 を:494 挿:701 す:792 。:668"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(testing::dump(testing::analyse(analyser, c.text)), c.expected) << utf16ToUtf8(c.text);
    }
    const auto morphs = testing::analyse(analyser, u"天暦12年");
    ASSERT_FALSE(morphs.empty());
    EXPECT_EQ(morphs[0].reading, u"テンリャク");
}

// The narrowed search gives what a scan of every forced word gives: the words that start the text,
// longest first, words of one notation in entry order (random words over a four-letter alphabet, many
// sharing prefixes, some repeated with another code).
TEST(ForcedWordIndex, MatchesEqualAScanOfEveryForcedWord) {
    std::srand(7);
    const std::u16string alphabet = u"あいう亜";
    auto randomText = [&](size_t maxLength) {
        std::u16string s;
        const size_t n = 1 + static_cast<size_t>(std::rand()) % maxLength;
        for (size_t i = 0; i < n; ++i) s += alphabet[static_cast<size_t>(std::rand()) % alphabet.size()];
        return s;
    };
    DicContents contents;
    for (int i = 0; i < 300; ++i) {
        const std::u16string notation = randomText(5);
        contents.entries.push_back(word(notation, u"ア", 1));
        if (i % 7 == 0) contents.entries.push_back(word(notation, u"イ", 2));
    }
    for (size_t i = 0; i < contents.entries.size(); ++i) contents.forced.push_back(i);
    const auto dic = DicFile::fromBytes(DicFile::image(contents), "test");
    for (int round = 0; round < 500; ++round) {
        const std::u16string text = randomText(8);
        std::vector<std::pair<size_t, size_t>> expected;
        for (uint32_t index : dic->forcedEntries()) {
            const std::u16string notation = dic->entry(index).hyoki;
            if (std::u16string_view(text).starts_with(notation)) expected.emplace_back(notation.size(), index);
        }
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
        EXPECT_EQ(dic->forcedMatches(text), expected) << utf16ToUtf8(text);
    }
}

}  // namespace
}  // namespace morvane
