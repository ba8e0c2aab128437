/*
 * Exercises the proofreading facade from outside: options, dictionary paths, status callbacks,
 * command runs, and creation and deletion. The fixture joins a ProofreaderImpl to a fake
 * dictionary service and to a generator that turns each character into a noun, so runs need no
 * real dictionaries. Test rules added with addFunction record or reject the sentences a run shows
 * them, while callbacks record the status reports and can call back into the engine in mid-run.
 * Most expectations compare those two records with the text passed to execute. Error codes are
 * read straight after the call that set them, because option calls clear the code on success while
 * path calls and runs leave it standing.
 */
#include "engine/core/proofreader.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <map>
#include <stdexcept>

#include "engine/core/commands.h"
#include "engine/core/proof_function.h"
#include "engine/foundation/result_codes.h"
#include "support/core_doubles.h"

namespace zmprf {
namespace {

// The dictionary manager as the facade reaches it: paths by identifier, 1 to 44.
class FakeDictionaries : public DictionaryService {
public:
    void setPath(int id, const std::u16string& path) override {
        check(id);
        paths[id] = path;
    }
    void getPath(int id, std::u16string& path) override {
        check(id);
        // operator[] creates an empty entry for an identifier never set, so reading such a path
        // succeeds and gives an empty string; the test of clearDictionaryPaths relies on this.
        path = paths[id];
    }
    void clearPath() override { paths.clear(); }
    // Lends a pointer to a member, so the engine must not delete it and it is valid only as long
    // as this service lives.
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string&) override {
        if (engineName == u"形態素解析辞書エンジン") return &morph;
        throw Exception("zmprf::DictionaryManager::getDictionary", 3,
                        formatString(u"未知の辞書エンジンID(%s)", engineName));
    }
    std::map<int, std::u16string> paths;
    testsupport::FakeMorphEngine morph;

private:
    static void check(int id) {
        if (id < 1 || id > 44) {
            throw Exception("zmprf::DictionaryManager::setPath", 3,
                            formatString(u"%s(%d)", u"不適切な辞書ファイルID", id));
        }
        // An identifier inside the range that raises something other than Exception, so a test can
        // tell the two failures apart: 99 ends as error code 14, 13 as error code 13.
        if (id == 13) throw std::bad_alloc();
    }
};

// Stores each report as a (kind, value) pair in order of arrival. A test sets onCall to act from
// inside a run, for example to cancel it or to request another one.
class RecordingCallback : public StatusCallBack {
public:
    uint32_t notifyStatus(uint32_t kind, int32_t value) override {
        calls.emplace_back(kind, value);
        // Called after the report is stored, so the record is complete even for the report during
        // which the hook cancels or re-enters the engine.
        if (onCall) onCall(kind, value);
        return 0;
    }
    std::vector<std::pair<uint32_t, int32_t>> calls;
    std::function<void(uint32_t, int32_t)> onCall;

    std::vector<int32_t> valuesOf(uint32_t kind) const {
        std::vector<int32_t> values;
        for (const auto& [k, v] : calls) {
            if (k == kind) values.push_back(v);
        }
        return values;
    }
};

// A rule over the surface text that records every sentence it is shown.
class SentenceRecorder : public ProofFunctionImpl {
public:
    // Keeps a reference, not a copy: the vector must be alive during every run that includes this
    // rule. The engine holds the rule longer than a test's local vector lives, so no run may
    // follow once the vector is gone.
    explicit SentenceRecorder(std::vector<std::u16string>& seen)
        : ProofFunctionImpl(900, u"記録", 0, CheckSurfaceChars), seen_(seen) {}
    // Enables the rule whatever the options say; the tests therefore need not set an option to
    // have it called.
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkSentence(Construction* sentence, EventManager& events) override {
        // Recorded before the base class does its work, so the list shows which sentences were
        // reached, not which ones produced findings.
        seen_.push_back(sentence->text());
        return ProofFunctionImpl::checkSentence(sentence, events);
    }

private:
    std::vector<std::u16string>& seen_;
};

class ProofreaderTest : public ::testing::Test {
protected:
    ProofreaderTest()
        : dictionaries(new FakeDictionaries), engine(dictionaries, testsupport::characterNounServices()) {}
    // Must stay declared before engine: members are initialised in declaration order, and the
    // engine's constructor receives this pointer. Sharing it through counted_ptr keeps the service
    // alive for both holders.
    counted_ptr<DictionaryService> dictionaries;
    ProofreaderImpl engine;
};

TEST_F(ProofreaderTest, EveryOptionOfTheTableReadsBackItsDefault) {
    for (const OptionTableEntry& row : optionTable()) {
        // Both outputs start with leftover values so that a getter which returned without writing
        // would be noticed. Even the refused read of a nameOnly row has to overwrite 77 with 0.
        uint32_t number = 77;
        std::u16string text = u"stale";
        switch (row.kind) {
            case OptionKind::integer:
                EXPECT_TRUE(engine.getIntegerOption(row.name, number));
                EXPECT_EQ(number, row.integerDefault);
                EXPECT_EQ(engine.getErrorCode(), 0u);
                break;
            case OptionKind::text:
                EXPECT_TRUE(engine.getStringOption(row.name, text));
                EXPECT_EQ(text, u"");
                break;
            case OptionKind::nameOnly:
                EXPECT_FALSE(engine.getIntegerOption(row.name, number));
                EXPECT_EQ(number, 0u);
                EXPECT_EQ(engine.getErrorCode(), 15u);
                break;
        }
    }
    // The loop takes its expectations from the table itself; this check pins one default to a
    // literal, so changing that row is noticed.
    uint32_t mark = 0;
    EXPECT_TRUE(engine.getIntegerOption(u"※マークを付与する", mark));
    EXPECT_EQ(mark, 1u);
}

TEST_F(ProofreaderTest, OptionNamesAndKinds) {
    // Unknown names, also those that differ from a table name only in width, are refused with 15.
    EXPECT_FALSE(engine.setIntegerOption(u"存在しない設定", 1));
    EXPECT_EQ(engine.getErrorCode(), 15u);
    EXPECT_FALSE(engine.setStringOption(u"スペルチェック(マスター)", u"1"));
    EXPECT_EQ(engine.getErrorCode(), 15u);
    // Starts at 5 to show that a refused read also resets the output to 0 instead of leaving the
    // caller's value.
    uint32_t number = 5;
    EXPECT_FALSE(engine.getIntegerOption(u"存在しない設定", number));
    EXPECT_EQ(number, 0u);

    // A success clears the code again.
    EXPECT_TRUE(engine.setIntegerOption(u"誤字脱字", 3));
    EXPECT_EQ(engine.getErrorCode(), 0u);
    EXPECT_TRUE(engine.getIntegerOption(u"誤字脱字", number));
    EXPECT_EQ(number, 3u);

    // A text set on an integer row turns the entry into text: it reads as 0 as a number.
    EXPECT_TRUE(engine.setStringOption(u"誤字脱字", u"7"));
    EXPECT_TRUE(engine.getIntegerOption(u"誤字脱字", number));
    EXPECT_EQ(number, 0u);
    std::u16string text;
    EXPECT_TRUE(engine.getStringOption(u"誤字脱字", text));
    EXPECT_EQ(text, u"7");
    // And a number read as text is empty.
    EXPECT_TRUE(engine.getStringOption(u"※マークを付与する", text));
    EXPECT_EQ(text, u"");

    engine.resetOptions();
    EXPECT_TRUE(engine.getIntegerOption(u"誤字脱字", number));
    EXPECT_EQ(number, 0u);
}

TEST_F(ProofreaderTest, DictionaryPathsGoThroughTheDictionaryManager) {
    EXPECT_TRUE(engine.setDictionaryPath(1, u"/data/system.dic"));
    std::u16string path;
    EXPECT_TRUE(engine.getDictionaryPath(1, path));
    EXPECT_EQ(path, u"/data/system.dic");
    EXPECT_TRUE(engine.clearDictionaryPaths());
    EXPECT_TRUE(engine.getDictionaryPath(1, path));
    EXPECT_EQ(path, u"");

    // The range check throws an Exception with code 3, yet the facade reports 14: callers see the
    // facade's own code, not the one thrown underneath.
    EXPECT_FALSE(engine.setDictionaryPath(99, u"/x"));
    EXPECT_EQ(engine.getErrorCode(), 14u);
    EXPECT_EQ(engine.getErrorId(), 0u);
    EXPECT_FALSE(engine.setDictionaryPath(13, u"/x"));
    EXPECT_EQ(engine.getErrorCode(), 13u);
    // Successful operations leave the last error in place.
    EXPECT_TRUE(engine.setDictionaryPath(2, u"/y"));
    EXPECT_EQ(engine.getErrorCode(), 13u);
}

TEST_F(ProofreaderTest, UnknownCommandNames) {
    EXPECT_FALSE(engine.execute(u"本文。", u"存在しないコマンド"));
    EXPECT_EQ(engine.getErrorCode(), 2048u);
    EXPECT_EQ(engine.getErrorId(), 0u);
    EXPECT_EQ(engine.getResult(u"存在しないコマンド"), nullptr);
    std::vector<std::u16string> seen;
    auto* rule = new SentenceRecorder(seen);
    EXPECT_FALSE(engine.addFunction(rule, u"存在しないコマンド"));
    // A refused function still belongs to the caller, so it is deleted here. After a successful
    // addFunction the engine owns it, which is why the other tests never delete their rules.
    delete rule;
    EXPECT_FALSE(engine.addFunction(nullptr, kBuntaiCommandName));
}

TEST_F(ProofreaderTest, StatusCallbackRegistration) {
    RecordingCallback first, second;
    EXPECT_FALSE(engine.addStatusCallBack(nullptr));
    EXPECT_TRUE(engine.addStatusCallBack(&first));
    // A callback can be registered only once; the second attempt is refused, so a single removal
    // is enough to silence it, as the run below confirms.
    EXPECT_FALSE(engine.addStatusCallBack(&first));
    EXPECT_TRUE(engine.addStatusCallBack(&second));
    EXPECT_TRUE(engine.removeStatusCallBack(&first));
    EXPECT_FALSE(engine.removeStatusCallBack(&first));

    EXPECT_TRUE(engine.execute(u"一。", kBuntaiCommandName));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_FALSE(second.calls.empty());
}

TEST_F(ProofreaderTest, ProgressReachesEveryCallbackAndTheRunEndsCompleted) {
    RecordingCallback callback;
    engine.addStatusCallBack(&callback);
    std::vector<std::u16string> seen;
    ASSERT_TRUE(engine.addFunction(new SentenceRecorder(seen), kBuntaiCommandName));

    EXPECT_TRUE(engine.execute(u"一つ目の段落。\n二つ目の段落。\n三つ目。", kBuntaiCommandName));
    // Line ends separate paragraphs and are not part of the sentence text handed to a rule.
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"一つ目の段落。", u"二つ目の段落。", u"三つ目。"}));
    ASSERT_FALSE(callback.calls.empty());
    EXPECT_EQ(callback.calls.front(), std::make_pair(0u, 0));
    EXPECT_EQ(callback.calls.back(), std::make_pair(2u, 100));
    // One progress report per paragraph, never falling and never above the scale.
    std::vector<int32_t> progress = callback.valuesOf(StatusProgress);
    // Has to be an ASSERT: the checks below index three elements and would read past the end if
    // fewer reports had arrived.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_GE(progress[0], 0);
    EXPECT_LE(progress[0], progress[1]);
    EXPECT_LE(progress[1], progress[2]);
    EXPECT_LE(progress[2], 100);
}

// The progress reported with a paragraph is how much of the text the paragraphs up to it cover: the start
// of the line after it ÷ the text's size, truncated to the scale of 100. The line-joining module reads lines
// ahead of the paragraph it delivers; that reading does not count.
TEST_F(ProofreaderTest, ProgressIsTheTextCoveredUpToTheParagraphBeingChecked) {
    std::vector<std::u16string> seen;
    ASSERT_TRUE(engine.addFunction(new SentenceRecorder(seen), kBuntaiCommandName));
    struct Case {
        const char* name;
        std::u16string text;
    };
    // Builds count lines of unequal length, 5 characters when i is a multiple of 3 and 3
    // otherwise, so that progress by text differs from progress by paragraph number. The line end
    // after the last line is cut and replaced by end. The count must be at least 1, since the
    // resize would underflow on an empty text.
    auto paragraphs = [](int count, std::u16string_view end) {
        std::u16string text;
        for (int i = 0; i < count; ++i) text += std::u16string(u"段落") + (i % 3 == 0 ? u"です。" : u"。") + u"\n";
        text.resize(text.size() - 1);
        return text + std::u16string(end);
    };
    const Case cases[] = {
        {"one paragraph", paragraphs(1, u"")},
        {"five paragraphs", paragraphs(5, u"")},
        {"five and a line end", paragraphs(5, u"\n")},
        {"forty paragraphs", paragraphs(40, u"")},
        {"a hundred and three", paragraphs(103, u"\r\n")},
        {"blank lines between", u"一。\n\n二。\r\n\r\n三。"},
    };
    for (const Case& c : cases) {
        RecordingCallback callback;
        engine.addStatusCallBack(&callback);
        seen.clear();
        EXPECT_TRUE(engine.execute(c.text, kBuntaiCommandName)) << c.name;
        // The callback is local to the loop body, so it must be unregistered before the iteration
        // ends; otherwise the engine would keep a pointer to a destroyed object.
        engine.removeStatusCallBack(&callback);
        // Each line is one paragraph here: the n-th report covers the text up to the start of line n + 1.
        std::vector<int32_t> expected;
        for (std::size_t at = 0; at < c.text.size(); ++at) {
            // Moves from the carriage return to its line feed, so the pair counts as one break and
            // at + 1 is the start of the next line. Other single line ends, a lone carriage return
            // included, count as one break each.
            if (c.text[at] == u'\r' && at + 1 < c.text.size() && c.text[at + 1] == u'\n') ++at;
            if (c.text[at] != u'\r' && c.text[at] != u'\n') continue;
            // In the blank-line case the text has 12 characters and the following lines start at
            // 3, 4, 8 and 10, which gives 25, 33, 66 and 83 before the final 100. Blank lines thus
            // report as well.
            expected.push_back(progressValue(static_cast<double>(at + 1) / static_cast<double>(c.text.size()), 100));
        }
        // Also added when the text ends in a line end: the empty line after it is a paragraph of
        // its own, so such a case expects 100 twice.
        expected.push_back(100);  // the last line
        EXPECT_EQ(callback.valuesOf(StatusProgress), expected) << c.name;
    }
}

TEST_F(ProofreaderTest, CancelFromACallbackStopsAfterTheCurrentSentence) {
    RecordingCallback callback;
    int progressReports = 0;
    callback.onCall = [&](uint32_t kind, int32_t) {
        // The second report arrives before any sentence of the second paragraph is checked. The
        // cancel therefore still lets that paragraph's first sentence through, and drops its
        // second sentence and the third paragraph.
        if (kind == StatusProgress && ++progressReports == 2) engine.cancel();
    };
    engine.addStatusCallBack(&callback);
    std::vector<std::u16string> seen;
    engine.addFunction(new SentenceRecorder(seen), kBuntaiCommandName);

    // A cancelled run still succeeds.
    EXPECT_TRUE(engine.execute(u"第一段落。\n第二段落の一文目。二文目。\n第三段落。", kBuntaiCommandName));
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"第一段落。", u"第二段落の一文目。"}));
    // The closing report tells how a run ended: kind 2 with 100 for a completed run, kind 3 with
    // -1 for a cancelled one, and kind 4 with -1 for a failed one.
    EXPECT_EQ(callback.calls.back(), std::make_pair(3u, -1));

    // A cancel before a run is forgotten when the next run starts.
    engine.cancel();
    seen.clear();
    callback.onCall = nullptr;
    EXPECT_TRUE(engine.execute(u"一。\n二。", kBuntaiCommandName));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(callback.calls.back(), std::make_pair(2u, 100));
}

// A rule whose check fails on a sentence containing "壊".
class FailingRule : public ProofFunctionImpl {
public:
    FailingRule() : ProofFunctionImpl(901, u"失敗", 0, CheckSurfaceChars) {}
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkSentence(Construction* sentence, EventManager&) override {
        if (sentence->text().find(u'壊') != std::u16string::npos) {
            // Leaves the run through an exception instead of a return value. The facade has to
            // turn it into a false result with error code 2048 and still send the closing status
            // report.
            throw Exception("zmprf::FailingRule::checkSentence", 2, u"壊れた");
        }
        return false;
    }
};

TEST_F(ProofreaderTest, AFailedRunEndsForItsCallbacksAndLeavesNoListenerBehind) {
    // Allocated on the heap so that it can be destroyed between the two runs. Anything the failed
    // run left attached would then report to freed memory in the second run.
    auto* callback = new RecordingCallback;
    engine.addStatusCallBack(callback);
    engine.addFunction(new FailingRule, kBuntaiCommandName);
    EXPECT_FALSE(engine.execute(u"壊す。", kBuntaiCommandName));
    EXPECT_EQ(engine.getErrorCode(), 2048u);
    EXPECT_EQ(callback->calls.back(), std::make_pair(4u, -1));

    // The callback goes away; the next run must not report to it.
    engine.removeStatusCallBack(callback);
    delete callback;
    RecordingCallback next;
    engine.addStatusCallBack(&next);
    // The failing rule is still registered and takes part again; the run completes only because
    // this text lacks the character it rejects.
    EXPECT_TRUE(engine.execute(u"直す。", kBuntaiCommandName));
    EXPECT_EQ(next.calls.back(), std::make_pair(2u, 100));
}

TEST_F(ProofreaderTest, ARunRequestedFromInsideARunIsRefused) {
    RecordingCallback callback;
    // Starts as true so that the test also fails if the hook is never reached.
    bool nested = true;
    callback.onCall = [&](uint32_t kind, int32_t) {
        // Requests a different command from the one running: the refusal covers the whole engine,
        // not just the busy command.
        if (kind == StatusProgress) nested = engine.execute(u"内側。", kParenthesisCommandName);
    };
    engine.addStatusCallBack(&callback);
    std::vector<std::u16string> seen;
    engine.addFunction(new SentenceRecorder(seen), kBuntaiCommandName);
    EXPECT_TRUE(engine.execute(u"外側。", kBuntaiCommandName));
    EXPECT_FALSE(nested);
    // The refused inner request set this code, and the successful end of the outer run does not
    // clear it.
    EXPECT_EQ(engine.getErrorCode(), 2048u);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"外側。"}));
    EXPECT_EQ(callback.calls.back(), std::make_pair(2u, 100));
}

TEST_F(ProofreaderTest, EveryCommandRunsItsFrame) {
    // With their options off the commands walk the text, report progress and complete; the
    // regular-expression command reports progress once per rule, and without a rule source it has none.
    for (const char16_t* name : kCommandNames) {
        RecordingCallback callback;
        engine.addStatusCallBack(&callback);
        EXPECT_TRUE(engine.execute(u"一。\n二。", name));
        // Two lines give two reports. Wrapping name in a view compares characters, where two bare
        // pointers would compare addresses.
        EXPECT_EQ(callback.valuesOf(StatusProgress).size(), std::u16string_view(name) == kRegexCommandName ? 0u : 2u);
        EXPECT_EQ(callback.calls.back(), std::make_pair(2u, 100));
        engine.removeStatusCallBack(&callback);
    }
}

TEST(ProofreaderCreation, CreateAndDelete) {
    Proofreader* engine = createProofreader();
    ASSERT_NE(engine, nullptr);
    // Without the engine's dictionary manager linked in, no identifier is accepted.
    EXPECT_FALSE(engine->setDictionaryPath(1, u"/x"));
    EXPECT_EQ(engine->getErrorCode(), 14u);
    deleteProofreader(engine);
    // Deletion also sets the caller's pointer to null, which makes the repeated call below a
    // harmless no-op.
    EXPECT_EQ(engine, nullptr);
    deleteProofreader(engine);
}

TEST(ProofreaderCreation, TheProcessLocaleIsLeftAlone) {
    // A default-constructed std::locale is a copy of the current global one, so comparing names
    // before creation, after it and after deletion shows whether the engine replaced it.
    const std::string before = std::locale().name();
    Proofreader* engine = createProofreader();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(std::locale().name(), before);
    deleteProofreader(engine);
    EXPECT_EQ(std::locale().name(), before);
}

TEST(ProofreaderCreation, AFailingConstructionGivesNull) {
    EngineServices services;
    // The explicit return type is needed because a body that only throws would be deduced as void.
    // The exception must not escape createProofreader, so callers have to test the result for
    // null.
    services.createDictionaries = []() -> DictionaryService* { throw std::runtime_error("analyser missing"); };
    Proofreader* engine = createProofreader(services);
    EXPECT_EQ(engine, nullptr);
}

}  // namespace
}  // namespace zmprf
