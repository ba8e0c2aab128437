// How the two rules bind their engines in configure: options, availability, the prefecture setting and a
// failed cast.
#include <gtest/gtest.h>

#include "engine/foundation/exception.h"
#include "engine/options/option_map.h"
#include "engine/rules/notation/name_change_func.h"
#include "engine/rules/notation/prefectures_name_func.h"
#include "notation_fixture.h"

namespace zmprf {
namespace {

// An engine that only counts its give-backs.
class CountingEngine : public DictionaryEngine {
public:
    // The test engines live on the stack, so giving one back must not delete it. The count lets a
    // test compare give-backs with borrowings, also after configure has thrown.
    bool release() override {
        ++released;
        return true;
    }
    int released = 0;
};

// The command lends a plain DictionaryEngine pointer, so the rule has to cast to reach the
// AddressSearch side. This class has both bases and passes that cast; a bare CountingEngine has
// only the first and fails it.
class FakeAddressEngine : public CountingEngine, public AddressSearch {
public:
    bool isAvailable() override { return available; }
    void setFilter(uint32_t f, int32_t p) override {
        flags = f;
        prefecture = p;
    }
    int32_t search(const char16_t*, int32_t, AddressSearchResult&) override { return 0; }
    bool available = true;
    uint32_t flags = 0;
    // Starts at -1, which is neither a prefecture from 1 to 47 nor the 0 that stands for a
    // rejected setting, so a value still at -1 means setFilter was not called.
    int32_t prefecture = -1;
};

// Lends one engine under every name.
class LendingCommand : public ProofCommand {
public:
    explicit LendingCommand(DictionaryEngine* engine) : engine_(engine) {}
    bool execute(const std::u16string&, const uint32_t*, uint32_t, const OptionMap&, const StatusCallBacks&,
                 EventManager&) override {
        return false;
    }
    Resultable* getResult() override { return nullptr; }
    // The command owns the function it is handed; with no list to keep it in, it deletes it at
    // once.
    void addFunction(ProofFunction* function) override { delete function; }
    // The name is recorded before the engine is lent, so a test can check both which engine a rule
    // asked for and that a disabled rule asked for none. The name does not affect what is
    // returned, which is how a rule can be given an engine of the wrong class.
    DictionaryEngine* getDictionary(const std::u16string& name) override {
        names.push_back(name);
        return engine_;
    }
    const std::u16string& getName() const override { return name_; }
    void setDictionaryManager(const counted_ptr<DictionaryService>&) override {}
    counted_ptr<EventListener> createCollector() override { return counted_ptr<EventListener>(); }
    int getAnalysisTextLength(const OptionMap&) override { return -1; }
    void configure(const OptionMap&) override {}
    void checkConstruction(Construction*, EventManager&) override {}
    void processParagraph(const std::u16string&, EventManager&) override {}
    void finish(EventManager&) override {}
    void release() override {}
    bool isStopRequested() override { return false; }
    int getProgressScale() override { return 100; }
    bool isEnabled() override { return true; }
    int needsMorphAnalysis() override { return 1; }

    std::vector<std::u16string> names;

private:
    DictionaryEngine* engine_;
    std::u16string name_ = u"文体コマンド";
};

OptionMap options(std::initializer_list<std::pair<const char16_t*, uint32_t>> values) {
    OptionMap map;
    for (const auto& [name, value] : values) setIntegerOption(map, name, value);
    return map;
}

TEST(NotationConfigure, NameChangeRefusesAnEngineOfAnotherClass) {
    CountingEngine wrong;
    LendingCommand command(&wrong);
    NameChangeFunc rule(521, u"変更された名称", 1, CheckPhrases);
    try {
        rule.configure(command, options({{u"変更された名称", 1}}));
        // FAIL returns from the test at once, so the checks below run only after the exception was
        // caught.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        EXPECT_EQ(e.latestMessage(), u"辞書エンジン(class zmprf::LongestMatchDicEngine)へのキャスト失敗");
        EXPECT_STREQ(
            e.getFunction(),
            "zmprf::DictionaryEngineHolder<class zmprf::LongestMatchDicEngine,class zmprf::LongestMatcher>::set");
    }
    // The engine was borrowed before the cast failed, so it has to be given back once although
    // configure ended in an exception.
    EXPECT_EQ(wrong.released, 1);
    EXPECT_EQ(command.names, std::vector<std::u16string>{kLongestMatchEngineName});

    // Option 0: disabled, nothing borrowed.
    LendingCommand idle(&wrong);
    // The same rule object is configured again after its failure, with a fresh command whose name
    // list starts empty.
    rule.configure(idle, options({{u"変更された名称", 0}}));
    EXPECT_FALSE(rule.isEnabled());
    EXPECT_TRUE(idle.names.empty());
}

TEST(NotationConfigure, PrefectureRuleNeedsTheLibraryAndCheckedSettings) {
    FakeAddressEngine engine;
    LendingCommand command(&engine);
    PrefecturesNameFunc rule(524, u"都道府県名", 1, CheckPhrases);
    rule.configure(command, options({{u"都道府県名", 17}, {u"省略する都道府県", 13}}));
    EXPECT_TRUE(rule.isEnabled());
    EXPECT_EQ(engine.flags, 17u);
    EXPECT_EQ(engine.prefecture, 13);
    rule.release();
    EXPECT_EQ(engine.released, 1);

    // A setting outside 1 to 47 reaches the engine as 0.
    rule.configure(command, options({{u"都道府県名", 1}, {u"省略する都道府県", 48}}));
    // 48 is the first value above the range. Expecting 0 also proves that setFilter ran again,
    // since the first configure had left 13 here.
    EXPECT_EQ(engine.prefecture, 0);
    rule.release();

    // Without the library the rule switches itself off.
    engine.available = false;
    // Back to -1, so that the 0 left by the previous configure cannot hide whether setFilter is
    // called for an unavailable library.
    engine.prefecture = -1;
    rule.configure(command, options({{u"都道府県名", 1}, {u"省略する都道府県", 13}}));
    EXPECT_FALSE(rule.isEnabled());
    EXPECT_EQ(engine.prefecture, -1);
    rule.release();

    CountingEngine wrong;
    LendingCommand other(&wrong);
    EXPECT_THROW(rule.configure(other, options({{u"都道府県名", 1}})), Exception);
    EXPECT_EQ(wrong.released, 1);
}

}  // namespace
}  // namespace zmprf
