// Every dictionary the build writes is checked whole where its reader is called: for each built file an empty
// copy, cut copies and copies with one flipped bit (in the header, the middle, the last byte and the file's
// seal or checksum) are refused with the code that engine gives a damaged dictionary, and the intact copy loads.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/cooccurrence_getter.h"
#include "engine/core/name_search.h"
#include "engine/core/rule_match.h"
#include "engine/dicengine/address_search_engine.h"
#include "engine/dicengine/cooccurrence_dic_engine.h"
#include "engine/dicengine/longest_match_engine.h"
#include "engine/dicengine/spell_check_dictionary_engine.h"
#include "engine/foundation/engine_files.h"
#include "engine/foundation/exception.h"
#include "engine_fixture.h"
#include "platform/fs.h"
#include "platform/library.h"
#include "platform/tests/temp_folder.h"

namespace zmprf::test {
namespace {

constexpr char16_t kCommand[] = u"文体コマンド";

std::filesystem::path dataFolder() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return folder != nullptr ? folder : "share/ferrolint";
}

struct BuiltFile {
    const char* name;
    const char16_t* key;         // the dictionary's key (none: the address library finds its file itself)
    const char16_t* engine;      // the engine that reads it
    int damagedCode;             // the engine's code for a damaged file
    int emptyCode;               // and for an empty one
    std::vector<long> sealAt;    // offsets of the seal or checksum (negative: from the end)
};

// The engine's code for the file at path under the key: 0 when it was taken and the engine opened.
int codeOf(const BuiltFile& file, const std::u16string& path) {
    DictionaryManager manager;
    try {
        if (std::u16string(file.key) != kSystemDictionaryKey)
            manager.setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        if (std::u16string(file.engine) == kSpellCheckEngineName) {  // the engine opens both system dictionaries
            manager.setPath(std::u16string(kSpellEnglishKey), u16((dataFolder() / "ZMENG2.DSS").string()));
            manager.setPath(std::u16string(kSpellNamesKey), u16((dataFolder() / "ZMJPNNM.DSS").string()));
        }
        manager.setPath(std::u16string(file.key), path);
        manager.getDictionary(file.engine, kCommand);
        manager.releaseEngine(file.engine, kCommand);
    } catch (const Exception& e) {
        return e.getCode();
    }
    return 0;
}

// The damaged copies of an image: what each is, and its bytes.
std::vector<std::pair<std::string, std::string>> damagedCopies(const std::string& good, const BuiltFile& file) {
    std::vector<std::pair<std::string, std::string>> copies = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"the last byte cut", good.substr(0, good.size() - 1)},
    };
    std::vector<long> flips = {64, static_cast<long>(good.size() / 2), static_cast<long>(good.size() * 3 / 4), -1};
    flips.insert(flips.end(), file.sealAt.begin(), file.sealAt.end());
    for (long at : flips) {
        const std::size_t place = at < 0 ? good.size() - static_cast<std::size_t>(-at) : static_cast<std::size_t>(at);
        std::string flipped = good;
        flipped[place] = static_cast<char>(flipped[place] ^ 0x04);
        copies.emplace_back("a bit flipped at " + std::to_string(place), flipped);
    }
    return copies;
}

TEST(DamagedDictionaries, EveryBuiltDictionaryIsRefusedWhenDamagedAndLoadsWhenWhole) {
    // Codes: the morphological engine's code for a file the analyser refuses (8), the rule engine's code for
    // the rule dictionary's damaged container image (4; 13 not a dictionary), the spelling engine's code for the
    // spelling library's unreadable file (9), the longest-match engine's code for the changed-names library's
    // bad dictionary (14) and the co-occurrence engine's code for the library's damaged dictionary (8; 10 not a
    // dictionary).
    const std::vector<BuiltFile> files = {
        {"ZMPRF4ST.DIC", kSystemDictionaryKey, kMorphEngineName, 8, 8, {-4}},
        {"ZMPRFRBIZT.DIC", u"ビジネス文ルール辞書", kRuleMatchEngineName, 4, 13, {364, 371}},
        {"ZMPRFRCOT.DIC", u"前株・後株ルール辞書", kRuleMatchEngineName, 4, 13, {364}},
        {"ZMPRFRRAT.DIC", u"回りくどい表現ルール辞書", kRuleMatchEngineName, 4, 13, {364}},
        {"ZMPRFRIMPT.DIC", u"命令的表現ルール辞書", kRuleMatchEngineName, 4, 13, {364}},
        {"ZMPRFRAMDT.DIC", u"あいまいな程度・時期表現ルール辞書", kRuleMatchEngineName, 4, 13, {364}},
        {"ZMPRFRAMET.DIC", u"あいまいな文末表現ルール辞書", kRuleMatchEngineName, 4, 13, {364}},
        {"ZMENG2.DSS", kSpellEnglishKey, kSpellCheckEngineName, 9, 9, {40, 47}},
        {"ZMJPNNM.DSS", kSpellNamesKey, kSpellCheckEngineName, 9, 9, {40}},
        {"ZMPRF4NCT.DIC", kNameChangeDictionaryKey, kLongestMatchEngineName, 14, 14, {-8}},
        {"ZMPRF4AIT.DIC", kCoOccurrenceSystemKey, kCoOccurrenceEngineName, 8, 10, {24, 27}},
    };
    TempFolder folder;
    for (const BuiltFile& file : files) {
        std::string good;
        ASSERT_TRUE(ferro::platform::readFile(dataFolder() / file.name, good)) << file.name;
        const std::u16string path = folder.file(file.name);
        ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(path), good));
        EXPECT_EQ(codeOf(file, path), 0) << file.name << " intact";
        ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(path), ""));
        EXPECT_EQ(codeOf(file, path), file.emptyCode) << file.name << " empty";
        for (const auto& [what, bytes] : damagedCopies(good, file)) {
            ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(path), bytes));
            EXPECT_EQ(codeOf(file, path), file.damagedCode) << file.name << " " << what;
        }
    }
}

// The address library finds its dictionary itself (TOLBRIN.ADR in the data folder): a damaged one is refused by
// its OpenDic (2), which leaves the engine unavailable, so the address rule switches itself off.
TEST(DamagedDictionaries, ADamagedAddressDictionaryLeavesTheAddressEngineUnavailable) {
    std::string good;
    ASSERT_TRUE(ferro::platform::readFile(dataFolder() / "TOLBRIN.ADR", good));
    const char* libraries = std::getenv("FERROLINT_LIB_DIR");
    ASSERT_NE(libraries, nullptr);
    const std::string savedData = dataFolder().string();
    ferro::platform::testing::TempFolder folder;
    auto availableWith = [&](const std::string& bytes) {
        EXPECT_TRUE(ferro::platform::writeFileAtomic(folder.path() / "TOLBRIN.ADR", bytes));
        ::setenv("FERROLINT_DATA_DIR", folder.path().c_str(), 1);
        AddressSearchEngine engine;
        EXPECT_TRUE(engine.bindLibrary(
            ferro::platform::Library::loadPath(std::filesystem::path(libraries) / "libtolbrin.so")));
        engine.closeDictionary();  // data another test left open is read again
        engine.openDictionary({});
        const bool available = engine.isAvailable();
        engine.terminate();
        ::setenv("FERROLINT_DATA_DIR", savedData.c_str(), 1);
        return available;
    };
    EXPECT_TRUE(availableWith(good));
    EXPECT_FALSE(availableWith(""));
    EXPECT_FALSE(availableWith(good.substr(0, good.size() / 2)));
    EXPECT_FALSE(availableWith(good.substr(0, good.size() - 1)));
    for (const std::size_t at : {std::size_t{40}, good.size() / 2, good.size() - 9, good.size() - 1}) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x04);
        EXPECT_FALSE(availableWith(flipped)) << at;
    }
    EXPECT_TRUE(availableWith(good));
}

}  // namespace
}  // namespace zmprf::test
