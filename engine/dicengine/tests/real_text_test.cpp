// The normal command on real text through the real analyser and the built system dictionary, with a small
// rule that reports every 猫.
#include <gtest/gtest.h>

#include "engine/core/commands.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/tests/engine_fixture.h"
#include "engine/text/iterator.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

using test::TempFolder;

// Used as the function name, as the text key of each finding and as the surface of the ignore
// record. The three have to agree for a finding to be recognised as ignored.
constexpr char16_t kRuleName[] = u"猫の指摘";

// Reports every morpheme 猫 over its range, with an ignore key of its own.
class CatRule : public ProofFunctionImpl {
public:
    CatRule() : ProofFunctionImpl(310, kRuleName, 1, CheckMorphemes) {}
    // Switches itself on whatever options the command was given, so the tests need no option to
    // make it run.
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkMorphemes(MorphemeIterator& m, EventManager& events) override {
        if ((*m).text() != u"猫") return false;
        counted_ptr<ProofElementImpl> f(createElement());
        f->setRange(m, m);
        // Set before the finding is handed over, so that its key is complete when it is matched
        // against the ignore records.
        f->key.textKey = kRuleName;
        events.notifyElement(f);
        // The notification may mark the finding as rejected; only one that was kept counts as
        // reported.
        return !f->rejected;
    }
    // Builds the key that a finding of this rule carries, for use in an ignore record. If
    // checkMorphemes puts more into its key, this has to follow.
    static std::vector<uint8_t> keyBytes() {
        ProofElementKeyImpl key;
        key.functionName = kRuleName;
        key.textKey = kRuleName;
        return key.toBytes();
    }
};

// Throws on a sentence holding 壊, after the run has borrowed its engines.
class BreakingRule : public ProofFunctionImpl {
public:
    BreakingRule() : ProofFunctionImpl(311, u"壊れる規則", 1, CheckPhrases) {}
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkSentence(Construction* sentence, EventManager&) override {
        if (sentence->text().find(u'壊') != std::u16string::npos) throw Exception("zmprf::BreakingRule", 2, u"壊れた");
        return false;
    }
};

// Notes every morpheme of the run as "surface/code/reading", sentence by sentence.
class MorphemeRecorder : public ProofFunctionImpl {
public:
    // Holds a reference to the test's own vector, so no run may take place after that vector is
    // gone. Entries are only appended; the test clears them between runs.
    explicit MorphemeRecorder(std::vector<std::u16string>& seen)
        : ProofFunctionImpl(312, u"形態素の記録", 1, CheckMorphemes), seen_(seen) {}
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkMorphemes(MorphemeIterator& m, EventManager&) override {
        seen_.push_back((*m).text() + u"/" + ferro::platform::fromUtf8(std::to_string((*m).posCode())) + u"/" +
                        (*m).reading());
        // Reports nothing, so recording leaves the findings of the other rule unchanged.
        return false;
    }

private:
    std::vector<std::u16string>& seen_;
};

class Callback : public StatusCallBack {
public:
    uint32_t notifyStatus(uint32_t kind, int32_t) override {
        // Relies on the final statuses having consecutive values. Other notifications leave the
        // last final status as it is.
        if (kind >= RunCompleted && kind <= RunStopped) lastStatus = kind;
        // The count is raised before it is compared, so the first report is number 1 and the
        // default of 0 never cancels. It is not reset between runs.
        if (kind == StatusProgress && ++progressReports == cancelAtProgress && engine != nullptr) engine->cancel();
        return 0;
    }
    Proofreader* engine = nullptr;
    int cancelAtProgress = 0;
    int progressReports = 0;
    uint32_t lastStatus = 0;
};

class RealTextTest : public ::testing::Test {
protected:
    RealTextTest() {
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(engine.setDictionaryPath(1, test::systemDictionaryPath()));
        engine.addStatusCallBack(&callback);
        callback.engine = &engine;
        engine.addFunction(new CatRule, kBuntaiCommandName);
    }

    // Copies positions and words out of the result of the last run, so that a list can still be
    // compared after the next run.
    std::vector<std::pair<uint32_t, std::u16string>> findings() {
        auto* result = dynamic_cast<ProofreadResult*>(engine.getResult(kBuntaiCommandName));
        std::vector<std::pair<uint32_t, std::u16string>> out;
        for (uint32_t i = 0; i < result->count(); ++i) {
            out.emplace_back(result->at(i)->getRange().start, result->at(i)->documentText);
        }
        return out;
    }

    ProofreaderImpl engine{analysisServices()};
    Callback callback;
};

using Found = std::vector<std::pair<uint32_t, std::u16string>>;

TEST_F(RealTextTest, FindingsInParagraphOrderAtWholeTextPositions) {
    // Line breaks and the full-width space count towards the positions. The third paragraph is
    // empty, the fourth starts at 23 with its space, and その puts the last 猫 at 26.
    const std::u16string text = u"猫が鳴いた。隣の猫も鳴いた。\n今日は晴れ。\n\n\u3000その猫は眠った。";
    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName)) << engine.getErrorCode();
    EXPECT_EQ(callback.lastStatus, RunCompleted);
    const Found found = findings();
    EXPECT_EQ(found, (Found{{0, u"猫"}, {8, u"猫"}, {26, u"猫"}}));
    for (const auto& [start, word] : found) EXPECT_EQ(text.substr(start, 1), u"猫");
}

// A long text's paragraphs are analysed ahead, on threads with engines of their own: the rules see the
// morphemes the analysis in line gives them.
TEST_F(RealTextTest, ALongTextAnalysedAheadAsInLine) {
    const std::u16string paragraphs[] = {
        u"吾輩は猫である。名前はまだ無い。",
        u"どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
        u"パッケージ管理システムは 2024 年に 3.5 倍の速さになった。",
        u"",
        u"ＡＢＣ社の佐藤さんが、東京都千代田区で「猫の日」について話した。",
    };
    std::u16string text;
    // Repeats the paragraphs up to twice the minimum size for analysis ahead, so that the text is
    // well over the threshold.
    for (int i = 0; text.size() < NormalCommandRunner::kAheadMinUnits * 2; ++i) text += paragraphs[i % 5] + u"\n";
    std::vector<std::u16string> seen;
    engine.addFunction(new MorphemeRecorder(seen), kBuntaiCommandName);
    auto* command = dynamic_cast<BuntaiCommand*>(engine.commandManager().getCommand(kBuntaiCommandName));
    ASSERT_NE(command, nullptr);

    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName)) << engine.getErrorCode();
    // Makes sure that this run really used the threads; otherwise the comparison would set two
    // runs in line against each other.
    EXPECT_GE(command->runner().aheadLanesOfLastRun(), 1u);
    const Found aheadFound = findings();
    const std::vector<std::u16string> aheadSeen = seen;
    seen.clear();
    command->runner().analyseAhead = false;
    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName)) << engine.getErrorCode();
    EXPECT_EQ(command->runner().aheadLanesOfLastRun(), 0u);
    // A lower bound keeps the comparison from succeeding on two empty or nearly empty lists. The
    // morphemes have one for the same reason.
    EXPECT_GT(aheadFound.size(), 100u);
    EXPECT_EQ(aheadFound, findings());
    EXPECT_GT(aheadSeen.size(), 2000u);
    EXPECT_EQ(aheadSeen, seen);

    // With a user dictionary: its word is analysed on the threads as in line.
    TempFolder folder;
    test::DictionaryPlan user;
    // Joins a stretch of the second paragraph, 薄暗いじめじめした, into one word, so its use can be seen in
    // the recorded morphemes.
    user.entries = {test::word("薄暗いじめじめ", "ウスグライジメジメ", 1, {})};
    ASSERT_TRUE(engine.setDictionaryPath(2, test::writeDictionary(folder.file("user.dic"), user)))
        << engine.getErrorCode();
    command->runner().analyseAhead = true;
    seen.clear();
    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName)) << engine.getErrorCode();
    EXPECT_GE(command->runner().aheadLanesOfLastRun(), 1u);
    const std::vector<std::u16string> userAhead = seen;
    seen.clear();
    command->runner().analyseAhead = false;
    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName)) << engine.getErrorCode();
    EXPECT_EQ(userAhead, seen);
    // Without a difference from the run that had no user dictionary, equal lists would not show
    // that the word reached either way of analysing.
    EXPECT_NE(userAhead, aheadSeen);
}

TEST_F(RealTextTest, TheFindingsLimitStopsTheRun) {
    engine.setIntegerOption(u"文体コマンド指摘数上限", 1);
    // The first finding reaches the limit, so the second 猫 of the same sentence is already left
    // out. Stopping at the limit is not a failure: execute still returns true.
    ASSERT_TRUE(engine.execute(u"猫と猫。\n猫。", kBuntaiCommandName));
    EXPECT_EQ(callback.lastStatus, RunStopped);
    EXPECT_EQ(findings(), (Found{{0, u"猫"}}));
}

TEST_F(RealTextTest, AFindingIgnoredInTheUserDictionaryIsDropped) {
    TempFolder folder;
    test::DictionaryPlan user;
    // The ignore record is an entry with code 211 whose surface is the rule's name and whose item
    // is the complete key of the finding.
    user.entries = {test::word(test::u8(kRuleName), "", 211, {{1, {CatRule::keyBytes()}}})};
    ASSERT_TRUE(engine.setDictionaryPath(2, test::writeDictionary(folder.file("user.dic"), user)))
        << engine.getErrorCode();
    ASSERT_TRUE(engine.execute(u"猫が鳴いた。", kBuntaiCommandName)) << engine.getErrorCode();
    EXPECT_EQ(callback.lastStatus, RunCompleted);
    EXPECT_TRUE(findings().empty());
    // Without the record the finding is back.
    ASSERT_TRUE(engine.clearDictionaryPaths());
    // Clearing removed the system dictionary's path as well, so it has to be set again before the
    // next run.
    ASSERT_TRUE(engine.setDictionaryPath(1, test::systemDictionaryPath()));
    ASSERT_TRUE(engine.execute(u"猫が鳴いた。", kBuntaiCommandName));
    EXPECT_EQ(findings(), (Found{{0, u"猫"}}));
}

TEST_F(RealTextTest, CancelledDuringTheSecondParagraph) {
    // The cancel comes with the progress report of the second paragraph: its first sentence is still
    // checked, nothing after it.
    callback.cancelAtProgress = 2;
    // The 猫 at 6, in the second sentence of that paragraph, and the one at 10 are missing. A
    // cancelled run still returns true and keeps what it had found.
    ASSERT_TRUE(engine.execute(u"猫。\n猫だ。猫か。\n猫よ。", kBuntaiCommandName));
    EXPECT_EQ(callback.lastStatus, RunCancelled);
    EXPECT_EQ(findings(), (Found{{0, u"猫"}, {3, u"猫"}}));
}

TEST_F(RealTextTest, AFailingRunLeavesTheEnginesFreeForAnotherCommand) {
    engine.addFunction(new BreakingRule, kBuntaiCommandName);
    // The first paragraph passes and the second throws in the middle of the run. The exception
    // does not leave execute, which answers false and keeps the error code.
    EXPECT_FALSE(engine.execute(u"猫。\n壊れた。", kBuntaiCommandName));
    EXPECT_EQ(callback.lastStatus, RunFailed);
    EXPECT_EQ(engine.getErrorCode(), 2048u);

    // Another command now needs the analysis engines, so this succeeds only if the failed run gave
    // back what it had borrowed.
    ASSERT_TRUE(engine.execute(u"猫が鳴いた。", kPhraseCommandName)) << engine.getErrorCode();
    EXPECT_EQ(callback.lastStatus, RunCompleted);
    auto* phrases = dynamic_cast<PhraseSequenceResult*>(engine.getResult(kPhraseCommandName));
    ASSERT_NE(phrases, nullptr);
    ASSERT_GE(phrases->count(), 2u);
    EXPECT_EQ(phrases->at(0)->text(), u"猫が");
    std::u16string joined;
    for (uint32_t i = 0; i < phrases->count(); ++i) joined += phrases->at(i)->text();
    // The phrases put together must give the whole text again, so none is lost or repeated,
    // whatever their number.
    EXPECT_EQ(joined, u"猫が鳴いた。");
}

}  // namespace
}  // namespace zmprf
