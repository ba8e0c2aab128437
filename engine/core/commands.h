// The command frame shared by the engine's commands, the paragraph runner, and the seven commands.
//
// Every command is a ProofCommandImpl<Runner>: it owns its name, its one function, the runner that walks
// the text, and a share of the dictionary manager. A run registers a progress listener and a collector,
// configures the function, walks the text paragraph by paragraph, tells the function the text has ended,
// releases what it borrowed and reports how it ended.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/function_suite.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/sentence_splitter.h"

namespace zmprf {

// Walks a text for a command: paragraph by paragraph, sentence by sentence, with progress before each
// paragraph and a cancel poll after each sentence and each paragraph.
class NormalCommandRunner {
public:
    NormalCommandRunner();
    virtual ~NormalCommandRunner() = default;

    counted_ptr<EventListener> createProgressListener(const StatusCallBacks& callbacks, int32_t scale);
    void prepare(const OptionMap& options);
    uint32_t run(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                 const OptionMap& options, EventManager& events);
    void processParagraph(const std::u16string& paragraph, EventManager& events);
    void reset();

    counted_ptr<ParagraphManager> getParagraphManager() const { return paragraphs_; }
    // 0 idle, 1 sentences only, 2 sentences, morphemes and phrases.
    uint32_t analysisMode() const { return analysisMode_; }

    ProofCommand* owner = nullptr;

private:
    counted_ptr<ParagraphManager> paragraphs_;
    SentenceSplitter splitter_;
    std::vector<counted_ptr<Construction>> constructions_;
    uint32_t analysisMode_ = 0;
};

template <class Runner>
class ProofCommandImpl : public ProofCommand {
public:
    bool execute(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                 const OptionMap& options, const StatusCallBacks& callbacks, EventManager& events) override {
        int scale = getProgressScale();
        events.addListener(runner_.createProgressListener(callbacks, scale));
        events.addListener(createCollector());
        uint32_t status = RunFailed;
        try {
            configure(options);
            events.start();
            status = runner_.run(text, separators, separatorCount, options, events);
            finish(events);
        } catch (...) {
            // A failed step still gives back what the run borrowed and drops this run's listeners, so no
            // later run reports to callbacks of this one; the failure then goes on to the facade.
            try {
                release();
            } catch (...) {
            }
            events.end(RunFailed);
            throw;
        }
        release();
        events.end(status);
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
    int getAnalysisTextLength(const OptionMap& options) override { (void)options; return -1; }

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

protected:
    explicit ProofCommandImpl(const std::u16string& name) : name_(name) {}

    // Called by each concrete constructor with the function it builds; the runner is bound afterwards.
    void install(ProofFunction* function) {
        function_ = counted_ptr<ProofFunction>(function);
        runner_.owner = this;
    }

private:
    std::u16string name_;
    counted_ptr<ProofFunction> function_;
    bool enabled_ = false;
    Runner runner_;
    counted_ptr<DictionaryService> dictionaryManager_;
};

// A function that is never enabled: the function of a command whose checks are not built yet, so that the
// command runs its frame (progress, cancellation, status) and reports nothing. A function added to it is
// taken and deleted, as the caller hands over ownership.
class InactiveFunction : public ProofFunction {
public:
    void add(ProofFunction* function) override { delete function; }
    void configure(ProofCommand& command, const OptionMap& options) override { (void)command, (void)options; }
    void release() override {}
    void notify(EventManager& events) override { (void)events; }
    bool checkSentence(Construction* sentence, EventManager& events) override {
        (void)sentence, (void)events;
        return false;
    }
    bool setEnabled(bool enabled) override { (void)enabled; return false; }
    bool isEnabled() override { return false; }
    uint32_t needsMorphAnalysis() override { return 0; }
};

// The normal proofreading command: its function is the suite of rule functions added to it.
class BuntaiCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    BuntaiCommand();
    ProofFunctionSuite& suite() { return static_cast<ProofFunctionSuite&>(function()); }
};

// The document-level commands. Their detectors and results are added with the later checks; for now each
// runs its frame over the text and has no result.
class VariationCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    VariationCommand();
};

class ParenthesisCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    ParenthesisCommand();
};

class ReadabilityCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    ReadabilityCommand();
};

class RegexCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    RegexCommand();
};

class FrequentWordCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    FrequentWordCommand();
};

class PhraseCommand : public ProofCommandImpl<NormalCommandRunner> {
public:
    PhraseCommand();
};

}  // namespace zmprf
