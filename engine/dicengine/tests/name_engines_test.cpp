// The longest-match engine over the changed-names library and the address search engine over the address
// library: their failures, their lending through the manager, and the address scoring.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/dicengine/address_search_engine.h"
#include "engine/dicengine/longest_match_engine.h"
#include "engine/foundation/engine_files.h"
#include "engine/foundation/exception.h"
#include "engine_fixture.h"
#include "platform/fs.h"

namespace zmprf::test {
namespace {

constexpr char16_t kCommand[] = u"文体コマンド";

std::u16string nameChangeDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return u16((std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / "ZMPRF4NCT.DIC").string());
}

TEST(LongestMatchEngine, MapsLibraryCodes) {
    const std::pair<int32_t, int32_t> table[] = {
        {0, 0},     {4097, 1},  {4098, 3},  {4099, 4},  {4100, 5},  {4101, 6},  {4102, 7},  {4103, 8},
        {4104, 9},  {4105, 10}, {4106, 11}, {4107, 12}, {4115, 12}, {4108, 13}, {4116, 13}, {4109, 15},
        {4110, 15}, {4111, 15}, {4114, 15}, {4112, 14}, {4113, 17}, {1, 17},    {-5, 17},
    };
    for (const auto& [da, code] : table) EXPECT_EQ(toLongestMatchErrorCode(da), code) << da;
}

// Every refused path is an exception of identifier 23 with an empty key; the path stays unset.
TEST(LongestMatchEngine, RefusedPathsAreReported) {
    TempFolder folder;
    const std::u16string damaged = folder.file("damaged.dic");
    ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(damaged), "FLNAMECH"));
    struct Case {
        std::u16string path;
        int32_t code;
        const char16_t* message;
    };
    const Case cases[] = {
        {u"/" + std::u16string(256, u'a'), 2, u"辞書ファイルパス長(257)が長すぎる"},
        {folder.file("missing.dic"), 9, u"DaEngine::canDicOpen() 失敗"},
        {damaged, 14, u"DaEngine::canDicOpen() 失敗"},
        {u"", 9, u"DaEngine::canDicOpen() 失敗"},
    };
    LongestMatchDicEngine engine;
    for (const Case& c : cases) {
        try {
            engine.setDictionaryPath(kNameChangeDictionaryKey, c.path);
            ADD_FAILURE() << "accepted " << u8(c.path);
        } catch (const LongestMatchException& e) {
            EXPECT_EQ(e.getCode(), c.code) << u8(c.path);
            EXPECT_EQ(e.latestMessage(), c.message);
            EXPECT_EQ(e.getErrorId(), 23);
            EXPECT_TRUE(e.getKeyName().empty());
            EXPECT_STREQ(e.getFunction(), "zmprf::LongestMatchDicEngine::checkDictionary");
        }
    }
    std::u16string path = u"unchanged";
    ASSERT_TRUE(engine.getDictionaryPath(kNameChangeDictionaryKey, path));
    EXPECT_EQ(path, u"");
    // The check leaves no dictionary open on the prototype.
    ASSERT_NO_THROW(engine.setDictionaryPath(kNameChangeDictionaryKey, nameChangeDictionaryPath()));
    EXPECT_FALSE(engine.daEngine()->isDicOpen());
}

TEST(LongestMatchEngine, LentCopiesSearchTheConfiguredDictionary) {
    DictionaryManager manager;
    // No path set: borrowing fails with the open failure instead of lending an engine that finds nothing.
    try {
        manager.getDictionary(kLongestMatchEngineName, kCommand);
        ADD_FAILURE() << "borrowed without a dictionary";
    } catch (const LongestMatchException& e) {
        EXPECT_STREQ(e.getFunction(), "zmprf::LongestMatchDicEngine::openDictionary");
        EXPECT_EQ(e.getCode(), 9);
    }
    manager.setPath(std::u16string(kNameChangeDictionaryKey), nameChangeDictionaryPath());
    auto* engine = dynamic_cast<LongestMatchDicEngine*>(manager.getDictionary(kLongestMatchEngineName, kCommand));
    ASSERT_NE(engine, nullptr);
    dunmere::NameChangeData data;
    EXPECT_EQ(engine->search(u"セイロンの紅茶", data), 4);
    EXPECT_EQ(data.getNowNames(), std::vector<std::u16string>{u"スリランカ"});
    EXPECT_EQ(engine->search(u"スリランカ", data), 0);
    // terminate closes the open dictionary and deletes the library's engine; a search then answers 0.
    dunmere::DaEngine* da = engine->daEngine();
    ASSERT_TRUE(da->isDicOpen());
    engine->terminate();
    EXPECT_EQ(engine->daEngine(), nullptr);
    EXPECT_EQ(engine->search(u"ビルマ", data), 0);
    EXPECT_TRUE(manager.releaseEngine(kLongestMatchEngineName, kCommand));
}

// The address scoring of one enumerated address, as the engine applies it.
TEST(AddressScoring, CandidatesAndScores) {
    // Level 2, no prefecture in the text: the candidate adds it.
    AddressSearchResult found;
    found.code = 0;
    found.matchedPart = u"新宿区";
    found.foundAddress = u"新宿区";
    addAddressCandidate(found, u"東京都", u"新宿区", u"", u"", true);
    EXPECT_EQ(found.candidates, std::vector<std::u16string>{u"東京都新宿区"});
    EXPECT_TRUE(found.fullMatch);
    EXPECT_EQ(found.bestScore, 3);
    // Without the prefecture (the user's own), the correction is the part alone: no candidate.
    AddressSearchResult own = found;
    own.candidates.clear();
    own.bestScore = 0;
    own.fullMatch = false;
    addAddressCandidate(own, u"東京都", u"新宿区", u"", u"", false);
    EXPECT_TRUE(own.candidates.empty());

    // Level 1 with code 1 and the same prefecture: the matched part without its prefecture.
    AddressSearchResult written;
    written.code = 1;
    written.prefecture = u"東京都";
    written.matchedPart = u"東京都新宿区";
    written.foundAddress = u"東京都新宿区";
    addAddressCandidate(written, u"東京都", u"新宿区", u"", u"", false);
    EXPECT_EQ(written.candidates, std::vector<std::u16string>{u"新宿区"});

    // A bracketed note of the third part does not count; aza words before a part do.
    const std::u16string parts[] = {u"相模原市", u"大字", u"上溝"};
    EXPECT_EQ(scoreAddressParts(parts, 3, u"相模原市大字上溝"), 8);
    const std::u16string aza[] = {u"相模原市", u"上溝"};
    EXPECT_EQ(scoreAddressParts(aza, 2, u"相模原市大字上溝"), 8);
    AddressSearchResult noted;
    noted.code = 0;
    noted.matchedPart = u"本町";
    noted.foundAddress = u"本町";
    addAddressCandidate(noted, u"東京都", u"本町", u"", u"（その他）", true);
    EXPECT_EQ(noted.bestScore, 2);
    EXPECT_TRUE(noted.fullMatch);

    // A lower score after a full match adds nothing; code -1 collects no correction.
    addAddressCandidate(found, u"広島県", u"新宿", u"", u"", true);
    EXPECT_EQ(found.candidates, std::vector<std::u16string>{u"東京都新宿区"});
    AddressSearchResult quiet = found;
    quiet.code = -1;
    quiet.candidates.clear();
    quiet.bestScore = 0;
    addAddressCandidate(quiet, u"東京都", u"新宿区", u"", u"", true);
    EXPECT_TRUE(quiet.candidates.empty());
}

TEST(AddressSearchEngine, FiltersAndPrefectureNumbers) {
    AddressSearchEngine engine;
    engine.setFilter(0x10, 13);
    EXPECT_TRUE(engine.filter(4));
    EXPECT_FALSE(engine.filter(1));
    EXPECT_EQ(engine.omittedPrefecture(), u"東京都");
    EXPECT_FALSE(engine.keepsPrefecture(0, u"東京都"));
    EXPECT_TRUE(engine.keepsPrefecture(0, u"大阪府"));
    // Filters 2, 3 and 4: a flag-2 address without flag 4 is tested against the prefecture here.
    engine.setFilter(0x1C, 13);
    EXPECT_FALSE(engine.keepsPrefecture(2, u"東京都"));
    EXPECT_TRUE(engine.keepsPrefecture(2, u"千葉県"));
    // A number outside 0 to 47 names no prefecture (the table has 48 entries).
    for (int32_t bad : {48, -1, 1000}) {
        engine.setFilter(0x10, bad);
        EXPECT_EQ(engine.omittedPrefecture(), u"") << bad;
    }
    EXPECT_EQ(prefectureName(47), u"沖縄県");
    EXPECT_EQ(prefectureName(0), u"");
}

// The engine's code is linked into this test program, so the folder where the engine looks for the address
// library beside itself is the build's library folder (the loader's own search does not see the program's run
// path when a sanitizer runtime makes the call).
const bool kLibraryFolderSet = [] {
    if (const char* folder = std::getenv("FERROLINT_LIB_DIR")) setEngineModuleFolder(folder);
    return true;
}();

class AddressEngine : public ::testing::Test {
protected:
    void SetUp() override {
        engine = dynamic_cast<AddressSearchEngine*>(manager.getDictionary(kAddressSearchEngineName, kCommand));
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->isAvailable());
    }
    void TearDown() override { manager.releaseEngine(kAddressSearchEngineName, kCommand); }

    std::string search(const std::u16string& text, AddressSearchResult& result) {
        const int32_t n = engine->search(text.c_str(), 0, result);
        std::u16string out = u16(std::to_string(n) + " code " + std::to_string(result.getCode()) + " |");
        for (const auto& c : result.candidates) out += u" " + c;
        return u8(out);
    }

    DictionaryManager manager;
    AddressSearchEngine* engine = nullptr;
};

TEST_F(AddressEngine, SearchesTheLibrary) {
    struct Case {
        uint32_t flags;
        int32_t prefecture;
        const char16_t* text;
        const char* expected;
    };
    const Case cases[] = {
        {2, 0, u"新宿区西新宿２丁目", "3 code 0 | 東京都新宿区"},
        {2, 0, u"府中市に", "3 code 0 | 東京都府中市 広島県府中市"},
        {2, 0, u"虻田郡洞爺湖町", "7 code 0 | 北海道虻田郡洞爺湖町"},
        {2, 0, u"東京都新宿区", "6 code -1 |"},            // the prefecture is there: nothing to report
        {0x10, 13, u"東京都新宿区", "6 code 1 | 新宿区"},  // the user leaves 東京都 out
        {0x10, 13, u"新宿区", "3 code -1 |"},              // and 新宿区 alone is right then
        {0x02, 0, u"横浜市中区", "5 code -1 |"},           // designated cities stand without it
        {0x02, 0, u"神奈川県横浜市中区", "9 code 1 | 横浜市中区"},
        {2, 0, u"ミャンマー", "0 code -1 |"},
    };
    for (const Case& c : cases) {
        engine->setFilter(c.flags, c.prefecture);
        AddressSearchResult result;
        EXPECT_EQ(search(c.text, result), c.expected) << u8(c.text);
    }
}

TEST_F(AddressEngine, LongTextsAreCutAtTheBuffer) {
    engine->setFilter(2, 0);
    AddressSearchResult result;
    const std::u16string text = u"新宿区" + std::u16string(4000, u'の');
    EXPECT_EQ(search(text, result), "3 code 0 | 東京都新宿区");
}

}  // namespace
}  // namespace zmprf::test

namespace zmprf::test {
namespace {

TEST(AddressSearchEngine, LibraryNeedsSevenFunctions) {
    const std::filesystem::path folder = FERROLINT_DICENGINE_TEST_LIBS;
    AddressSearchEngine engine;
    EXPECT_TRUE(
        engine.bindLibrary(ferro::platform::Library::loadPath(folder / "libdicengine_address_without_GetCityType.so")));
    EXPECT_TRUE(engine.isAvailable());
    EXPECT_FALSE(engine.bindLibrary(
        ferro::platform::Library::loadPath(folder / "libdicengine_address_without_GetPrefFromAdr.so")));
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_FALSE(engine.bindLibrary(ferro::platform::Library()));
    AddressSearchResult result;
    EXPECT_EQ(engine.search(u"新宿区", 0, result), 0);
}

// A library whose data cannot be opened (this one's OpenDic fails) leaves the engine unavailable after the
// open, so the rule switches itself off instead of searching nothing.
TEST(AddressSearchEngine, DataThatCannotBeOpenedMakesTheEngineUnavailable) {
    const std::filesystem::path folder = FERROLINT_DICENGINE_TEST_LIBS;
    AddressSearchEngine engine;
    ASSERT_TRUE(
        engine.bindLibrary(ferro::platform::Library::loadPath(folder / "libdicengine_address_without_GetCityType.so")));
    engine.openDictionary({});
    EXPECT_FALSE(engine.isAvailable());
}

}  // namespace
}  // namespace zmprf::test
