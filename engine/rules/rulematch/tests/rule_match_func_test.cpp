// The rule-dictionary rules and the rule-matching engine over sentences in the compact analysis notation: the
// dictionary each rule names, its options and engine binding, the corporate-form candidates, the engine's
// choice among matches and its errors for paths and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <span>

#include "engine/core/event_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_element.h"
#include "engine/dicengine/rule_match_engine.h"
#include "engine/dicstore/dic_data.h"
#include "engine/foundation/exception.h"
#include "engine/options/option_map.h"
#include "engine/ruledic/rule_dic.h"
#include "engine/rules/rulematch/ambiguous_degree_func.h"
#include "engine/rules/rulematch/ambiguous_sentence_end_func.h"
#include "engine/rules/rulematch/business_match_func.h"
#include "engine/rules/rulematch/corporate_name_func.h"
#include "engine/rules/rulematch/mawarikudoi_func.h"
#include "engine/rules/rulematch/meirei_func.h"
#include "engine/rules/rulematch/rule_match_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "platform/codec.h"
#include "platform/file_seal.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

// Keeps the findings in the order they are reported. The counted pointers hold them alive after
// the engine has returned, so a test can still read their ranges, keys and texts.
class Collector : public EventListener {
public:
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override { elements.push_back(element); }
    std::vector<counted_ptr<ProofElementImpl>> elements;
};

// An engine that only counts its give-backs.
class CountingEngine : public DictionaryEngine {
public:
    bool release() override {
        ++released;
        return true;
    }
    // Must end at exactly 1 wherever an engine was lent once, both after a normal release and
    // after the engine was refused.
    int released = 0;
};

// Records the dictionary it is asked for and reports one finding with the given candidate words.
class FakeRuleEngine : public CountingEngine, public RuleMatchEngine {
public:
    // Plays the engine's side of the exchange: the rule creates the finding, and each word goes
    // through the rule's hook, so an override such as the corporate-form one decides what is
    // stored. The hook is a separate base class reached by a cross-cast, so the function passed in
    // must derive from it. No range or text is set, which is why dumps of these findings start
    // with "0+0" and an empty text.
    bool execute(ProofFunctionImpl* function, Construction*, EventManager& events,
                 const std::u16string& dictionaryName) override {
        asked.push_back(dictionaryName);
        counted_ptr<ProofElementImpl> element(function->createElement());
        for (const auto& word : words) dynamic_cast<RuleMatchCandidateHook*>(function)->addCandidate(word, *element);
        events.notifyElement(element);
        return true;
    }
    std::vector<std::u16string> asked;
    std::vector<std::u16string> words;
};

// Lends one engine under every name.
class LendingCommand : public ProofCommand {
public:
    // The engine is borrowed, not owned, so it has to outlive the command and the rules configured
    // with it.
    explicit LendingCommand(DictionaryEngine* engine) : engine_(engine) {}
    bool execute(const std::u16string&, const uint32_t*, uint32_t, const OptionMap&, const StatusCallBacks&,
                 EventManager&) override {
        return false;
    }
    Resultable* getResult() override { return nullptr; }
    // The command takes ownership of a function it is given; deleting it here keeps that promise
    // without storing it.
    void addFunction(ProofFunction* function) override { delete function; }
    DictionaryEngine* getDictionary(const std::u16string& name) override {
        // Recorded on each request, so a test can see both that a rule borrowed an engine and that
        // a switched-off rule never asked.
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

// Checks one sentence with an event manager of its own, so findings of earlier runs never mix in.
// The result is judged by the dumped findings alone; the return value of checkSentence is not
// looked at.
std::vector<std::string> run(ProofFunctionImpl& rule, Construction* sentence) {
    EventManager events;
    // The event manager holds the counted reference, so the raw pointer is good only as long as
    // events lives.
    auto* collector = new Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    rule.checkSentence(sentence, events);
    std::vector<std::string> out;
    for (const auto& e : collector->elements) out.push_back(dumpFinding(*e));
    return out;
}

TEST(RuleMatchFuncs, EachRuleNamesItsDictionary) {
    struct Row {
        ProofFunctionImpl* rule;
        const char16_t* option;
        const char16_t* dictionary;
    };
    RuleMatchFunc general;
    CorporateNameFunc corporate;
    BusinessMatchFunc business;
    MawarikudoiFunc roundabout;
    MeireiFunc imperative;
    AmbiguousDegreeFunc degree;
    AmbiguousSentenceEndFunc ending;
    // In the last six rows the dictionary is the option name with ルール辞書 added, the form
    // titledRuleDictionary gives: ビジネス文 becomes ビジネス文ルール辞書. The general rule is the exception and
    // keeps the base class's answer.
    const Row rows[] = {
        {&general, u"校正ルール", u""},
        {&corporate, u"前株・後株", u"前株・後株ルール辞書"},
        {&business, u"ビジネス文", u"ビジネス文ルール辞書"},
        {&roundabout, u"回りくどい表現", u"回りくどい表現ルール辞書"},
        {&imperative, u"命令的表現", u"命令的表現ルール辞書"},
        {&degree, u"あいまいな程度・時期表現", u"あいまいな程度・時期表現ルール辞書"},
        {&ending, u"あいまいな文末表現", u"あいまいな文末表現ルール辞書"},
    };
    // The fake engine ignores the sentence, but checkSentence returns false for a null one before
    // it asks the engine, so a real sentence is needed.
    auto sentence = testsupport::SentenceBuilder(u"語:1").build(0);
    for (const Row& row : rows) {
        // A new engine and command for each row start with empty records, while the rule objects
        // live on outside the loop.
        FakeRuleEngine engine;
        LendingCommand command(&engine);
        // With the value 0 configure returns before binding. The same command is used for the
        // second configure, so the single name recorded afterwards belongs to that one alone.
        row.rule->configure(command, options({{row.option, 0}}));
        EXPECT_FALSE(row.rule->isEnabled());
        EXPECT_TRUE(command.names.empty()) << "a switched-off rule borrows nothing";
        row.rule->configure(command, options({{row.option, 1}}));
        EXPECT_TRUE(row.rule->isEnabled());
        EXPECT_EQ(command.names, std::vector<std::u16string>{kRuleMatchEngineName});
        run(*row.rule, sentence.get());
        EXPECT_EQ(engine.asked, std::vector<std::u16string>{row.dictionary});
        // The rule outlives this pass's engine, so it has to give it back here, before the engine
        // goes out of scope.
        row.rule->release();
        EXPECT_EQ(engine.released, 1);
    }
}

TEST(RuleMatchFuncs, AnEngineOfAnotherClassIsRefused) {
    // It is a DictionaryEngine but not a RuleMatchEngine, so it can be lent but fails the cast
    // that binding makes.
    CountingEngine wrong;
    LendingCommand command(&wrong);
    BusinessMatchFunc rule;
    try {
        rule.configure(command, options({{u"ビジネス文", 1}}));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        // The message names the class that was wanted, taken from the constant passed to
        // bindDictionaryEngine, and not the class of the refused engine.
        EXPECT_EQ(e.latestMessage(), u"辞書エンジン(class zmprf::RuleMatchDicEngine)へのキャスト失敗");
    }
    // A refused engine still counts as borrowed, so it has to be given back once even though
    // configure ends in an exception.
    EXPECT_EQ(wrong.released, 1);
}

TEST(RuleMatchFuncs, CorporateFormCandidates) {
    struct Row {
        uint32_t abbreviation;
        std::u16string word;
        const char* expected;
    };
    // The value 1 leaves the word as it is; 2 replaces one 株式会社 with three short forms, whether it
    // stands in front or at the end. When it stands at both ends only the front one is replaced:
    // 株式会社株式会社 gives （株）株式会社. 株式 alone is not the full form, so it stays unchanged even with 2.
    const Row rows[] = {
        {1, u"株式会社日立製作所", "0+0  |  | 株式会社日立製作所 | "},
        {2, u"株式会社日立製作所", "0+0  |  | （株）日立製作所 (株)日立製作所 ㈱日立製作所 | "},
        {2, u"トヨタ自動車株式会社", "0+0  |  | トヨタ自動車（株） トヨタ自動車(株) トヨタ自動車㈱ | "},
        {2, u"株式会社株式会社", "0+0  |  | （株）株式会社 (株)株式会社 ㈱株式会社 | "},
        {2, u"株式", "0+0  |  | 株式 | "},
    };
    auto sentence = testsupport::SentenceBuilder(u"語:1").build(0);
    for (const Row& row : rows) {
        FakeRuleEngine engine;
        engine.words = {row.word};
        LendingCommand command(&engine);
        CorporateNameFunc rule;
        rule.configure(command, options({{u"前株・後株", 1}, {u"法人等略語", row.abbreviation}}));
        EXPECT_EQ(run(rule, sentence.get()), std::vector<std::string>{row.expected}) << toUtf8(row.word);
    }
}

// ---- the engine over a dictionary built here ----

std::u16string tempPath(const std::string& name) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // files.
    return fromUtf8(::testing::TempDir() + "rulematch_" + std::to_string(::getpid()) + "_" + name);
}

// Makes one rule with an inner list of notations for each step, each notation matching any part of
// speech. The flags used below are 0 for a plain rule, 1 for one that suppresses findings on its
// range and 2 for a secondary one that gives way to a plain rule.
RRuleData rule(const std::vector<std::vector<std::u16string>>& steps, const std::u16string& reason,
               std::vector<std::u16string> candidates = {}, uint8_t flags = 0) {
    RRuleData r;
    for (size_t s = 0; s < steps.size(); ++s) {
        auto list = std::make_shared<RRuleData::Conditions>();
        for (const auto& n : steps[s]) list->push_back({n, kAnyPartOfSpeech, 0});
        r.notations.push_back(list);
        // Left empty, but added for each step so that notations, unspecifics and stepValues keep
        // the same length and index.
        r.unspecifics.push_back(std::make_shared<RRuleData::Conditions>());
        // Only the last step carries the 0x8000 bit: a one-step rule gets 0x8100, a two-step rule
        // 0x0100 and then 0x8100.
        r.stepValues.push_back(static_cast<uint16_t>(0x100 | (s + 1 == steps.size() ? 0x8000 : 0)));
    }
    r.texts[0] = reason;
    r.attribute1 = flags;
    // The three item lists are parallel, so a candidate must add an entry to each of them, even
    // where it has no second text.
    for (const auto& c : candidates) {
        r.itemTexts1.push_back(c);
        r.itemTexts2.push_back(u"");
        r.itemValues.push_back(0);
    }
    return r;
}

// Writes a fresh dictionary file with the rules in the given order. That order fixes the rule
// numbers, counted from 0, which the tests later find in the ignore keys.
void build(const std::u16string& path, const std::vector<RRuleData>& rules) {
    // Removes a file left under the same name, since the tests of the fixture share their file
    // names within a process.
    std::remove(toUtf8(path).c_str());
    RuleDic::createFile(path, "TEST");
    auto dic = RuleDic::create();
    dic->openForUpdate(path);
    for (const auto& r : rules) dic->addRule(r);
    dic->commit();
    dic->close();
}

class RuleMatchEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        first = tempPath("first.dic");
        second = tempPath("second.dic");
        // Numbered 0 to 3 in this order, so the plain 検討 rule is 3 and the secondary one 2.
        build(first, {rule({{u"することができる"}}, u"回りくどい", {u"できる"}), rule({{u"すること"}}, u"短い方"),
                      rule({{u"検討"}}, u"二次", {}, 2), rule({{u"検討"}}, u"一次")});
        // The first rule suppresses 検討, the second is found in this dictionary only, and the third
        // repeats rule 0 of the first dictionary.
        build(second, {rule({{u"検討"}}, u"打ち消し", {}, 1), rule({{u"こと"}}, u"別の辞書"),
                       rule({{u"することができる"}}, u"回りくどい", {u"できる"})});
    }
    void TearDown() override {
        std::remove(toUtf8(first).c_str());
        std::remove(toUtf8(second).c_str());
    }
    std::u16string first, second;
};

TEST_F(RuleMatchEngineTest, MatchesAreChosenAndFilled) {
    RuleMatchDicEngine engine;
    engine.openDictionary({{u"校正用ルール辞書１", first}});
    // The owner only creates the findings and receives the candidates. The engine is called
    // directly, so the owner's own dictionary name plays no part.
    BusinessMatchFunc owner;
    // The sentence starts at offset 4, so 検討 is 4+2, する starts at 6 and こと at 8. することができる is then
    // 6+8 (2+2+1+3 characters) and すること 6+4.
    auto sentence = testsupport::SentenceBuilder(u"検討:2 / する:10 こと:60 が:80 できる:10 。:7").build(4);
    EventManager events;
    auto* collector = new Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    EXPECT_TRUE(engine.execute(&owner, sentence.get(), events, u""));
    std::vector<std::string> dumps;
    for (const auto& e : collector->elements) dumps.push_back(dumpFinding(*e) + " " + toUtf8(e->key.recordText));
    // The secondary rule gives way to the plain one on the same range; "すること", at the start of a longer
    // match, is a group of its own and reported after it; the ignore key carries the dictionary and rule
    // number.
    EXPECT_EQ(dumps, (std::vector<std::string>{"4+2 検討 | 一次 | | 検討 3",
                                               "6+8 することができる | 回りくどい | できる | "
                                               "することができる 0",
                                               "6+4 すること | 短い方 | | すること 1"}));
    // Stops the test on a wrong count, because the next check reads the first element.
    ASSERT_EQ(collector->elements.size(), 3u);
    // The built rules fill only their first text, the reason, yet the finding carries this detail.
    EXPECT_EQ(toUtf8(collector->elements[0]->detail), "指摘内容を確認した上で、必要なら訂正してください。");

    // A suppressing rule in a second dictionary cancels every finding of its range; the same rule held by both
    // dictionaries is one finding.
    engine.openDictionary({{u"校正用ルール辞書１", first}, {u"校正用ルール辞書２", second}});
    // The first collector still holds its three findings, so the second pass needs its own
    // collector and event manager.
    Collector* again = new Collector;
    EventManager events2;
    events2.addListener(counted_ptr<EventListener>(again));
    engine.execute(&owner, sentence.get(), events2, u"");
    dumps.clear();
    for (const auto& e : again->elements) dumps.push_back(dumpFinding(*e) + " " + toUtf8(e->key.recordText));
    // 検討 is gone, both the plain and the secondary match. The shared rule keeps the key of the
    // first dictionary, 0, while こと has 10001: rule 1 of the second dictionary. こと is reported
    // although it lies inside the longer match, because it starts at another position.
    EXPECT_EQ(dumps, (std::vector<std::string>{"6+8 することができる | 回りくどい | できる | することができる 0",
                                               "6+4 すること | 短い方 | | すること 1", "8+2 こと | 別の辞書 | | こと 10001"}));

    // Closed dictionaries are opened again for the next sentence, with the paths last given.
    engine.closeDictionary();
    Collector* reopened = new Collector;
    EventManager events3;
    events3.addListener(counted_ptr<EventListener>(reopened));
    EXPECT_TRUE(engine.execute(&owner, sentence.get(), events3, u""));
    EXPECT_EQ(reopened->elements.size(), 3u);
    engine.closeDictionary();
}

TEST_F(RuleMatchEngineTest, PathsAndDamagedFilesRaiseTheirCodes) {
    RuleMatchDicEngine engine;
    // Gives the exception's code, or 0 when the check passes, and also makes sure that the
    // exception names the key that was checked.
    auto codeOf = [&](const std::u16string& key, const std::u16string& path) {
        try {
            engine.checkDictionary(key, path);
        } catch (const RuleMatchException& e) {
            EXPECT_EQ(e.getKeyName(), key);
            return e.getCode();
        }
        return 0;
    };
    EXPECT_EQ(codeOf(u"ビジネス文ルール辞書", first), 0);
    EXPECT_EQ(codeOf(u"ビジネス文ルール辞書", u""), 0);
    EXPECT_EQ(codeOf(u"ビジネス文ルール辞書", tempPath("missing.dic")), 5);
    // The 301-character path is reported as 2 and not as the 5 of a missing file.
    EXPECT_EQ(codeOf(u"ビジネス文ルール辞書", u"/" + std::u16string(300, u'a')), 2);
    // A damaged file: not a dictionary (13), a file whose seal does not hold (the container's damaged image, 4)
    // and, behind the seal (made to fit again), a table size that does not fit (range error, 20).
    const std::u16string damaged = tempPath("damaged.dic");
    std::ifstream in(toUtf8(first), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each call starts again from the intact bytes, so damages do not add up and the file differs
    // in one byte, plus the seal when it is renewed.
    auto writeDamaged = [&](size_t at, char value, bool reseal = false) {
        std::vector<char> copy = bytes;
        copy[at] = value;
        if (reseal)
            ferro::platform::sealImage(std::span<uint8_t>(reinterpret_cast<uint8_t*>(copy.data()), copy.size()),
                                       kDicSealOffset);
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // before the engine opens it.
        std::ofstream(toUtf8(damaged), std::ios::binary | std::ios::trunc).write(copy.data(), copy.size());
    };
    writeDamaged(0, 'X');
    EXPECT_EQ(codeOf(u"前株・後株ルール辞書", damaged), 13);
    // Neither this write nor the one before renews the seal, yet both give 13 and not 4.
    writeDamaged(19, 2);
    EXPECT_EQ(codeOf(u"前株・後株ルール辞書", damaged), 13);
    // Flipping one bit of the byte as written changes it whatever its value was, so the test does
    // not depend on the stored form.
    const char ruleCount = static_cast<char>(bytes[512 + 1678] ^ 0x40);  // the scrambled rule count
    writeDamaged(512 + 1678, ruleCount);
    EXPECT_EQ(codeOf(u"前株・後株ルール辞書", damaged), 4);
    // The same damage as before with only the seal renewed: the check that gave 4 now passes and
    // the size check behind it is reached.
    writeDamaged(512 + 1678, ruleCount, true);
    EXPECT_EQ(codeOf(u"前株・後株ルール辞書", damaged), 20);
    std::remove(toUtf8(damaged).c_str());

    try {
        // One file under two keys is refused with code 3, and the exception names the second of
        // the two.
        engine.openDictionary({{u"ビジネス文ルール辞書", first}, {u"校正用ルール辞書３", first}});
        FAIL() << "no exception";
    } catch (const RuleMatchException& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_EQ(e.getKeyName(), u"校正用ルール辞書３");
    }
    // The same engine is used again after the refused call, now with a single path that belongs to
    // a named rule's dictionary.
    engine.openDictionary({{u"ビジネス文ルール辞書", first}});
    BusinessMatchFunc owner;
    auto sentence = testsupport::SentenceBuilder(u"検討:2").build(0);
    EventManager events;
    try {
        engine.execute(&owner, sentence.get(), events, u"");
        FAIL() << "no exception";
    } catch (const RuleMatchException& e) {
        EXPECT_EQ(e.getCode(), 16) << "none of the general rule dictionaries has a path";
    }
}

}  // namespace
}  // namespace zmprf
