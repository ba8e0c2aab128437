// The command frame shared by the engine's commands, the paragraph runner, and the seven commands.
//
// Every command is a ProofCommandImpl<Runner>: it owns its name, its one function, the runner that walks
// the text, and a share of the dictionary manager. A run registers a progress listener and a collector,
// configures the function, walks the text paragraph by paragraph, tells the function the text has ended,
// releases what it borrowed and reports how it ended.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/collectors.h"
#include "engine/core/construction_analyzer.h"
#include "engine/core/event_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/frequent_word_detector.h"
#include "engine/core/function_suite.h"
#include "engine/core/parenthesis_detector.h"
#include "engine/core/phrase_func.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/core/readability.h"
#include "engine/core/regex_rules.h"
#include "engine/core/spell_checker.h"
#include "engine/core/variation_detector.h"
#include "engine/text/paragraph_manager.h"

namespace zmprf {

// Walks a text for a command: paragraph by paragraph, sentence by sentence, with progress before each
// paragraph and a cancel poll after each sentence and each paragraph. The sentences are analysed into
// morphemes and phrases when the command's functions need it.
class NormalCommandRunner {
public:
    NormalCommandRunner();
    virtual ~NormalCommandRunner();
    NormalCommandRunner(const NormalCommandRunner&) = delete;
    NormalCommandRunner& operator=(const NormalCommandRunner&) = delete;

    counted_ptr<EventListener> createProgressListener(const StatusCallBacks& callbacks, int32_t scale);
    // Configures the paragraph manager and the analyzer; the analysis mode becomes 2 when the owner needs
    // morphological analysis, else 1.
    void prepare(const OptionMap& options);
    uint32_t run(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                 const OptionMap& options, EventManager& events);
    void processParagraph(const std::u16string& paragraph, EventManager& events);
    // Gives back the morphological engine the analyzer holds; the analysis mode becomes 0.
    void reset();

    // Whether a long text's paragraphs are analysed ahead, on threads of their own with engines of their own,
    // while the rules check the paragraphs before (set by the command that owns the runner).
    bool analyseAhead = false;
    // Texts shorter than this are analysed as the runner reaches them (a thread and a second engine cost
    // more than they save).
    static constexpr std::size_t kAheadMinUnits = 4096;
    // Paragraphs analysed ahead and not yet taken, at most.
    static constexpr std::size_t kAheadMaxQueued = 8;
    // The lanes of threads the last run analysed ahead with until it took every paragraph (0: in line).
    std::size_t aheadLanesOfLastRun() const { return lanesOfLastRun_; }

    counted_ptr<ParagraphManager> getParagraphManager() const { return paragraphs_; }
    ConstructionAnalyzer& analyzer() { return *analyzer_; }
    // 0 idle, 1 sentences only, 2 sentences, morphemes and phrases.
    uint32_t analysisMode() const { return analysisMode_; }

    ProofCommand* owner = nullptr;

private:
    class Ahead;
    void startAhead(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                    const OptionMap& options, int limit);
    void stopAhead();

    counted_ptr<ParagraphManager> paragraphs_;
    counted_ptr<ConstructionAnalyzer> analyzer_;
    uint32_t analysisMode_ = 0;
    std::vector<std::unique_ptr<Ahead>> ahead_;  // the lanes; none when the paragraphs are analysed in line
    std::size_t nextLane_ = 0;                   // the lane of the next paragraph
    std::size_t lanesOfLastRun_ = 0;
    std::vector<counted_ptr<Construction>> taken_;  // the sentences of the paragraph analysed ahead last taken
    std::size_t takenLane_ = 0;                     // and their lane
};

template <class Runner>
class ProofCommandImpl : public ProofCommand {
public:
    bool execute(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                 const OptionMap& options, const StatusCallBacks& callbacks, EventManager& events) override {
        RunScope scope(*this, events);
        int scale = getProgressScale();
        events.addListener(runner_.createProgressListener(callbacks, scale));
        events.addListener(createCollector());
        configure(options);
        events.start();
        beforeRun(text, separators, separatorCount, options);
        const uint32_t status = runner_.run(text, separators, separatorCount, options, events);
        finish(events);
        scope.end(status);
        return status != RunFailed;
    }

    Resultable* getResult() override { return nullptr; }
    void addFunction(ProofFunction* function) override { function_->add(function); }

    DictionaryEngine* getDictionary(const std::u16string& engineName) override {
        if (!dictionaryManager_) {
            throw Exception("zmprf::ProofCommandImpl::getDictionary", 3,
                            formatString(u"未知の辞書エンジンID(%s)", engineName));
        }
        return dictionaryManager_->getDictionary(engineName, name_);
    }

    const std::u16string& getName() const override { return name_; }
    void setDictionaryManager(const counted_ptr<DictionaryService>& manager) override { dictionaryManager_ = manager; }
    counted_ptr<EventListener> createCollector() override { return counted_ptr<EventListener>(new EventListener); }
    int getAnalysisTextLength(const OptionMap& options) override {
        (void)options;
        return -1;
    }

    void configure(const OptionMap& options) override {
        function_->configure(*this, options);
        enabled_ = function_->isEnabled();
        runner_.prepare(options);
    }

    void checkConstruction(Construction* sentence, EventManager& events) override {
        function_->checkSentence(sentence, events);
    }

    void processParagraph(const std::u16string& paragraph, EventManager& events) override {
        if (!enabled_ || paragraph.empty()) return;
        runner_.processParagraph(paragraph, events);
    }

    void finish(EventManager& events) override { function_->notify(events); }
    // Once the command is configured, before its runner walks the text.
    virtual void beforeRun(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                           const OptionMap& options) {
        (void)text, (void)separators, (void)separatorCount, (void)options;
    }

    void release() override {
        function_->release();
        enabled_ = false;
        runner_.reset();
    }

    bool isStopRequested() override { return false; }
    int getProgressScale() override { return 100; }
    bool isEnabled() override { return function_->isEnabled(); }
    int needsMorphAnalysis() override { return static_cast<int>(function_->needsMorphAnalysis()); }

    ProofFunction& function() { return *function_; }
    Runner& runner() { return runner_; }

    // The command's function, made by the concrete constructor and again when services are handed in.
    virtual ProofFunction* buildFunction() = 0;

    void setServices(const EngineServicesPtr& services) override {
        services_ = services;
        install();
    }
    const EngineServices* services() const override { return services_.get(); }

protected:
    explicit ProofCommandImpl(const std::u16string& name) : name_(name) {}

    // One run from its listeners' registration to their end. A run that leaves by an exception still gives
    // back what it borrowed (the function's and the runner's engines) and ends its listeners with the
    // failure status, so the collector and the progress listener go with it and the engines are free for
    // the next run of any command; the exception then goes on to the facade.
    class RunScope {
    public:
        RunScope(ProofCommandImpl& command, EventManager& events) : command_(command), events_(events) {}
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;
        ~RunScope() {
            if (ended_) return;
            try {
                command_.release();
            } catch (...) {}
            try {
                events_.end(RunFailed);
            } catch (...) {}
        }
        // The normal end: release, then the listeners hear the status and are dropped.
        void end(uint32_t status) {
            command_.release();
            ended_ = true;
            events_.end(status);
        }

    private:
        ProofCommandImpl& command_;
        EventManager& events_;
        bool ended_ = false;
    };

    // Called by each concrete constructor once its members exist: the function from buildFunction, then the
    // runner is bound to the command.
    void install() {
        function_ = counted_ptr<ProofFunction>(buildFunction());
        runner_.owner = this;
    }

private:
    std::u16string name_;
    counted_ptr<ProofFunction> function_;
    bool enabled_ = false;
    Runner runner_;
    counted_ptr<DictionaryService> dictionaryManager_;
    EngineServicesPtr services_;
};

// The normal proofreading command: the suite of the rule roster (and of functions added to it), the English
// spelling check after each paragraph, and the finding list with its limit "文体コマンド指摘数上限".
class BuntaiCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    BuntaiCommand();
    ~BuntaiCommand() override;

    Resultable* getResult() override { return &result_; }
    // A ProofElementCollector over the finding list and the learning manager, reading the runner's text.
    counted_ptr<EventListener> createCollector() override;
    // The template's steps, then the spelling checker, the findings limit (the list is emptied) and the
    // morphological engine of the collector's ignore check.
    void configure(const OptionMap& options) override;
    // The template's step, then the spelling check of the same paragraph.
    void processParagraph(const std::u16string& paragraph, EventManager& events) override;
    // Starts the spelling check of the text's paragraphs ahead of the rules (on a long text).
    void beforeRun(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                   const OptionMap& options) override;
    void release() override;
    // Once a finding was dropped for the limit.
    bool isStopRequested() override { return findings_->limitReached; }
    ProofFunction* buildFunction() override;

    ProofFunctionSuite& suite() { return static_cast<ProofFunctionSuite&>(function()); }
    const ProofElementManager& findings() const { return *findings_; }
    SpellCheckerImpl& spellChecker() { return static_cast<SpellCheckerImpl&>(*spellChecker_); }
    LearningManager& learningManager() { return *learning_; }

private:
    counted_ptr<SpellChecker> spellChecker_;
    counted_ptr<ProofElementManager> findings_;
    counted_ptr<LearningManager> learning_;
    ProofreadResultImpl result_;
};

// Reads an analysed length option: 0, absent or not an integer gives -1, the whole text.
int analysedTextLength(const OptionMap& options, std::u16string_view name);

// The notation-variant command: its function nominates candidate words, the detector groups them, and the
// result takes the groups when the run is over.
class VariationCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    VariationCommand();
    Resultable* getResult() override { return &result_; }
    counted_ptr<EventListener> createCollector() override;
    int getAnalysisTextLength(const OptionMap& options) override;
    // The template's steps; the low two bits of "表記ゆれ（全角半角同一視）" become the detector's flags.
    void configure(const OptionMap& options) override;
    void finish(EventManager& events) override;
    void release() override;
    ProofFunction* buildFunction() override;
    YureDetector& detector() { return *detector_; }

private:
    counted_ptr<YureDetector> detector_;
    VariationResultImpl result_;
};

// The bracket command: brackets of the wrong kind, without a partner or nested too deep.
class ParenthesisCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    ParenthesisCommand();
    Resultable* getResult() override { return &result_; }
    counted_ptr<EventListener> createCollector() override;
    int getAnalysisTextLength(const OptionMap& options) override;
    // The template's steps, then "括弧（対応）", "括弧（深さ）" and "括弧（見出し判定文字列）" to the detector.
    void configure(const OptionMap& options) override;
    void finish(EventManager& events) override;
    void release() override;
    ProofFunction* buildFunction() override;
    KakkoDetector& detector() { return *detector_; }

private:
    counted_ptr<KakkoDetector> detector_;
    ParenthesisResultImpl result_;
};

// The readability command: counts characters, sentences and paragraphs and works out the figures.
class ReadabilityCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    ReadabilityCommand();
    Resultable* getResult() override { return &result_; }
    // Counts the paragraph and its sentences that are not blank, handing each to the function.
    void processParagraph(const std::u16string& paragraph, EventManager& events) override;
    void finish(EventManager& events) override;
    ProofFunction* buildFunction() override { return new ReadabilityFunc(&result_); }
    const ReadabilityResultImpl& record() const { return result_; }

private:
    ReadabilityResultImpl result_;
};

// Steps through the rules of the regular-expression source, handing the whole text to the command once per
// rule; progress is the share of the source's lines passed.
class RegexCommandRunner {
public:
    RegexCommandRunner() : rules_(new RegexRuleManager) {}
    virtual ~RegexCommandRunner() = default;
    RegexCommandRunner(const RegexCommandRunner&) = delete;
    RegexCommandRunner& operator=(const RegexCommandRunner&) = delete;

    counted_ptr<EventListener> createProgressListener(const StatusCallBacks& callbacks, int32_t scale) {
        return counted_ptr<EventListener>(new ProgressListener<RegexRuleManager>(callbacks, rules_, scale));
    }
    void prepare(const OptionMap& options) { (void)options; }
    uint32_t run(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                 const OptionMap& options, EventManager& events);
    void processText(const std::u16string& text, EventManager& events);
    // The whole text is the one unit of this runner.
    void processParagraph(const std::u16string& text, EventManager& events) { processText(text, events); }
    void reset() {}
    counted_ptr<RegexRuleManager> getRuleManager() const { return rules_; }

    ProofCommand* owner = nullptr;

private:
    counted_ptr<RegexRuleManager> rules_;
};

// The regular-expression command: the user's rules over the whole text, findings sorted by position.
class RegexCommand : public ProofCommandImpl<RegexCommandRunner> {
public:
    RegexCommand();
    Resultable* getResult() override { return &result_; }
    counted_ptr<EventListener> createCollector() override;
    void configure(const OptionMap& options) override;
    void processParagraph(const std::u16string& text, EventManager& events) override;
    void finish(EventManager& events) override;
    bool isStopRequested() override { return findings_->limitReached; }
    ProofFunction* buildFunction() override { return new RegexFunc(runner().getRuleManager()); }
    const ProofElementManager& findings() const { return *findings_; }

private:
    counted_ptr<ProofElementManager> findings_;
    ProofreadResultImpl result_;
};

// The frequent-word command: words that recur within a window of sentences.
class FrequentWordCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    FrequentWordCommand();
    Resultable* getResult() override { return &result_; }
    counted_ptr<EventListener> createCollector() override;
    int getAnalysisTextLength(const OptionMap& options) override;
    // The template's steps, then the window ("頻出語（対象範囲）", 0 keeps it) and the sentence count 0.
    void configure(const OptionMap& options) override;
    // Sentences made only of brackets, punctuation, dashes and spaces are neither counted nor checked.
    void checkConstruction(Construction* sentence, EventManager& events) override;
    void finish(EventManager& events) override;
    void release() override;
    ProofFunction* buildFunction() override { return new FrequentWordFunc(detector_.get()); }
    FrequentWordDetector& detector() { return *detector_; }

private:
    counted_ptr<FrequentWordDetector> detector_;
    FrequentWordResultImpl result_;
};

// The phrase-sequence command: every phrase of the text as a snapshot, in order.
class PhraseCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    PhraseCommand();
    Resultable* getResult() override { return &result_; }
    ProofFunction* buildFunction() override { return new PhraseFunc(result_); }
    PhraseSequenceResult& result() { return result_; }

private:
    PhraseSequenceResult result_;
};

}  // namespace zmprf
