// The normal proofreading command end to end with test doubles of the analyser and the dictionaries: order
// and positions of findings, the findings limit, the result view, failing runs, the rule roster.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/commands.h"
#include "engine/core/proofreader.h"
#include "engine/core/rule_roster.h"
#include "engine/text/iterator.h"
#include "support/core_doubles.h"

namespace zmprf {
namespace {

using testsupport::CharacterNounGenerator;
using testsupport::FakeDictionaryService;

// Reports every "誤" of a sentence, last one first, so the collector has to sort them.
class MistakeRule : public ProofFunctionImpl {
public:
    // The 0 declares that the rule needs no morphological analysis; tests that need analysed
    // sentences use the subclass below.
    MistakeRule() : ProofFunctionImpl(300, u"誤り試験", 0, CheckSurfaceChars) {}
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkSentence(Construction* sentence, EventManager& events) override {
        const std::u16string& text = sentence->text();
        bool reported = false;
        // The test comes before the decrement, so the unsigned index stops at 0 instead of
        // wrapping, and an empty sentence skips the loop.
        for (size_t i = text.size(); i-- > 0;) {
            if (text[i] != u'誤') continue;
            counted_ptr<ProofElementImpl> f(createElement());
            // The index counts within the sentence, so its offset is added. In 誤り誤。正しい誤。 the
            // second sentence starts at 4 and holds 誤 at index 3, which gives position 7.
            f->range = TextRange{sentence->offset() + static_cast<uint32_t>(i), 1};
            f->text = u"誤";
            events.notifyElement(f);
            reported = true;
        }
        return reported;
    }
};

// MistakeRule on analysed sentences (the run fills morphemes and phrases).
class AnalysedMistakeRule : public MistakeRule {
public:
    // Overrides the 0 that the base class passed to its constructor, while the check itself stays
    // the same.
    uint32_t needsMorphAnalysis() override { return 1; }
};

// Throws on a sentence holding "壊".
class BreakingRule : public ProofFunctionImpl {
public:
    // The 1 asks for analysed sentences, which brings the sequence generator into the run, so the
    // failure test can compare how often it was initialized and terminated.
    BreakingRule() : ProofFunctionImpl(301, u"誤り試験", 1, CheckPhrases) {}
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkSentence(Construction* sentence, EventManager&) override {
        if (sentence->text().find(u'壊') != std::u16string::npos) throw Exception("zmprf::BreakingRule", 2, u"壊れた");
        return false;
    }
};

class StatusRecorder : public StatusCallBack {
public:
    uint32_t notifyStatus(uint32_t kind, int32_t) override {
        // Keeps the outcome of a run and ignores progress and cancellation polls. This relies on
        // the outcome codes lying together between RunCompleted and RunStopped. The value is not
        // reset between runs, so it shows the latest outcome reported.
        if (kind >= RunCompleted && kind <= RunStopped) lastStatus = kind;
        return 0;
    }
    uint32_t lastStatus = 0;
};

class BuntaiCommandTest : public ::testing::Test {
protected:
    BuntaiCommandTest()
        : service(new FakeDictionaryService),
          engine(counted_ptr<DictionaryService>(service), testsupport::characterNounServices()) {
        engine.addStatusCallBack(&status);
    }

    // Fetches the result anew at each call, so it follows the latest run. The cast is dereferenced
    // at once, so the normal command must have a result to give.
    const ProofreadResult& result() { return *dynamic_cast<ProofreadResult*>(engine.getResult(kBuntaiCommandName)); }
    std::vector<TextRange> ranges() {
        std::vector<TextRange> out;
        for (uint32_t i = 0; i < result().count(); ++i) out.push_back(result().at(i)->getRange());
        return out;
    }

    // Declared before the engine, whose initializer copies this pointer. The fixture keeps its own
    // reference so that tests can compare loans with releases after a run.
    counted_ptr<FakeDictionaryService> service;
    ProofreaderImpl engine;
    StatusRecorder status;
};

TEST_F(BuntaiCommandTest, FindingsSortedPerParagraphInWholeTextPositions) {
    engine.addFunction(new MistakeRule, kBuntaiCommandName);
    // The paragraphs start at 0, 10, 15 and 16. The empty line and the ideographic space count as
    // units too, which puts the last 誤 at 19.
    const std::u16string text = u"誤り誤。正しい誤。\n正しい。\n\n\u3000後の誤。";
    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName));
    EXPECT_EQ(status.lastStatus, RunCompleted);
    // The rule reports position 2 before 0 in the first sentence, so this order can only come from
    // sorting.
    EXPECT_EQ(ranges(), (std::vector<TextRange>{{0, 1}, {2, 1}, {7, 1}, {19, 1}}));
    for (uint32_t i = 0; i < result().count(); ++i) EXPECT_EQ(text.substr(result().at(i)->getRange().start, 1), u"誤");
    // An index equal to the count gives null instead of failing.
    EXPECT_EQ(result().at(result().count()), nullptr);
    // The command gave back every engine it borrowed.
    EXPECT_EQ(service->morph.released, service->loans);
}

TEST_F(BuntaiCommandTest, FindingsLimit) {
    engine.addFunction(new MistakeRule, kBuntaiCommandName);
    // The mistakes lie at 0 and 2 in the first paragraph and at 5 in the second; the third has
    // none.
    const std::u16string text = u"誤り誤。\n誤る。\n正しい。";
    struct Case {
        const char* name;
        bool asText;
        uint32_t limit;
        std::vector<TextRange> kept;
        uint32_t status;
    };
    // With limit 1 the finding at 0 is kept although the rule reports the one at 2 first, so the
    // limit counts sorted findings. Reaching the limit is not enough to stop a run: limit 3 is met
    // exactly and completes, while limit 2 stops because a third finding turns up.
    const Case cases[] = {
        {"no limit", false, 0, {{0, 1}, {2, 1}, {5, 1}}, RunCompleted},
        {"a text value is no limit", true, 1, {{0, 1}, {2, 1}, {5, 1}}, RunCompleted},
        {"limit inside the first paragraph", false, 1, {{0, 1}}, RunStopped},
        {"limit reached by the last finding", false, 3, {{0, 1}, {2, 1}, {5, 1}}, RunCompleted},
        {"limit full after a paragraph, more in the next", false, 2, {{0, 1}, {2, 1}}, RunStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asText) {
            // Replaces the integer set by the case before, as the options stay with the engine
            // from run to run. The next case puts an integer back.
            engine.setStringOption(u"文体コマンド指摘数上限", u"1");
        } else {
            engine.setIntegerOption(u"文体コマンド指摘数上限", c.limit);
        }
        // A run stopped by the limit still counts as successful; only the status tells it from a
        // completed one.
        EXPECT_TRUE(engine.execute(text, kBuntaiCommandName));
        EXPECT_EQ(ranges(), c.kept);
        EXPECT_EQ(status.lastStatus, c.status);
    }
    // A second run starts from an empty list.
    engine.setIntegerOption(u"文体コマンド指摘数上限", 0);
    EXPECT_TRUE(engine.execute(u"正しい。", kBuntaiCommandName));
    EXPECT_EQ(result().count(), 0u);
    EXPECT_EQ(result().at(0), nullptr);
}

TEST_F(BuntaiCommandTest, AFailingRunGivesBackItsEnginesAndAnotherCommandRunsNext) {
    engine.addFunction(new MistakeRule, kBuntaiCommandName);
    engine.addFunction(new BreakingRule, kBuntaiCommandName);
    // The counters are static and shared by all tests of the program, so they start from 0 here.
    CharacterNounGenerator::initialized = CharacterNounGenerator::terminated = 0;
    // The first paragraph passes and the second holds 壊, so the exception comes in the middle of a
    // run, with engines on loan and the generator in use.
    EXPECT_FALSE(engine.execute(u"誤。\n壊す。", kBuntaiCommandName));
    EXPECT_EQ(status.lastStatus, RunFailed);
    EXPECT_EQ(service->morph.released, service->loans);
    EXPECT_EQ(CharacterNounGenerator::terminated, CharacterNounGenerator::initialized);

    // Runs on the same engine object, to show that nothing of the failed run stands in the way of
    // a different command.
    EXPECT_TRUE(engine.execute(u"一つ。二つ。", kPhraseCommandName));
    EXPECT_EQ(status.lastStatus, RunCompleted);
    auto* phrases = dynamic_cast<PhraseSequenceResult*>(engine.getResult(kPhraseCommandName));
    ASSERT_NE(phrases, nullptr);
    ASSERT_EQ(phrases->count(), 2u);
    EXPECT_EQ(phrases->at(1)->text(), u"二つ。");
    EXPECT_EQ(service->morph.released, service->loans);
}

TEST_F(BuntaiCommandTest, FindingsReportedAtTheEndOfTheTextJoinTheResult) {
    // Keeps one finding back, places it while its paragraph is current and reports it when the text ends.
    struct HoldingRule : ProofFunctionImpl {
        HoldingRule() : ProofFunctionImpl(303, u"誤り試験", 0, CheckSurfaceChars) {}
        void configure(ProofCommand&, const OptionMap&) override {
            setEnabled(true);
            // Drops the finding of an earlier run; otherwise checkSentence would take it for one
            // already held and look no further.
            held = counted_ptr<ProofElementImpl>();
        }
        bool checkSentence(Construction* sentence, EventManager& events) override {
            // Once a finding is held, later sentences are passed over, so the first 誤 of the text
            // is the one reported.
            if (held || sentence->text().find(u'誤') == std::u16string::npos) return false;
            held = counted_ptr<ProofElementImpl>(createElement());
            held->range = TextRange{sentence->offset() + static_cast<uint32_t>(sentence->text().find(u'誤')), 1};
            held->text = u"誤";
            // The position has to be settled now. By the time notify runs, the paragraph it is
            // relative to is no longer the current one.
            events.locateElement(held);
            return false;
        }
        void notify(EventManager& events) override {
            if (held) events.notifyElement(held);
        }
        counted_ptr<ProofElementImpl> held;
    };
    engine.addFunction(new HoldingRule, kBuntaiCommandName);
    ASSERT_TRUE(engine.execute(u"正しい。\n今の誤り。\n終わり。", kBuntaiCommandName));
    // The second paragraph starts at 5 and 誤 is its third character, so the finding lies at 5 + 2
    // = 7, although another paragraph follows before it is reported.
    EXPECT_EQ(ranges(), (std::vector<TextRange>{{7, 1}}));
}

TEST_F(BuntaiCommandTest, SentencesAreAnalysedOnlyWhenARuleNeedsIt) {
    struct PhraseCounter : ProofFunctionImpl {
        explicit PhraseCounter(std::vector<uint32_t>& seen)
            : ProofFunctionImpl(302, u"誤り試験", 0, CheckSurfaceChars), seen(seen) {}
        void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
        bool checkSentence(Construction* sentence, EventManager&) override {
            seen.push_back(sentence->phraseCount());
            return false;
        }
        // A reference to the test's own vector, because the rule is handed over to the engine and
        // the counts are read from outside after the run.
        std::vector<uint32_t>& seen;
    };
    std::vector<uint32_t> seen;
    engine.addFunction(new PhraseCounter(seen), kBuntaiCommandName);
    CharacterNounGenerator::initialized = 0;
    EXPECT_TRUE(engine.execute(u"一。二。", kBuntaiCommandName));
    // One entry for each of the two sentences, both without phrases, since the only rule added
    // asks for no analysis.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(CharacterNounGenerator::initialized, 0);
}

TEST_F(BuntaiCommandTest, WithoutAMorphologicalEngineTheRunFails) {
    // The collector's ignore check needs the engine: a dictionary manager without it fails the run.
    struct NoEngine : DictionaryService {
        void setPath(int, const std::u16string&) override {}
        void getPath(int, std::u16string&) override {}
        void clearPath() override {}
        DictionaryEngine* getDictionary(const std::u16string& name, const std::u16string&) override {
            // Every engine name is refused, so the run cannot borrow the engine whatever it asks
            // for.
            throw Exception("zmprf::DictionaryManager::getDictionary", 3,
                            formatString(u"未知の辞書エンジンID(%s)", name));
        }
    };
    ProofreaderImpl withoutEngine{counted_ptr<DictionaryService>(new NoEngine)};
    EXPECT_FALSE(withoutEngine.execute(u"一。", kBuntaiCommandName));
    // The run reports its own code here, not the 3 carried by the exception.
    EXPECT_EQ(withoutEngine.getErrorCode(), 2048u);
}

TEST(SpellingCheck, OffWithoutTheMasterOption) {
    SpellCheckerImpl checker;
    BuntaiCommand command;
    OptionMap options = defaultOptionMap();
    checker.configure(command, options);
    // configure returns before it asks the command for an engine, so a command without any
    // dictionaries is enough for this test.
    EXPECT_FALSE(checker.isBound());
    EventManager events;
    EXPECT_FALSE(checker.check(u"This is a pen.", events));
}

// A spell-check engine double: reports every "teh" of a paragraph at its paragraph position.
class FakeSpellEngine : public SpellCheckEngine, public DictionaryEngine {
public:
    void analyzeStart(const OptionMap& options) override {
        ++starts;
        // Kept so that a test can see that the options set on the proofreader arrive here.
        repeated = integerOptionOr(options, u"繰り返し単語チェック");
    }
    bool analyze(const std::u16string& text, EventManager* events) override {
        paragraphs.push_back(text);
        bool reported = false;
        // The search goes on one unit after each hit. In "teh teh" it finds 0 and then 4.
        for (size_t at = text.find(u"teh"); at != std::u16string::npos; at = text.find(u"teh", at + 1)) {
            counted_ptr<ProofElementImpl> f(new ProofElementImpl(0x8000, u""));
            f->range = TextRange{static_cast<uint32_t>(at), 3};
            f->text = u"teh";
            f->reason = u"表記を誤っている可能性があります";
            f->candidates.push_back(CandidateWordImpl(u"the"));
            events->notifyElement(f);
            reported = true;
        }
        return reported;
    }
    bool release() override {
        // Only counts. The engine is a member of the service, so giving it back must not destroy
        // it.
        ++released;
        return true;
    }
    std::vector<std::u16string> paragraphs;
    int starts = 0;
    int released = 0;
    uint32_t repeated = 0;
};

class SpellingService : public FakeDictionaryService {
public:
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string& command) override {
        if (engineName == u"スペルチェック辞書エンジン") {
            // Spelling loans have a counter of their own, apart from the loans the base class
            // counts for the other engines.
            ++spellLoans;
            return &spell;
        }
        return FakeDictionaryService::getDictionary(engineName, command);
    }
    FakeSpellEngine spell;
    int spellLoans = 0;
};

TEST(SpellingCheck, ChecksEnglishWordsOfEachParagraph) {
    counted_ptr<SpellingService> service(new SpellingService);
    ProofreaderImpl engine{counted_ptr<DictionaryService>(service), testsupport::characterNounServices()};
    engine.setIntegerOption(u"スペルチェック（マスター）", 1);
    engine.setIntegerOption(u"繰り返し単語チェック", 1);
    // The paragraphs start at 0, 9 and 18. The last one has hits at 0 and 4 of its own text, which
    // become 18 and 22 in the whole text.
    const std::u16string text = u"一つ目のteh。\n二つ目は正しい。\nteh teh";
    ASSERT_TRUE(engine.execute(text, kBuntaiCommandName));
    const auto& result = *dynamic_cast<ProofreadResult*>(engine.getResult(kBuntaiCommandName));
    ASSERT_EQ(result.count(), 3u);
    // Paragraph positions become positions in the whole text.
    EXPECT_EQ(result.at(0)->getRange(), (TextRange{4, 3}));
    EXPECT_EQ(result.at(1)->getRange(), (TextRange{18, 3}));
    EXPECT_EQ(result.at(2)->getRange(), (TextRange{22, 3}));
    EXPECT_EQ(result.at(0)->candidateAt(0)->getHyoki(), u"the");
    // The paragraph without a misspelling is handed over as well, while the options are passed
    // once for the run and not per paragraph.
    EXPECT_EQ(service->spell.paragraphs.size(), 3u);
    EXPECT_EQ(service->spell.starts, 1);
    EXPECT_EQ(service->spell.repeated, 1u);
    EXPECT_EQ(service->spell.released, service->spellLoans);
}

// A spelling engine double that checks in rounds, one round per space-separated word: a finding for each
// "teh", a failure at "FAIL". It checks ahead (on the checker's thread) when `ahead` is set.
class RoundSpellEngine : public SpellCheckEngine, public DictionaryEngine {
public:
    void analyzeStart(const OptionMap&) override {}
    bool analyze(const std::u16string& text, EventManager* events) override {
        bool reported = false;
        rounds(text, [&](const counted_ptr<ProofElementImpl>* finding) {
            if (finding != nullptr) {
                events->notifyElement(*finding);
                reported = true;
            }
            // The poll follows the finding of the same word, and a cancel ends the walk.
            // SpellCheckerImpl::check has to repeat exactly this order when it replays rounds
            // collected ahead.
            return !events->checkCancel();
        });
        return reported;
    }
    bool collectRounds(const std::u16string& text, std::vector<counted_ptr<ProofElementImpl>>& found,
                       const std::atomic<bool>& stop) override {
        // Refusing ends the checker's thread without a result, and each paragraph then goes
        // through analyze. Since this comes before the thread is noted, an in-line run leaves the
        // set empty.
        if (!ahead) return false;
        threads.insert(std::this_thread::get_id());
        rounds(text, [&](const counted_ptr<ProofElementImpl>* finding) {
            // A word without a finding still leaves an entry. Without it the replay would make
            // fewer cancellation polls than analyze does.
            found.push_back(finding != nullptr ? *finding : counted_ptr<ProofElementImpl>());
            return !stop.load();
        });
        return true;
    }
    bool release() override { return true; }

    bool ahead = false;
    std::set<std::thread::id> threads;

private:
    // Both ways of checking walk the words through this one function, so they differ only in what
    // they do with a round. The callback gets null for a word without a finding and returns false
    // to stop.
    template <class Round>
    void rounds(const std::u16string& text, Round&& round) {
        // "段落 teh word teh" gives words at 0, 3, 7 and 12: four rounds, with findings in the
        // second and the fourth.
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find(u' ', at);
            if (end == std::u16string::npos) end = text.size();
            const std::u16string word = text.substr(at, end - at);
            // Thrown before the round of this word, so the rounds before it are complete and the
            // words after it are not looked at.
            if (word == u"FAIL") throw Exception("RoundSpellEngine::rounds", 7, u"壊れた段落");
            counted_ptr<ProofElementImpl> finding;
            if (word == u"teh") {
                finding = counted_ptr<ProofElementImpl>(new ProofElementImpl(0x8000, u""));
                finding->range = TextRange{static_cast<uint32_t>(at), 3};
                finding->text = word;
            }
            if (!round(finding ? &finding : nullptr)) return;
            // Steps over the space. After the last word this lies past the end of the text and
            // ends the loop.
            at = end + 1;
        }
    }
};

class RoundSpellingService : public FakeDictionaryService {
public:
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string& command) override {
        if (engineName == u"スペルチェック辞書エンジン") return &spell;
        return FakeDictionaryService::getDictionary(engineName, command);
    }
    RoundSpellEngine spell;
};

// A run of the normal command as its caller sees it: the outcome, the findings and every status call
// (progress and each cancellation poll), with a cancel at a chosen poll.
class RecordedRuns : public ::testing::Test, public StatusCallBack {
protected:
    struct Run {
        bool succeeded = false;
        uint32_t errorCode = 0;
        std::vector<std::pair<uint32_t, uint32_t>> findings;
        std::vector<std::pair<uint32_t, int32_t>> calls;
        // Compares all four members, so two runs with the same findings still differ if a single
        // progress call or poll came at another place.
        bool operator==(const Run&) const = default;
    };

    uint32_t notifyStatus(uint32_t kind, int32_t value) override {
        calls_.emplace_back(kind, value);
        // Polls are counted from 1 and other status calls leave the counter alone, so a
        // cancelAtPoll_ of 0 never matches. The call itself is recorded before the cancel it
        // causes.
        if (kind == StatusCancelPoll && ++polls_ == cancelAtPoll_) engine_->cancel();
        return 0;
    }

    // Runs the normal command over text; cancelAtPoll 0 never cancels.
    Run record(ProofreaderImpl& engine, const std::u16string& text, int cancelAtPoll) {
        // Set before the run because notifyStatus cancels through this pointer, and cleared at the
        // end because the engine belongs to the caller and may not outlive it.
        engine_ = &engine;
        calls_.clear();
        polls_ = 0;
        cancelAtPoll_ = cancelAtPoll;
        engine.addStatusCallBack(this);
        Run run;
        run.succeeded = engine.execute(text, kBuntaiCommandName);
        run.errorCode = engine.getErrorCode();
        // When there is no result of this type the findings stay empty, and the run is still
        // compared by its outcome, error code and calls.
        if (auto* result = dynamic_cast<ProofreadResult*>(engine.getResult(kBuntaiCommandName))) {
            for (uint32_t i = 0; i < result->count(); ++i) {
                const TextRange range = result->at(i)->getRange();
                run.findings.emplace_back(range.start, range.length);
            }
        }
        run.calls = calls_;
        engine_ = nullptr;
        return run;
    }

private:
    ProofreaderImpl* engine_ = nullptr;
    std::vector<std::pair<uint32_t, int32_t>> calls_;
    int polls_ = 0;
    int cancelAtPoll_ = 0;
};

// The same run with the spelling check in line and ahead must not tell them apart.
class SpellingAhead : public RecordedRuns {
protected:
    Run run(const std::u16string& text, bool ahead, int cancelAtPoll = 0) {
        // Each run gets a new service and engine, so no option, callback or noted thread carries
        // over from the run it is compared with.
        counted_ptr<RoundSpellingService> service(new RoundSpellingService);
        service->spell.ahead = ahead;
        ProofreaderImpl engine{counted_ptr<DictionaryService>(service), testsupport::characterNounServices()};
        engine.setIntegerOption(u"スペルチェック（マスター）", 1);
        const Run run = record(engine, text, cancelAtPoll);
        // Replaced at every run, so the set tells about the latest one only.
        threads_ = service->spell.threads;
        return run;
    }

    // Paragraphs of words, some misspelt, long enough to be checked ahead.
    static std::u16string longText(const std::u16string& lastParagraph = u"") {
        std::u16string text;
        // Three paragraphs have 16 + 15 + 15 = 46 units. The loop ends at 2254 units, the first
        // length not below 2048 + 200, after 147 paragraphs; 49 of them hold two misspellings, 98
        // in all.
        for (int i = 0; text.size() < SpellCheckerImpl::kAheadMinUnits + 200; ++i)
            text += i % 3 == 0 ? u"段落 teh word teh\n" : u"段落 a fine word\n";
        return text + lastParagraph;
    }

    std::set<std::thread::id> threads_;
};

TEST_F(SpellingAhead, FindsWhatTheCheckInLineFinds) {
    const std::u16string text = longText();
    const Run inLine = run(text, false);
    const Run ahead = run(text, true);
    // One thread did the whole check ahead, and the next line makes sure that it was not the
    // thread running the command.
    ASSERT_EQ(threads_.size(), 1u);
    EXPECT_NE(*threads_.begin(), std::this_thread::get_id());
    EXPECT_TRUE(ahead.succeeded);
    // Guards the comparison below, which two runs without findings would pass as well.
    EXPECT_GT(ahead.findings.size(), 50u);
    EXPECT_EQ(ahead, inLine);
    // A short text is checked in line.
    run(u"段落 teh", true);
    EXPECT_TRUE(threads_.empty());
}

TEST_F(SpellingAhead, CancellationPollsComeAsInLine) {
    const std::u16string text = longText();
    // The early polls cancel near the start. The text has 147 paragraphs of four words, which
    // makes 588 spelling polls, so even poll 401 comes before the end.
    for (int poll : {1, 2, 3, 40, 401}) {
        SCOPED_TRACE(poll);
        const Run inLine = run(text, false, poll);
        const Run ahead = run(text, true, poll);
        // Holds for the polls after 3: those runs must have found something before the cancel. For
        // polls 1 to 3 an empty list is accepted.
        EXPECT_FALSE(ahead.findings.empty() && poll > 3);
        EXPECT_EQ(ahead, inLine);
    }
}

TEST_F(SpellingAhead, AFailureComesAfterTheFindingsBeforeIt) {
    // The failing word sits between two misspellings and another paragraph follows, so a run that
    // went on after the failure would show extra findings.
    const std::u16string text = longText(u"段落 teh FAIL teh\n段落 teh\n");
    const Run inLine = run(text, false);
    const Run ahead = run(text, true);
    EXPECT_FALSE(ahead.succeeded);
    EXPECT_NE(ahead.errorCode, 0u);
    // Covers the error code too: the exception carried over from the checker's thread must end the
    // run just as one thrown in line does.
    EXPECT_EQ(ahead, inLine);
}

// A generator double that can analyse ahead: one noun per character, a failure at a sentence holding 析; it
// notes the threads it analysed on.
class AheadGenerator : public testsupport::CharacterNounGenerator {
public:
    bool initializeOwn(ProofCommand& command, const OptionMap& options) override {
        initialize(command, options);
        // Tells the run that this generator can work ahead with an engine of its own.
        return true;
    }
    void openOwn() override {
        if (failOpen) throw Exception("AheadGenerator::openOwn", 24, u"開けない");
    }
    // Static, like the set of threads below, because the run creates its generators through the
    // factory and the test never holds one.
    static inline bool failOpen = false;
    void analyze(std::vector<counted_ptr<Construction>>& sentences) override {
        {
            // The set is shared by all generators, which may be at work on different threads.
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        // All sentences are looked at before the first is analysed, so a failing call leaves none
        // of them half done.
        for (auto& sentence : sentences)
            if (sentence->text().find(u'析') != std::u16string::npos) throw Exception("AheadGenerator", 9, u"解析失敗");
        CharacterNounGenerator::analyze(sentences);
    }
    static inline std::mutex mutex;
    static inline std::set<std::thread::id> threads;
};

// The same run with the paragraphs analysed in line and ahead must not tell them apart.
class AnalysisAhead : public RecordedRuns {
protected:
    Run run(const std::u16string& text, bool ahead, int cancelAtPoll = 0) {
        EngineServices services;
        services.createSequenceGenerator = [] { return static_cast<SequenceGenerator*>(new AheadGenerator); };
        ProofreaderImpl engine{counted_ptr<DictionaryService>(new FakeDictionaryService), services};
        // With a rule that needs no analysis the generator would have nothing to do, in line or
        // ahead.
        engine.addFunction(new AnalysedMistakeRule, kBuntaiCommandName);
        auto* command = dynamic_cast<BuntaiCommand*>(engine.commandManager().getCommand(kBuntaiCommandName));
        // Set on the command's runner before the run, so the two runs compared differ in this
        // switch alone.
        command->runner().analyseAhead = ahead;
        // The set outlives a run, so it is emptied here. A test must read it before it starts the
        // next run.
        AheadGenerator::threads.clear();
        return record(engine, text, cancelAtPoll);
    }

    // Paragraphs of sentences, some with a mistake, some empty lines, long enough to be analysed ahead.
    static std::u16string longText(const std::u16string& lastParagraph = u"") {
        std::u16string text;
        for (int i = 0; text.size() < NormalCommandRunner::kAheadMinUnits + 300; ++i) {
            // Such a paragraph has two mistakes, at 4 and at 14, in two sentences; the other kind
            // has none.
            text += i % 3 == 0 ? u"一文目に誤りがある。二文目も誤。\n" : u"正しい文だけの段落である。\n";
            if (i % 7 == 0) text += u"\n";
        }
        return text + lastParagraph;
    }
};

TEST_F(AnalysisAhead, FindsWhatTheAnalysisInLineFinds) {
    const std::u16string text = longText();
    const Run inLine = run(text, false);
    // The in-line run analyses on the calling thread and nowhere else, which is what the ahead run
    // is told apart by.
    EXPECT_EQ(AheadGenerator::threads, std::set<std::thread::id>{std::this_thread::get_id()});
    const Run ahead = run(text, true);
    // Not one paragraph fell back to the calling thread, so the equal result below really comes
    // from the analysis ahead.
    EXPECT_EQ(AheadGenerator::threads.count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(ahead.succeeded);
    EXPECT_GT(ahead.findings.size(), 100u);
    EXPECT_EQ(ahead, inLine);
    // A short text is analysed in line.
    run(u"誤りの文。", true);
    EXPECT_EQ(AheadGenerator::threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AnalysisAhead, CancellationAndFailuresComeAsInLine) {
    const std::u16string text = longText();
    for (int poll : {1, 2, 57, 400}) {
        SCOPED_TRACE(poll);
        EXPECT_EQ(run(text, true, poll), run(text, false, poll));
    }
    // A lane whose engine cannot be opened leaves every paragraph to the analysis in line.
    AheadGenerator::failOpen = true;
    const Run unopened = run(text, true);
    // The flag is static and would also stop the later runs ahead, so it is put back at once.
    AheadGenerator::failOpen = false;
    // Checked before the in-line run of the next line, which empties the set and fills it with the
    // same thread.
    EXPECT_EQ(AheadGenerator::threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(unopened, run(text, false));
    // A paragraph whose analysis fails ends the run there, after the findings before it.
    const std::u16string failing = longText(u"誤。解析できない。\n誤。\n");
    const Run ahead = run(failing, true);
    EXPECT_FALSE(ahead.succeeded);
    EXPECT_EQ(ahead, run(failing, false));
}

TEST(SpellingCheck, AnEngineOfAnotherKindIsRefused) {
    struct NotSpelling : FakeDictionaryService {
        DictionaryEngine* getDictionary(const std::u16string&, const std::u16string&) override {
            ++loans;
            // Hands out the morphological engine whatever name is asked for, so the checker
            // receives an engine, but one that is no SpellCheckEngine.
            return &morph;
        }
    } service;
    struct Command : BuntaiCommand {
        explicit Command(DictionaryService& s) : service(s) {}
        // Goes straight to the test's service, so configure can be called without setting up a
        // whole run.
        DictionaryEngine* getDictionary(const std::u16string& name) override {
            return service.getDictionary(name, u"");
        }
        DictionaryService& service;
    } command(service);
    SpellCheckerImpl checker;
    OptionMap options = defaultOptionMap();
    // Without the value 1 configure would return before it asks for an engine, and nothing would
    // be thrown.
    setIntegerOption(options, u"スペルチェック（マスター）", 1);
    try {
        checker.configure(command, options);
        ADD_FAILURE() << "bound a morphological engine";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        EXPECT_EQ(e.latestMessage(), u"辞書エンジン(class zmprf::SpellCheckDictionaryEngine)へのキャスト失敗");
    }
    EXPECT_FALSE(checker.isBound());
    // The refused engine was given back once, before the exception left configure. The checker
    // never stored it, so its destructor does not release it again.
    EXPECT_EQ(service.morph.released, 1);
}

TEST(RuleRoster, SeventyOneRowsOfSeventyTwoRules) {
    const auto roster = buntaiRoster();
    ASSERT_EQ(roster.size(), 72u);
    std::set<uint32_t> rows;
    std::map<uint16_t, int> ids;
    for (const RosterEntry& entry : roster) {
        rows.insert(entry.row);
        ++ids[entry.functionId];
    }
    // 72 entries on 71 rows: one row is shared by two rules.
    EXPECT_EQ(rows.size(), 71u);
    EXPECT_EQ(ids[512], 2);
    EXPECT_EQ(ids[513], 2);
    EXPECT_EQ(ids[2065], 2);
    // Three ids occur twice, so 72 entries leave 72 - 3 = 69 different ids.
    EXPECT_EQ(ids.size(), 69u);
    // Samples: the first, the rule set, the last.
    EXPECT_STREQ(roster[0].className, "UserReplaceFunc");
    EXPECT_EQ(roster[0].functionId, 520);
    EXPECT_EQ(std::u16string(roster[0].displayName), u"辞書登録された指摘");
    EXPECT_EQ(roster[23].level, CheckMorphemeChars);
    EXPECT_EQ(roster[23].row, 23u);
    EXPECT_STREQ(roster[71].className, "YakumonoDeleteSpaceFunc");
    EXPECT_EQ(roster[71].needsMorphAnalysis, 0u);
    EXPECT_EQ(roster[71].level, CheckSurfaceChars);
}

TEST(RuleRoster, RegisteredRulesJoinTheSuiteInRosterOrder) {
    auto create = [](const RosterEntry& entry) -> ProofFunctionImpl* {
        struct Rule : ProofFunctionImpl {
            // Takes id, name, analysis flag and level from the roster entry, so the checks below
            // see the roster's values and not some made up by the test.
            explicit Rule(const RosterEntry& e)
                : ProofFunctionImpl(e.functionId, e.displayName, e.needsMorphAnalysis, e.level) {}
        };
        return new Rule(entry);
    };
    EngineServices services;
    // A class name the roster does not know is refused with false and not with an exception.
    EXPECT_FALSE(addRosterRule(services.rules, "NoSuchFunc", create));
    for (const char* name : {"KoouFunc", "JoyoCharFunc", "RuleMatchFunc", "JoyoMorphFunc"}) {
        EXPECT_TRUE(addRosterRule(services.rules, name, create));
    }
    BuntaiCommand command;
    command.setServices(std::make_shared<const EngineServices>(services));

    const auto& functions = command.suite().functions();
    // Four rules were registered but the suite has three functions, because two of them are
    // gathered in one rule set.
    ASSERT_EQ(functions.size(), 3u);
    auto* first = dynamic_cast<ProofFunctionImpl*>(functions[0].get());
    auto* second = dynamic_cast<ProofFunctionImpl*>(functions[1].get());
    auto* set = dynamic_cast<ProofRuleSet*>(functions[2].get());
    // The casts must have worked before their results are dereferenced below.
    ASSERT_TRUE(first && second && set);
    EXPECT_EQ(first->getFunctionId(), 2060);
    EXPECT_EQ(first->getName(), u"校正ルール");
    EXPECT_EQ(second->getFunctionId(), 264);
    ASSERT_EQ(set->members().size(), 2u);
    EXPECT_EQ(set->members()[0]->needsMorphAnalysis(), 1u);
    // Within the set the member checked by morphemes comes before the one checked by characters,
    // and each must offer the matching rule interface.
    EXPECT_EQ(dynamic_cast<MorphemeRule*>(&set->members()[0]->checkRule()) != nullptr, true);
    EXPECT_EQ(dynamic_cast<CharRule*>(&set->members()[1]->checkRule()) != nullptr, true);
}

}  // namespace
}  // namespace zmprf
