// The co-occurrence engine over the co-occurrence library: which dictionaries it accepts (and with which
// codes it refuses the others), how it opens a set, and its queries over the built dictionary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/dicengine/cooccurrence_dic_engine.h"
#include "engine/foundation/exception.h"
#include "engine_fixture.h"
#include "outside/kelvis/cooccurrence_dictionary.h"
#include "platform/fs.h"

namespace zmprf::test {
namespace {

constexpr char16_t kCommand[] = u"文体コマンド";

std::u16string coOccurrenceDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return u16((std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / "ZMPRF4AIT.DIC").string());
}

std::string builtImage() {
    std::string image;
    EXPECT_TRUE(ferro::platform::readFile(u8(coOccurrenceDictionaryPath()), image));
    return image;
}

// A one-key dictionary of the given kind and level.
std::string tinyDictionary(uint32_t kind, uint32_t level) {
    kelvis::DictionaryKey key;
    key.key = "\xB2\xBC";  // ｲｼ
    kelvis::DictionaryEntry entry;
    entry.identifier = 1;
    entry.word = u"意志";
    entry.part2 = std::string("\x80\x00", 2);
    key.entries.push_back(entry);
    return kelvis::buildDictionary({key}, kind, level);
}

// The example words of a key, in the order the engine gives them.
std::vector<std::u16string> exampleWords(CoOccurrenceGetter& getter, const char* key) {
    KelvisSearch search;
    std::strncpy(search.key, key, kKelvisMaxKey);
    unsigned char window[4096];
    KelvisRequest request;
    request.search = &search;
    std::vector<std::u16string> words;
    if (!getter.findWord(&request)) return words;
    for (bool first = true;; first = false) {
        search.window = window;
        search.windowSize = sizeof window;
        if (!getter.nextWordEntry(&request, first) || search.status != 1) break;
        words.emplace_back(search.word, search.wordLength);
    }
    return words;
}

// Every kind of wrong file is refused with a code that names what is wrong with it (the facade's text of
// the result code: 1 "ファイルが見つかりません", 2 "不適切なファイル名です", 5 "ファイル形式が異なります", 6
// "バージョンが違います"), never as a sharing violation (7), and with the cause in words as its latest message.
TEST(CoOccurrenceEngine, RefusedPathsSayWhatIsWrongWithTheFile) {
    TempFolder folder;
    const std::string built = builtImage();
    std::string damaged = built;
    damaged[damaged.size() / 2] ^= 0x5A;
    std::string spelling;
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_TRUE(ferro::platform::readFile(
        (std::filesystem::path(data != nullptr ? data : "share/ferrolint") / "ZMENG2.DSS").string(), spelling));
    const std::pair<std::string, std::string> files[] = {
        {"damaged.dic", damaged},
        {"cut.dic", built.substr(0, built.size() / 2)},
        {"cut-header.dic", built.substr(0, 12)},
        {"text.dic", "not a dictionary at all, just some text"},
        {"text-ja.txt", "共起用例の説明を書いたテキストです。\r\n"},
        {"empty.dic", ""},
        {"spelling.dss", spelling},
        {"level.dic", tinyDictionary(kelvis::kKindSystem, 15)},
        {"user.dic", tinyDictionary(kelvis::kKindUser, kKelvisFormatLevel)},
        {"system.dic", tinyDictionary(kelvis::kKindSystem, kKelvisFormatLevel)},
    };
    for (const auto& [name, bytes] : files) ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(folder.file(name)), bytes));
    std::filesystem::create_directories(u8(folder.file("folder.dic")));
    const std::u16string notADictionary = u"共起用例辞書ではありません";
    const std::u16string broken = u"共起用例辞書が壊れています";
    struct Case {
        std::u16string key;
        std::u16string path;
        int32_t code;    // -1: accepted
        int resultCode;  // the facade's result code of the exception
        std::u16string cause;
    };
    const Case cases[] = {
        {kCoOccurrenceSystemKey, coOccurrenceDictionaryPath(), -1, 0, u""},
        {kCoOccurrenceSystemKey, u"", -1, 0, u""},
        {coOccurrenceExtensionKey(4), u"", -1, 0, u""},
        {kCoOccurrenceUserKey, u"", -1, 0, u""},
        {kCoOccurrenceSystemKey, folder.file("damaged.dic"), 8, 5, broken},
        {kCoOccurrenceSystemKey, folder.file("cut.dic"), 8, 5, broken},
        {kCoOccurrenceSystemKey, folder.file("cut-header.dic"), 8, 5, broken},
        {kCoOccurrenceSystemKey, folder.file("text.dic"), 10, 5, notADictionary},
        {coOccurrenceExtensionKey(1), folder.file("text-ja.txt"), 10, 5, notADictionary},
        {kCoOccurrenceUserKey, folder.file("text.dic"), 10, 5, notADictionary},
        {kCoOccurrenceSystemKey, folder.file("empty.dic"), 10, 5, notADictionary},
        {kCoOccurrenceSystemKey, folder.file("spelling.dss"), 10, 5, notADictionary},
        {kCoOccurrenceSystemKey, folder.file("level.dic"), 9, 6, u"共起用例辞書の形式(15)が違います"},
        {kCoOccurrenceSystemKey, folder.file("missing.dic"), 5, 1, u"辞書ファイルを読み込めません"},
        {kCoOccurrenceSystemKey, folder.file("folder.dic"), 14, 2, u"辞書ファイルのパスが使えません"},
        {kCoOccurrenceSystemKey, folder.file("user.dic"), 8, 5,
         u"共起用例システム辞書・拡張辞書ではありません（ユーザー辞書です）"},
        {kCoOccurrenceUserKey, folder.file("user.dic"), -1, 0, u""},
        {kCoOccurrenceUserKey, folder.file("system.dic"), 8, 5,
         u"共起用例ユーザー辞書ではありません（システム辞書・拡張辞書です）"},
        {coOccurrenceExtensionKey(2), folder.file("system.dic"), -1, 0, u""},
        {coOccurrenceExtensionKey(2), u"/" + std::u16string(256, u'a'), 2, 3, u"辞書ファイルパス長(257)が長すぎる"},
    };
    for (const Case& c : cases) {
        CoOccurrenceDicEngine engine;
        try {
            EXPECT_TRUE(engine.setDictionaryPath(c.key, c.path));
            EXPECT_EQ(c.code, -1) << u8(c.path) << " accepted";
            std::u16string stored;
            EXPECT_TRUE(engine.getDictionaryPath(c.key, stored));
            EXPECT_EQ(stored, c.path);
        } catch (const KyokiDicException& e) {
            EXPECT_EQ(e.getCode(), c.code) << u8(c.path);
            EXPECT_EQ(e.getErrorCode(), c.resultCode) << u8(c.path);
            EXPECT_EQ(e.latestMessage(), c.cause) << u8(c.path);
            EXPECT_EQ(e.getKeyName(), c.key);
            EXPECT_STREQ(e.getFunction(), "zmprf::CoOccurrenceDicEngine::checkDictionary");
            std::u16string stored = u"untouched";
            engine.getDictionaryPath(c.key, stored);
            EXPECT_TRUE(stored.empty()) << "a refused path is not stored";
        }
    }
    // Opening refuses the same files with the same codes and causes.
    for (const char* name : {"text.dic", "empty.dic", "cut.dic"}) {
        CoOccurrenceDicEngine engine;
        try {
            engine.openDictionary({{kCoOccurrenceSystemKey, folder.file(name)}});
            ADD_FAILURE() << name << " opened";
        } catch (const KyokiDicException& e) {
            EXPECT_EQ(e.getErrorCode(), 5) << name;
            EXPECT_EQ(e.latestMessage(), std::string_view(name) == "cut.dic" ? broken : notADictionary) << name;
            EXPECT_STREQ(e.getFunction(), "zmprf::CoOccurrenceDicEngine::openDictionary");
        }
    }
}

TEST(CoOccurrenceEngine, OpensTheSetAndAnswersQueries) {
    CoOccurrenceDicEngine engine;
    ASSERT_TRUE(engine.setDictionaryPath(kCoOccurrenceSystemKey, coOccurrenceDictionaryPath()));
    KelvisRequest request;
    EXPECT_FALSE(engine.findWord(&request)) << "nothing is open yet";
    ASSERT_EQ(engine.open(kCommand), 1);
    const auto words = exampleWords(engine, "\xB2\xBC");  // ｲｼ
    // The words of a synonym group come first, then the others in the order the examples name them.
    EXPECT_EQ(words, (std::vector<std::u16string>{u"医師", u"意志", u"意思", u"石", u"遺志"}));
    EXPECT_TRUE(exampleWords(engine, "\xDD\xDD\xDD").empty());
    EXPECT_FALSE(engine.findWord(nullptr));
    EXPECT_FALSE(engine.findWord(&request)) << "a request without its search";
    // A range query without a key block runs with the default block of set bits, which stays in the record.
    KelvisSearch search;
    request.search = &search;
    std::strcpy(search.key, "\xB2\xBC");
    EXPECT_TRUE(engine.findWord(&request));
    EXPECT_EQ(request.keyBlock, nullptr) << "a key query puts no key block into the record";
    EXPECT_FALSE(engine.nextWordEntry(&request, true)) << "no window to write into";
    EXPECT_EQ(request.keyBlock, engine.manager()->defaultKeyBlock());
    EXPECT_EQ(request.keyBlock[0], 0xFF);
    EXPECT_FALSE(engine.nextCooccurrence(&request, nullptr, nullptr, true));
    EXPECT_EQ(engine.close(), 0);
    EXPECT_FALSE(engine.manager()->hasEngine());
    EXPECT_FALSE(engine.findWord(&request)) << "closed";
}

TEST(CoOccurrenceEngine, OpeningChecksTheWholeSet) {
    TempFolder folder;
    const std::string system = builtImage();
    ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(folder.file("system.dic")), system));
    ASSERT_TRUE(ferro::platform::writeFileAtomic(u8(folder.file("user.dic")),
                                                 tinyDictionary(kelvis::kKindUser, kKelvisFormatLevel)));
    auto openWith = [](const DictionaryEngineImpl::PathTable& paths) {
        CoOccurrenceDicEngine engine;
        engine.openDictionary(paths);
        return engine.manager()->hasEngine();
    };
    auto codeOf = [&](const DictionaryEngineImpl::PathTable& paths, std::u16string& key) {
        try {
            openWith(paths);
        } catch (const KyokiDicException& e) {
            key = e.getKeyName();
            return e.getCode();
        }
        return -1;
    };
    const std::u16string systemPath = folder.file("system.dic");
    // Only the system dictionary; with extensions 2 and 5; with a user dictionary that is none (left out).
    EXPECT_TRUE(openWith({{kCoOccurrenceSystemKey, systemPath}}));
    EXPECT_TRUE(openWith({{kCoOccurrenceSystemKey, systemPath},
                          {coOccurrenceExtensionKey(2), coOccurrenceDictionaryPath()},
                          {coOccurrenceExtensionKey(5), u""}}));
    EXPECT_TRUE(openWith({{kCoOccurrenceSystemKey, systemPath}, {kCoOccurrenceUserKey, systemPath}}));
    EXPECT_TRUE(openWith({{kCoOccurrenceSystemKey, systemPath}, {kCoOccurrenceUserKey, folder.file("user.dic")}}));
    std::u16string key;
    EXPECT_EQ(codeOf({}, key), 20);
    EXPECT_EQ(key, kCoOccurrenceSystemKey);
    // The same file under another spelling of its path.
    const std::u16string otherSpelling = folder.file("sub/../system.dic");
    std::filesystem::create_directories(u8(folder.file("sub")));
    EXPECT_EQ(codeOf({{kCoOccurrenceSystemKey, systemPath}, {coOccurrenceExtensionKey(3), otherSpelling}}, key), 15);
    EXPECT_EQ(key, coOccurrenceExtensionKey(3));
    EXPECT_EQ(
        codeOf({{kCoOccurrenceSystemKey, systemPath}, {coOccurrenceExtensionKey(1), folder.file("user.dic")}}, key), 8);
    EXPECT_EQ(key, coOccurrenceExtensionKey(1));
}

TEST(CoOccurrenceEngine, CopiesAreLentThroughTheManager) {
    DictionaryManager manager;
    manager.setPath(std::u16string(kCoOccurrenceSystemKey), coOccurrenceDictionaryPath());
    DictionaryEngine* lent = manager.getDictionary(kCoOccurrenceEngineName, kCommand);
    auto* getter = dynamic_cast<CoOccurrenceGetter*>(lent);
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(exampleWords(*getter, "\xB2\xBC").size(), 5u);
    EXPECT_TRUE(lent->release());
}

TEST(CoOccurrenceUser, NameIsCopiedOnlyWhenItFits) {
    char16_t user[80];
    char16_t domain[40];
    domain[0] = u'x';
    const bool copied = getCurrentUserName(user, 80, domain, 40);
    EXPECT_EQ(domain[0], 0);
    if (copied) {
        EXPECT_NE(user[0], 0);
    }
    char16_t tiny[1] = {u'x'};
    EXPECT_FALSE(getCurrentUserName(tiny, 1, domain, 40));
    EXPECT_EQ(tiny[0], 0);
}

}  // namespace
}  // namespace zmprf::test
