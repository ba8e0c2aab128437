// Dictionary files of the analyser: header, application block and word lookups read back, refusal of
// broken files, and the installed system dictionary agreeing with analysis.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "analyser_fixture.h"
#include "outside/morvane/dic_file.h"
#include "outside/morvane/text_util.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

using testing::tempPath;

std::u16string wide(const std::string& s) { return utf8ToUtf16(s); }

WordRecord word(std::u16string hyoki, std::u16string yomi, int code, std::vector<uint8_t> info3 = {}) {
    WordRecord w;
    w.hyoki = std::move(hyoki);
    w.yomi = std::move(yomi);
    w.code = code;
    w.cost = 100;
    if (!info3.empty()) w.addInfo.push_back({3, {info3}});
    return w;
}

DicContents sampleContents() {
    DicContents c;
    c.fileName = "SAMPLE";
    c.comment = u"テスト辞書";
    c.kind = kDicKindUser;
    const uint8_t protection[8] = {1, 2, 3, 4, 5, 6, 7, 0x81};
    std::copy(protection, protection + 8, c.protection);
    c.appData = {9, 8, 7, 6, 5};
    c.entries.push_back(word(u"猫", u"ネコ", 1, {4, 1, 1, 0x00, 0x30}));
    c.entries.push_back(word(u"猫", u"ビョウ", 1));
    c.entries.push_back(word(u"猫", u"ネコ", 211, {1, 2, 3}));
    c.entries.push_back(word(u"書", u"カ", 697));
    return c;
}

class DictionaryFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = tempPath("sample.dic");
        DicFile::write(path_, sampleContents());
        analyser_.bInit(7, 2);
        analyser_.bAnalyzeInit(0x40631, 1);
    }
    bool append(const std::string& path) {
        const std::u16string p = wide(path);
        return analyser_.bAppendDic(p.c_str(), static_cast<int>(p.size()));
    }
    std::string path_;
    CMorph analyser_;
};

TEST_F(DictionaryFile, HeaderAndApplicationBlockReadBack) {
    CMorphDicHeader header;
    const std::u16string p = wide(path_);
    ASSERT_TRUE(analyser_.GetDicHeader(p.c_str(), static_cast<int>(p.size()), header));
    char name[256] = {};
    EXPECT_EQ(header.nGetFileName(name, 1), 6);
    EXPECT_STREQ(name, "SAMPLE");
    char16_t ext[256] = {};
    header.nGetExtName(ext, 256);
    EXPECT_EQ(std::u16string(ext), u"DIC");
    EXPECT_EQ(header.byGetAplID(), 0x10);
    EXPECT_EQ(header.byGetAplVersion(), 0x10);
    char16_t comment[256] = {};
    header.nGetComment(comment, 256);
    EXPECT_EQ(std::u16string(comment), u"テスト辞書");
    EXPECT_EQ(header.nGetPassword(nullptr), 8);
    uint8_t protection[8] = {};
    header.nGetPassword(protection, 8);
    EXPECT_EQ(protection[7], 0x81);

    ASSERT_TRUE(append(path_));
    EXPECT_EQ(analyser_.lFuncExtra(kFuncCheckDic, nullptr), 1);  // user type
    ASSERT_EQ(analyser_.lFuncExtra(kFuncAppData, nullptr), 5);
    // The block is copied only into a buffer whose size the call is told; a buffer without a size, or one too
    // small, is left untouched.
    uint8_t block[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(analyser_.lFuncExtra(kFuncAppData, block), -1);
    EXPECT_EQ(analyser_.lFuncExtra(kFuncAppData, block, 4), -1);
    EXPECT_EQ(block[0], 0xEE);
    EXPECT_EQ(analyser_.lFuncExtra(kFuncAppData, block, sizeof block), 5);
    EXPECT_EQ(block[0], 9);
    EXPECT_EQ(block[4], 5);
    EXPECT_EQ(block[5], 0xEE);
    int32_t count = 0;
    analyser_.lFuncExtra(kFuncEntryCount, &count);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(analyser_.bCheckDic());
}

TEST_F(DictionaryFile, WordLookupFiltersByCodeReadingAndMode) {
    ASSERT_TRUE(append(path_));
    CMorphWord key;
    key.SetKeyHyoki(u"猫", 1);
    CMorphWordSet set;
    ASSERT_TRUE(analyser_.bGetWord(key, set, 0));
    EXPECT_EQ(set.nGetWordCnt(), 2);  // the ignore-key entry (211) is not a word
    key.SetKeyYomi(u"ネコ", 2);
    ASSERT_TRUE(analyser_.bGetWord(key, set, 0));
    ASSERT_EQ(set.nGetWordCnt(), 1);
    CMorphWord found;
    set.bGetWord(0, found);
    char16_t yomi[256] = {};
    found.nGetYomi(yomi, 256);
    EXPECT_EQ(std::u16string(yomi), u"ネコ");
    int32_t dic = -2;
    found.lFuncExtra(kFuncDicIndex, &dic);
    EXPECT_EQ(dic, 0);
    uint16_t cost = 0;
    found.lFuncExtra(kFuncGetCost, &cost);
    EXPECT_EQ(cost, 100);
    ASSERT_EQ(found.nGetAddInfoCnt(), 1);
    CMorphAddInfo info;
    ASSERT_TRUE(found.bGetAddInfo(0, info));
    EXPECT_EQ(info.nGetInfoNo(), 3);
    EXPECT_EQ(info.nGetDataSize(0), 5);
    uint8_t small[2];
    int size = 2;
    EXPECT_FALSE(info.bGetData(0, small, &size));  // too small: refused, size told
    EXPECT_EQ(size, 5);

    CMorphWord ignoreKey;
    ignoreKey.SetKeyHyoki(u"猫", 1);
    ignoreKey.SetKeyHinCode(211);
    EXPECT_FALSE(analyser_.bGetWord(ignoreKey, set, 0));
    ASSERT_TRUE(analyser_.bGetWord(ignoreKey, set, 1));
    EXPECT_EQ(set.nGetWordCnt(), 1);

    CMorphWord missing;
    missing.SetKeyHyoki(u"犬", 1);
    EXPECT_FALSE(analyser_.bGetWord(missing, set, 0));
}

TEST_F(DictionaryFile, AnalysedMorphemesTakeNumberAndAddInfoOfTheirEntry) {
    // A user-type dictionary appended before another: numbers follow the appended order.
    const std::string second = tempPath("second.dic");
    DicContents c;
    c.entries.push_back(word(u"猫", u"ネコ", 1, {9, 9}));
    DicFile::write(second, c);
    ASSERT_TRUE(append(path_));
    ASSERT_TRUE(append(second));
    EXPECT_EQ(analyser_.nGetDicCnt(), 2);
    CMorphResult result;
    ASSERT_TRUE(analyser_.bAnalyzeExec(u"猫が書いた", 0, result));
    ASSERT_EQ(result.nGetSentenceCnt(), 1);
    CMorphMorph cat, stem, particle;
    ASSERT_TRUE(result.bGetMorph(0, 0, 0, cat));
    ASSERT_TRUE(result.bGetMorph(0, 0, 1, particle));
    ASSERT_TRUE(result.bGetMorph(0, 0, 2, stem));
    int32_t index = -2;
    cat.lFuncExtra(kFuncDicIndex, &index);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(cat.bCanGetAddInfo());
    CMorphAddInfo info;
    EXPECT_TRUE(analyser_.bGetAddInfo(cat, 3, info));
    EXPECT_EQ(info.nGetDataCnt(), 1);
    EXPECT_FALSE(analyser_.bGetAddInfo(cat, 4, info));
    stem.lFuncExtra(kFuncDicIndex, &index);
    EXPECT_EQ(index, 0);  // 書/697/カ
    particle.lFuncExtra(kFuncDicIndex, &index);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(particle.bCanGetAddInfo());
    ASSERT_TRUE(analyser_.bClearDic());
    EXPECT_EQ(analyser_.nGetDicCnt(), 0);
    EXPECT_EQ(analyser_.lFuncExtra(kFuncCheckDic, nullptr), -1);
}

// The dictionaries' answers are kept per notation, code and reading: a sentence analysed again after the
// dictionaries changed takes the new ones (number, add-info, the noun check of na-adjective stems).
TEST_F(DictionaryFile, KeptDictionaryAnswersFollowTheDictionaries) {
    auto catAndStem = [&] {
        CMorphResult result;
        EXPECT_TRUE(analyser_.bAnalyzeExec(u"猫が静かだ", 0, result));
        std::string out;
        for (int i = 0; i < result.nGetMorphCnt(0, 0); ++i) {
            CMorphMorph m;
            result.bGetMorph(0, 0, i, m);
            int32_t index = -2;
            m.lFuncExtra(kFuncDicIndex, &index);
            CMorphAddInfo info;
            analyser_.bGetAddInfo(m, 3, info);
            out += std::to_string(m.nGetHinCode()) + "@" + std::to_string(index);
            for (const auto& item : info.items()) {
                for (uint8_t b : item) out += "." + std::to_string(b);
            }
            out += " ";
        }
        return out;
    };
    DicContents other;
    other.entries.push_back(word(u"猫", u"ネコ", 1, {9, 9}));
    other.entries.push_back(word(u"静か", u"シズカ", 1));  // also a common noun: the stem reads 45
    const std::string otherPath = tempPath("other.dic");
    DicFile::write(otherPath, other);

    EXPECT_EQ(catAndStem(), "1@-1 502@-1 204@-1 291@-1 ");
    ASSERT_TRUE(append(path_));
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(catAndStem(), "1@0.4.1.1.0.48 502@-1 204@-1 291@-1 ");
    ASSERT_TRUE(append(otherPath));
    EXPECT_EQ(catAndStem(), "1@0.4.1.1.0.48 502@-1 45@-1 291@-1 ");
    analyser_.bClearDic();
    ASSERT_TRUE(append(otherPath));
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(catAndStem(), "1@0.9.9 502@-1 45@-1 291@-1 ");
    analyser_.bClearDic();
    EXPECT_EQ(catAndStem(), "1@-1 502@-1 204@-1 291@-1 ");
}

TEST_F(DictionaryFile, UserWordsAreSingleMorphemesOfTheirCode) {
    DicContents user;
    user.kind = kDicKindUser;
    user.entries.push_back(word(u"鬼滅の刃", u"キメツノヤイバ", 18));
    user.entries.push_back(word(u"鬼滅", u"キメツ", 1));  // shorter: the longer word wins
    user.entries.push_back(word(u"読ん", u"ヨン", 695));  // conjugating codes are not forced
    user.entries.push_back(word(u"を読", u"ヲヨ", 211));  // ignore keys are not words
    const std::string userPath = tempPath("user.dic");
    DicFile::write(userPath, user);
    DicContents system = user;
    system.kind = kDicKindSystem;
    const std::string systemPath = tempPath("system.dic");
    DicFile::write(systemPath, system);

    ASSERT_TRUE(append(userPath));
    auto morphs = testing::analyse(analyser_, u"鬼滅の刃を読んだ。");
    EXPECT_EQ(testing::dump(morphs), "鬼滅の刃:18 を:494 読:709 ん:833 だ:404 。:668");
    ASSERT_FALSE(morphs.empty());
    EXPECT_EQ(morphs[0].reading, u"キメツノヤイバ");
    EXPECT_EQ(morphs[0].dicIndex, 0);

    // Words of a system-type dictionary give attributes but do not change the segmentation.
    analyser_.bClearDic();
    ASSERT_TRUE(append(systemPath));
    morphs = testing::analyse(analyser_, u"鬼滅の刃を読んだ。");
    EXPECT_NE(testing::dump(morphs).rfind("鬼滅の刃:18", 0), 0u);
}

TEST_F(DictionaryFile, HeaderValuesThatTheEngineRefusesAreReportedAsStored) {
    struct Bad {
        std::u16string ext;
        uint8_t id;
        uint8_t version;
    };
    for (const Bad& bad : {Bad{u"TXT", 0x10, 0x10}, Bad{u"DIC", 0x11, 0x10}, Bad{u"DIC", 0x10, 0x11}}) {
        DicContents c = sampleContents();
        c.extName = bad.ext;
        c.aplId = bad.id;
        c.aplVersion = bad.version;
        const std::string p = tempPath("bad.dic");
        DicFile::write(p, c);
        CMorph analyser;
        analyser.bInit(7, 2);
        const std::u16string wp = wide(p);
        ASSERT_TRUE(analyser.bAppendDic(wp.c_str(), static_cast<int>(wp.size())));
        EXPECT_FALSE(analyser.bCheckDic());
        CMorphDicHeader header;
        ASSERT_TRUE(analyser.GetDicHeader(wp.c_str(), static_cast<int>(wp.size()), header));
        char16_t ext[256] = {};
        header.nGetExtName(ext, 256);
        EXPECT_EQ(std::u16string(ext), bad.ext);
        EXPECT_EQ(header.byGetAplID(), bad.id);
        EXPECT_EQ(header.byGetAplVersion(), bad.version);
    }
}

TEST(DictionaryOpen, BrokenFilesAreRefusedWithTheirError) {
    auto codeOf = [](const std::vector<uint8_t>& bytes) {
        try {
            DicFile::fromBytes(bytes, "test");
        } catch (const CMorphException& e) {
            return e.nGetErrorCode();
        }
        return 0;
    };
    std::vector<uint8_t> good = DicFile::image(sampleContents());
    EXPECT_EQ(codeOf(good), 0);
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    EXPECT_EQ(codeOf(magic), kErrorNotDictionary);
    std::vector<uint8_t> version = good;
    version[8] = 99;
    EXPECT_EQ(codeOf(version), kErrorVersion);
    // Every truncation is refused, never read past the end.
    for (size_t n = 0; n < good.size(); n += 7) {
        EXPECT_EQ(codeOf(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))),
                  kErrorNotDictionary)
            << n;
    }
    // Damage the checksum finds: flipped bits all over the file (the header, the indexes, the entries, the
    // checksum itself), and a zeroed block.
    for (size_t at = 0; at < good.size(); at += at < 64 ? 1 : 4099) {
        for (int bit : {0, 7}) {
            std::vector<uint8_t> flipped = good;
            flipped[at] = static_cast<uint8_t>(flipped[at] ^ (1u << bit));
            int code = codeOf(flipped);
            EXPECT_TRUE(code == kErrorNotDictionary || (at >= 8 && at < 10 && code == kErrorVersion))
                << at << " " << code;
        }
    }
    std::vector<uint8_t> zeroed = good;
    std::fill(zeroed.begin() + 40, zeroed.begin() + 72, 0);
    EXPECT_EQ(codeOf(zeroed), kErrorNotDictionary);
    CMorph analyser;
    analyser.bInit(7, 2);
    try {
        analyser.bAppendDic(u"/nonexistent/x.dic", 0);
        ADD_FAILURE() << "a missing file was appended";
    } catch (const CMorphException& e) {
        EXPECT_EQ(e.nGetErrorCode(), kErrorFileOpen);
    }
    EXPECT_EQ(analyser.nGetDicCnt(), 0);
}

// The indexes are checked at open even where the checksum agrees (an image changed and sealed again): entry
// offsets up to the last one that leaves room for a notation's unit count are taken, one further is refused,
// wherever it stands among the offsets; a first-unit index that steps down anywhere or ends above the entry
// count is refused.
TEST(DictionaryOpen, SealedIndexesAreStillChecked) {
    DicContents c;
    for (int k = 0; k < 21; ++k) {  // 21 entries over several first units: more than one run of eight and a tail
        c.entries.push_back(word(std::u16string(1 + k % 3, static_cast<char16_t>(u'あ' + k % 7)), u"", 1));
    }
    const std::vector<uint8_t> good = DicFile::image(c);
    auto u32At = [](const std::vector<uint8_t>& b, size_t at) {
        return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
    };
    // Header: magic, version, kind, ids, reserved (16 bytes), three strings, protection, application block.
    size_t at = 16;
    at += 2 + u32At(good, at) % 0x10000;        // file name (bytes)
    at += 2 + 2 * (u32At(good, at) % 0x10000);  // extension name (units)
    at += 2 + 2 * (u32At(good, at) % 0x10000);  // comment
    at += 8;
    at += 4 + u32At(good, at);
    const uint32_t count = u32At(good, at);
    ASSERT_EQ(count, 21u);
    const size_t offsetsAt = at + 4;
    const size_t firstUnitAt = offsetsAt + 4 * count;
    const uint32_t areaSize = u32At(good, firstUnitAt + 4 * 0x10001);
    auto with = [&](size_t pos, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (size_t k = 0; k < 4; ++k) b[pos + k] = static_cast<uint8_t>(v >> (8 * k));
        DicFile::seal(b);
        return b;
    };
    auto opens = [](const std::vector<uint8_t>& b) {
        try {
            DicFile::fromBytes(b, "test");
        } catch (const CMorphException& e) {
            EXPECT_EQ(e.nGetErrorCode(), kErrorNotDictionary);
            return false;
        }
        return true;
    };
    for (uint32_t k : {0u, 7u, 8u, 15u, 16u, 20u}) {
        EXPECT_TRUE(opens(with(offsetsAt + 4 * k, areaSize - 2))) << k;
        EXPECT_FALSE(opens(with(offsetsAt + 4 * k, areaSize - 1))) << k;
        EXPECT_FALSE(opens(with(offsetsAt + 4 * k, 0xFFFFFFFFu))) << k;
    }
    const uint32_t firstOfA = u32At(good, firstUnitAt + 4 * u'あ');
    ASSERT_GT(u32At(good, firstUnitAt + 4 * (u'あ' + 1)), firstOfA);
    EXPECT_TRUE(opens(with(firstUnitAt + 4 * u'あ', firstOfA)));
    EXPECT_FALSE(opens(with(firstUnitAt + 4 * u'あ', count)));  // above the next bound
    EXPECT_FALSE(opens(with(firstUnitAt, 1)));                    // the first bound above the second
    EXPECT_TRUE(opens(with(firstUnitAt + 4 * 0x10000, count)));
    EXPECT_FALSE(opens(with(firstUnitAt + 4 * 0x10000, count + 1)));  // the last bound past the entries
    EXPECT_FALSE(opens(with(firstUnitAt + 4 * 0xFFFF, count + 1)));
}

// Files are mapped and read in place: a file written whole is read back, one cut short on disk is refused
// (never read past its end), and writing leaves no temporary file beside the dictionary.
TEST(DictionaryOpen, MappedFilesAreCheckedLikeImages) {
    const std::filesystem::path folder = std::filesystem::path(tempPath("mapped"));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "words.dic").string();
    DicFile::write(path, sampleContents());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    {
        auto dic = DicFile::open(path);
        ASSERT_EQ(dic->lookup(u"猫").size(), 3u);
        EXPECT_EQ(std::vector<uint8_t>(dic->appData().begin(), dic->appData().end()),
                  (std::vector<uint8_t>{9, 8, 7, 6, 5}));
    }
    const std::vector<uint8_t> good = DicFile::image(sampleContents());
    {
        std::ofstream cut(path, std::ios::binary | std::ios::trunc);
        cut.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size() - 3));
    }
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    try {
        DicFile::open(path);
        ADD_FAILURE() << "a dictionary cut short was opened";
    } catch (const CMorphException& e) {
        EXPECT_EQ(e.nGetErrorCode(), kErrorNotDictionary);
    }
    std::filesystem::remove_all(folder);
}

// MeCab's features and the paths of dictionaries come in as UTF-8; a byte that starts no character or a
// sequence cut short becomes U+FFFD, and the text after it is kept.
TEST(TextConversion, Utf8ToUtf16) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"名詞,一般,*", u"名詞,一般,*"},
        {"a\xF0\xA0\xAE\x9F b", u"a\U00020B9F b"},
        {"x\xFFy", u"x\uFFFDy"},
        {"\xE5\x90", u"\uFFFD"},
        {"\xE5\x90z", u"\uFFFDz"},
    };
    for (const auto& [utf8, utf16] : cases) EXPECT_EQ(utf8ToUtf16(utf8), utf16) << utf8;
}

TEST(SystemDictionary, InstalledOverlayAgreesWithAnalysis) {
    const char* dataDir = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_NE(dataDir, nullptr);
    const std::u16string path = wide(std::string(dataDir) + "/ZMPRF4ST.DIC");
    CMorph analyser;
    analyser.bInit(7, 2);
    analyser.bAnalyzeInit(0x40631, 1);
    ASSERT_TRUE(analyser.bAppendDic(path.c_str(), static_cast<int>(path.size())));
    EXPECT_TRUE(analyser.bCheckDic());
    EXPECT_EQ(analyser.lFuncExtra(kFuncCheckDic, nullptr), 0);
    int32_t count = 0;
    analyser.lFuncExtra(kFuncEntryCount, &count);
    EXPECT_GT(count, 100000);

    // Application block: identifier "STANDARD" at 256, application version 3 after its 32 bytes.
    const long size = analyser.lFuncExtra(kFuncAppData, nullptr);
    ASSERT_GE(size, 1548);
    std::vector<uint8_t> block(static_cast<size_t>(size) + 1);
    analyser.lFuncExtra(kFuncAppData, block.data(), block.size());
    std::u16string kind;
    for (size_t i = 256; i < 288 && block[i]; i += 2)
        kind.push_back(static_cast<char16_t>(block[i] | block[i + 1] << 8));
    EXPECT_EQ(kind, u"STANDARD");
    EXPECT_EQ(block[288], 3);
    // The table directory at 1536 holds the message table (kind 1) at 256 from the directory.
    auto u32At = [&](size_t at) { return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | block[at + 3] << 24; };
    EXPECT_EQ(u32At(1536 + 12), 1);
    EXPECT_EQ(u32At(1536 + 16), 256);
    EXPECT_GT(u32At(1536 + 20), 16);

    // Every morpheme of a sentence is an entry of the lexicon (stems and endings included), and the
    // auxiliaries carry their conjugation-type word id.
    CMorphResult result;
    ASSERT_TRUE(analyser.bAnalyzeExec(u"彼は手紙を書いたらしい。", 0, result));
    for (int i = 0; i < result.nGetMorphCnt(0, 0); ++i) {
        CMorphMorph m;
        result.bGetMorph(0, 0, i, m);
        int32_t index = -1;
        m.lFuncExtra(kFuncDicIndex, &index);
        EXPECT_EQ(index, 0) << "morph " << i;
    }
    // With the system dictionary, a na-adjective stem that is also a common noun is 45; one that is
    // only a stem stays 204; a noun that is a verb's continuative is 6.
    auto codesOf = [&](const std::u16string& text) {
        std::vector<int> codes;
        for (const auto& m : testing::analyse(analyser, text)) codes.push_back(m.code);
        return codes;
    };
    EXPECT_EQ(codesOf(u"困難な道"), (std::vector<int>{45, 292, 1}));
    EXPECT_EQ(codesOf(u"静かな道"), (std::vector<int>{204, 292, 1}));
    EXPECT_EQ(codesOf(u"思いが誤りだ"), (std::vector<int>{6, 502, 6, 386}));

    CMorphWord key;
    key.SetKeyHyoki(u"らしい", 0);
    key.SetKeyHinCode(364);
    CMorphWordSet set;
    ASSERT_TRUE(analyser.bGetWord(key, set, 0));
    CMorphWord w;
    set.bGetWord(0, w);
    CMorphAddInfo info;
    ASSERT_TRUE(w.bGetAddInfo(0, info));
    ASSERT_EQ(info.nGetDataCnt(), 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(info.nGetDataSize(0)));
    int n = static_cast<int>(bytes.size());
    info.bGetData(0, bytes.data(), &n);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 1, 1, 0x00, 0x10}));  // one word-id record {0x1000}
}

}  // namespace
}  // namespace morvane
