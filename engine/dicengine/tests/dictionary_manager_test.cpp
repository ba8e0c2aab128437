// The dictionary manager: containers in their fixed order, paths by key, engines lent per command.
#include <gtest/gtest.h>

#include "engine/core/command_manager.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/foundation/exception.h"
#include "engine_fixture.h"

namespace zmprf::test {
namespace {

class Manager : public ::testing::Test {
protected:
    void SetUp() override { manager.setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath()); }
    DictionaryManager manager;
};

TEST_F(Manager, HoldsTheSixEnginesInTheirFixedOrder) {
    ASSERT_EQ(manager.containers().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(manager.containers()[i]->name(), kDictionaryEngineNames[i]);
        EXPECT_EQ(manager.containers()[i]->prototype().getName(), kDictionaryEngineNames[i]);
    }
    EXPECT_NE(dynamic_cast<MorphDictionaryEngine*>(&manager.containers()[0]->prototype()), nullptr);
}

TEST_F(Manager, UnknownNamesAndKeysAreRefused) {
    try {
        manager.getDictionary(u"形態素解析辞書エンジ", u"文体コマンド");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_STREQ(e.getFunction(), "zmprf::DictionaryManager::getDictionary");
        EXPECT_EQ(e.latestMessage(), u"未知の辞書エンジンID(形態素解析辞書エンジ)");
        EXPECT_EQ(e.getErrorCode(), 2048);
    }
    try {
        manager.setPath(std::u16string(u"正規表現ルールソース"), u"/tmp/rules.txt");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_EQ(e.latestMessage(), u"不適切な辞書ファイルID(正規表現ルールソース)");
        EXPECT_EQ(e.getErrorCode(), 14);
    }
    std::u16string path;
    EXPECT_THROW(manager.getPath(std::u16string(u"知らない辞書"), path), Exception);
    // The core's identifiers: 0 and numbers outside the table name no key.
    EXPECT_THROW(manager.setPath(0, u"/tmp/x.dic"), Exception);
    EXPECT_THROW(manager.getPath(45, path), Exception);
}

TEST_F(Manager, PathsLiveInThePrototypes) {
    std::u16string path = u"unchanged";
    manager.getPath(std::u16string(u"校正用拡張辞書３"), path);
    EXPECT_EQ(path, u"");  // known key, never set
    // An empty extension path is accepted without a check.
    manager.setPath(std::u16string(u"校正用拡張辞書３"), u"");
    manager.getPath(1, path);
    EXPECT_EQ(path, systemDictionaryPath());
    manager.clearPath();
    manager.getPath(std::u16string(kSystemDictionaryKey), path);
    EXPECT_EQ(path, u"");
}

TEST_F(Manager, AReservedDeviceNameIsRefusedBeforeAnyEngine) {
    try {
        manager.setPath(std::u16string(u"校正用ユーザー辞書"), u"/tmp/CON.dic");
        FAIL() << "no exception";
    } catch (const FilePathException& e) {
        EXPECT_EQ(e.getCode(), 2);
        EXPECT_EQ(e.getKeyName(), u"校正用ユーザー辞書");
        EXPECT_EQ(e.getErrorId(), 2);
    }
}

TEST_F(Manager, ACommandsBorrowingsShareOneCopy) {
    const std::u16string command = u"文体コマンド";
    DictionaryEngine* first = manager.getDictionary(kMorphEngineName, command);
    EXPECT_EQ(manager.getDictionary(kMorphEngineName, command), first);
    EXPECT_EQ(manager.getDictionary(kMorphEngineName, command), first);
    EXPECT_NE(first, &manager.containers()[0]->prototype());
    EXPECT_EQ(first->getName(), kMorphEngineName);

    // A second command gets its own copy while the first holds its one.
    DictionaryEngine* other = manager.getDictionary(kMorphEngineName, u"表記ゆれコマンド");
    EXPECT_NE(other, first);
    EXPECT_TRUE(other->release());

    EXPECT_FALSE(first->release());
    EXPECT_FALSE(manager.releaseEngine(kMorphEngineName, command));
    EXPECT_EQ(manager.containers()[0]->lentEngine(command), first);
    EXPECT_TRUE(manager.releaseEngine(kMorphEngineName, command));
    EXPECT_EQ(manager.containers()[0]->lentEngine(command), nullptr);
    EXPECT_FALSE(manager.releaseEngine(kMorphEngineName, command));  // holds none now
}

TEST_F(Manager, ACopyThatFailsToOpenIsNotRecorded) {
    manager.clearPath();  // no system dictionary
    EXPECT_THROW(manager.getDictionary(kMorphEngineName, u"文体コマンド"), Exception);
    EXPECT_EQ(manager.containers()[0]->lentEngine(u"文体コマンド"), nullptr);
    // So does an engine without its dictionary (the co-occurrence engine without its system dictionary).
    EXPECT_THROW(manager.getDictionary(kCoOccurrenceEngineName, u"文体コマンド"), Exception);
    EXPECT_EQ(manager.containers()[1]->lentEngine(u"文体コマンド"), nullptr);
}

TEST(EngineOpening, ASecondCommandCannotOpenAnEngineInUse) {
    MorphDictionaryEngine engine;
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    EXPECT_EQ(engine.close(), 0);  // never opened: nothing happens
    EXPECT_EQ(engine.open(u"文体コマンド"), 1);
    EXPECT_EQ(engine.open(u"文体コマンド"), 2);
    try {
        engine.open(u"表記ゆれコマンド");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 0);
        EXPECT_STREQ(e.getFunction(), "zmprf::DictionaryEngineImpl::open");
        EXPECT_EQ(e.latestMessage(), u"別の校正コマンドが使用中");
    }
    EXPECT_EQ(engine.useCount(), 2);
    EXPECT_EQ(engine.getOwnerName(), u"文体コマンド");
    EXPECT_EQ(engine.impl().commandFlags, 1u);
    EXPECT_EQ(engine.close(), 1);
    EXPECT_EQ(engine.close(), 0);
    EXPECT_EQ(engine.getOwnerName(), u"");
    EXPECT_EQ(engine.impl().commandFlags, 0u);
    EXPECT_FALSE(engine.impl().executing);
}

TEST(EngineOpening, UnregisteredKeysAreNotAccepted) {
    MorphDictionaryEngine engine;
    std::u16string path = u"untouched";
    EXPECT_FALSE(engine.setDictionaryPath(u"共起用例システム辞書", systemDictionaryPath()));
    EXPECT_FALSE(engine.getDictionaryPath(u"共起用例システム辞書", path));
    EXPECT_EQ(path, u"untouched");
    EXPECT_EQ(engine.paths().size(), 11u);
}

TEST(AnalysisServices, GiveTheCoreThisManagerAndTheseGenerators) {
    const EngineServices services = analysisServices();
    counted_ptr<DictionaryService> service(services.createDictionaries());
    EXPECT_NE(dynamic_cast<DictionaryManager*>(service.get()), nullptr);
    counted_ptr<SequenceGenerator> generator(services.createSequenceGenerator());
    EXPECT_NE(dynamic_cast<SentenceSequenceGenerators*>(generator.get()), nullptr);
    EXPECT_TRUE(services.rules.empty());
}

}  // namespace
}  // namespace zmprf::test
