#include "engine/core/commands.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/command_manager.h"
#include "engine/core/rule_roster.h"
#include "engine/core/variation_func.h"
#include "engine/foundation/char_class.h"
#include "platform/large_page_heap.h"

namespace zmprf {

// ---- NormalCommandRunner ----

// The analysis ahead: threads (lanes) walk the text's paragraphs as the runner will (each its own paragraph
// manager over a copy of the text, set up alike) and analyse, with an analyzer and a morphological engine of
// their own, every lanes-th paragraph of those the runner analyses, lane k those numbered k, k + lanes, ...; the
// runner takes the sentences in order, lane by lane. At most kAheadMaxQueued paragraphs wait in a lane, so that
// a long text is not held analysed all at once.
class NormalCommandRunner::Ahead {
    // What a lane's heap holds at most, measured: about 0.4 MiB and 48 bytes per unit of text, up to 4 MiB (the
    // queue bounds it). Below 1 MiB the heap stays in small pages (a large one would be mostly unused).
    static constexpr std::size_t kLaneHeapBase = std::size_t{400} << 10;
    static constexpr std::size_t kLaneHeapPerUnit = 48;
    static constexpr std::size_t kLaneHeapLeast = std::size_t{1} << 20;
    static constexpr std::size_t kLaneHeapMost = std::size_t{4} << 20;

public:
    struct Analysed {
        std::u16string paragraph;
        std::vector<counted_ptr<Construction>> sentences;
        std::exception_ptr error;
    };

    // Configures the analyzer on the calling thread (it borrows from the command); false when its generators
    // cannot have an engine of their own, and then no thread is started.
    bool start(ProofCommand& owner, const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
               const OptionMap& options, int limit, std::size_t lane, std::size_t lanes) {
        if (!analyzer_.configureOwn(owner, options)) return false;
        lane_ = lane;
        lanes_ = lanes;
        text_ = text;
        separators_.assign(separators, separators + separatorCount);
        options_ = options;
        limit_ = limit;
        thread_ = std::thread([this] { walk(); });
        return true;
    }

    ~Ahead() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_one();
        if (thread_.joinable()) thread_.join();
        queue_.clear();
        graveyard_.clear();
        try {
            analyzer_.terminate();
        } catch (...) {}
    }

    // The next paragraph's sentences, waiting while the thread analyses it; false when the thread ended without
    // one more (the text's end or a failure of the paragraph split).
    bool take(Analysed& analysed) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty() || ended_; });
        if (queue_.empty()) return false;
        analysed = std::move(queue_.front());
        queue_.pop_front();
        if (queue_.size() + 1 == kAheadMaxQueued) room_.notify_one();
        return true;
    }

    // Hands sentences this lane made, and the runner is done with, back to be destroyed on the lane's thread
    // (their memory goes back where it came from, and the runner's thread is spared the work).
    void bury(std::vector<counted_ptr<Construction>>&& sentences) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ended_) return;  // destroyed by the caller as it goes out of scope
        graveyard_.push_back(std::move(sentences));
    }

private:
    void walk() {
        // A lane builds megabytes of small objects on a long text: from large pages, their faults are few.
        const std::size_t heapBytes = kLaneHeapBase + kLaneHeapPerUnit * text_.size();
        if (heapBytes >= kLaneHeapLeast) {
            ferro::platform::useLargePagesForThreadHeap(std::min(heapBytes, kLaneHeapMost));
        }
        try {
            // A copy that cannot be opened ends the lane before its first paragraph: the runner then analyses
            // every paragraph in line, as it would have without the lanes.
            analyzer_.openOwn();
            LogicalParagraphManager paragraphs;
            paragraphs.setOptions(options_);
            paragraphs.setText(text_, static_cast<uint32_t>(limit_));
            paragraphs.setSeparators(separators_.data(), static_cast<uint32_t>(separators_.size()));
            for (std::size_t number = 0;;) {
                Analysed analysed;
                bool atSeparator = false;
                if (paragraphs.nextParagraph(analysed.paragraph, atSeparator) != ParagraphManager::kDelivered) break;
                if (analysed.paragraph.empty()) continue;  // the runner is not asked for an empty paragraph
                if (number++ % lanes_ != lane_) continue;
                std::vector<std::vector<counted_ptr<Construction>>> done;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    done.swap(graveyard_);
                }
                done.clear();
                try {
                    analyzer_.analyze(analysed.paragraph, 2);
                    analysed.sentences.swap(analyzer_.constructions());
                } catch (...) {
                    analysed.error = std::current_exception();
                }
                const bool failed = analysed.error != nullptr;
                std::unique_lock<std::mutex> lock(mutex_);
                room_.wait(lock, [this] { return queue_.size() < kAheadMaxQueued || stop_; });
                if (stop_) break;
                queue_.push_back(std::move(analysed));
                ready_.notify_one();
                if (failed) break;
            }
        } catch (...) {
            // The copy could not be opened or the split failed here (the runner's own split meets the same):
            // the paragraphs left are analysed as the runner reaches them.
        }
        std::vector<std::vector<counted_ptr<Construction>>> done;
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        done.swap(graveyard_);  // destroyed after the lock is let go
        ready_.notify_one();
    }

    ConstructionAnalyzer analyzer_;
    std::size_t lane_ = 0;
    std::size_t lanes_ = 1;
    std::u16string text_;
    std::vector<uint32_t> separators_;
    OptionMap options_;
    int limit_ = -1;
    std::mutex mutex_;
    std::condition_variable ready_;  // a paragraph was queued, or the thread ended
    std::condition_variable room_;   // the queue has room again, or the thread must stop
    std::deque<Analysed> queue_;
    std::vector<std::vector<counted_ptr<Construction>>> graveyard_;  // taken sentences to destroy
    bool stop_ = false;
    bool ended_ = false;
    std::thread thread_;
};

NormalCommandRunner::NormalCommandRunner()
    : paragraphs_(new LogicalParagraphManager), analyzer_(new ConstructionAnalyzer) {}

NormalCommandRunner::~NormalCommandRunner() = default;

counted_ptr<EventListener> NormalCommandRunner::createProgressListener(const StatusCallBacks& callbacks,
                                                                       int32_t scale) {
    return counted_ptr<EventListener>(new ProgressListener<ParagraphManager>(callbacks, paragraphs_, scale));
}

void NormalCommandRunner::prepare(const OptionMap& options) {
    paragraphs_->setOptions(options);
    const bool analyse = owner->needsMorphAnalysis() > 0;
    analyzer_->configure(*owner, options, analyse);
    analysisMode_ = analyse ? 2 : 1;
}

uint32_t NormalCommandRunner::run(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                                  const OptionMap& options, EventManager& events) {
    const int limit = owner->getAnalysisTextLength(options);
    paragraphs_->setText(text, static_cast<uint32_t>(limit));
    paragraphs_->setSeparators(separators, separatorCount);
    startAhead(text, separators, separatorCount, options, limit);  // ends with reset, as the analyzer's engine
    std::u16string paragraph;
    for (;;) {
        bool atSeparator = false;
        const int answer = paragraphs_->nextParagraph(paragraph, atSeparator);
        if (answer == ParagraphManager::kExhausted) return RunCompleted;
        if (answer != ParagraphManager::kDelivered) return RunFailed;
        events.progress();
        owner->processParagraph(paragraph, events);
        events.flush(atSeparator ? 1 : 0);
        if (events.checkCancel()) return RunCancelled;
        if (owner->isStopRequested()) return RunStopped;
    }
}

void NormalCommandRunner::startAhead(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                                     const OptionMap& options, int limit) {
    stopAhead();
    lanesOfLastRun_ = 0;
    if (!analyseAhead || analysisMode_ != 2 || !owner->isEnabled() || text.size() < kAheadMinUnits) return;
    // Two lanes where the machine has the cores for them beside the rules and the spelling check: the analysis
    // of a paragraph takes about as long as its rules, and longer when both run at once.
    const std::size_t lanes = std::thread::hardware_concurrency() >= 4 ? 2 : 1;
    std::vector<std::unique_ptr<Ahead>> started;
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        auto ahead = std::make_unique<Ahead>();
        try {
            if (!ahead->start(*owner, text, separators, separatorCount, options, limit, lane, lanes)) return;
        } catch (...) {
            // No thread or no second engine to be had (the command's own opened): the paragraphs are analysed
            // as the runner reaches them.
            return;
        }
        started.push_back(std::move(ahead));
    }
    ahead_ = std::move(started);
    nextLane_ = 0;
    lanesOfLastRun_ = ahead_.size();
}

void NormalCommandRunner::stopAhead() {
    taken_.clear();  // before the engines that made them go
    ahead_.clear();
}

void NormalCommandRunner::processParagraph(const std::u16string& paragraph, EventManager& events) {
    std::vector<counted_ptr<Construction>>* sentences = nullptr;
    if (!ahead_.empty()) {
        Ahead::Analysed analysed;
        const std::size_t laneNumber = nextLane_;
        Ahead& lane = *ahead_[laneNumber];
        nextLane_ = (nextLane_ + 1) % ahead_.size();
        if (lane.take(analysed) && analysed.paragraph == paragraph) {
            if (analysed.error) {
                stopAhead();
                std::rethrow_exception(analysed.error);
            }
            // Kept until the next paragraph's, as the analyzer keeps its own; then given back to their lane.
            if (!taken_.empty()) ahead_[takenLane_]->bury(std::move(taken_));
            taken_ = std::move(analysed.sentences);
            takenLane_ = laneNumber;
            sentences = &taken_;
        } else {
            stopAhead();  // not the paragraph analysed ahead: this one and the rest as the runner reaches them
            lanesOfLastRun_ = 0;
        }
    }
    if (sentences == nullptr) {
        analyzer_->analyze(paragraph, analysisMode_);
        sentences = &analyzer_->constructions();
    }
    for (auto& sentence : *sentences) {
        owner->checkConstruction(sentence.get(), events);
        if (events.checkCancel()) break;
    }
}

void NormalCommandRunner::reset() {
    stopAhead();
    analyzer_->terminate();
    analysisMode_ = 0;
}

// ---- BuntaiCommand ----

BuntaiCommand::BuntaiCommand()
    : ProofCommandImpl(kBuntaiCommandName),
      spellChecker_(new SpellCheckerImpl),
      findings_(new ProofElementManager),
      learning_(new LearningManager),
      result_(findings_.get()) {
    runner().analyseAhead = true;
    install();
}

BuntaiCommand::~BuntaiCommand() = default;

ProofFunction* BuntaiCommand::buildFunction() {
    auto* suite = new ProofFunctionSuite;
    try {
        static const RuleCatalog none;
        buildRoster(*suite, services() != nullptr ? services()->rules : none);
    } catch (...) {
        delete suite;
        throw;
    }
    return suite;
}

counted_ptr<EventListener> BuntaiCommand::createCollector() {
    auto* collector = new ProofElementCollector(findings_, learning_);
    collector->setParagraphManager(runner().getParagraphManager());
    return counted_ptr<EventListener>(collector);
}

void BuntaiCommand::configure(const OptionMap& options) {
    ProofCommandImpl::configure(options);
    spellChecker_->configure(*this, options);
    const uint32_t limit = integerOptionOr(options, u"文体コマンド指摘数上限");
    findings_->reset(limit == 0 ? kNoFindingLimit : limit);
    learning_->bind(*this);
}

void BuntaiCommand::processParagraph(const std::u16string& paragraph, EventManager& events) {
    ProofCommandImpl::processParagraph(paragraph, events);
    spellChecker_->check(paragraph, events);
}

void BuntaiCommand::beforeRun(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                              const OptionMap& options) {
    spellChecker_->checkAhead(text, separators, separatorCount, options, getAnalysisTextLength(options));
}

void BuntaiCommand::release() {
    ProofCommandImpl::release();
    spellChecker_->release();
    learning_->release();
}

// ---- the document commands ----

int analysedTextLength(const OptionMap& options, std::u16string_view name) {
    const uint32_t value = integerOptionOr(options, name);
    return value == 0 ? -1 : static_cast<int>(value);
}

VariationCommand::VariationCommand() : ProofCommandImpl(kVariationCommandName), detector_(new YureDetector) {
    install();
}

ProofFunction* VariationCommand::buildFunction() { return new VariationFunc(detector_.get()); }

counted_ptr<EventListener> VariationCommand::createCollector() {
    auto* collector = new VariationElementCollector(detector_);
    collector->setParagraphManager(runner().getParagraphManager());
    return counted_ptr<EventListener>(collector);
}

int VariationCommand::getAnalysisTextLength(const OptionMap& options) {
    return analysedTextLength(options, u"表記ゆれ（解析テキスト長）");
}

void VariationCommand::configure(const OptionMap& options) {
    ProofCommandImpl::configure(options);
    detector_->optionFlags = integerOptionOr(options, u"表記ゆれ（全角半角同一視）") & 0x3;
}

void VariationCommand::finish(EventManager& events) {
    ProofCommandImpl::finish(events);
    result_.build(*detector_);
    detector_->clear();
}

void VariationCommand::release() {
    ProofCommandImpl::release();
    detector_->clear();
}

ParenthesisCommand::ParenthesisCommand() : ProofCommandImpl(kParenthesisCommandName), detector_(new KakkoDetector) {
    install();
}

ProofFunction* ParenthesisCommand::buildFunction() { return new ParenthesisFunc; }

counted_ptr<EventListener> ParenthesisCommand::createCollector() {
    auto* collector = new ParenthesisElementCollector(detector_);
    collector->setParagraphManager(runner().getParagraphManager());
    return counted_ptr<EventListener>(collector);
}

int ParenthesisCommand::getAnalysisTextLength(const OptionMap& options) {
    return analysedTextLength(options, u"括弧（解析テキスト長）");
}

void ParenthesisCommand::configure(const OptionMap& options) {
    ProofCommandImpl::configure(options);
    detector_->checkPairs = integerOptionOr(options, u"括弧（対応）") != 0;
    detector_->maxDepth = integerOptionOr(options, u"括弧（深さ）");
    detector_->setHeadingMarkers(textOptionOr(options, u"括弧（見出し判定文字列）"));
}

void ParenthesisCommand::finish(EventManager& events) {
    ProofCommandImpl::finish(events);
    result_.build(*detector_);
    detector_->clear();
}

void ParenthesisCommand::release() {
    ProofCommandImpl::release();
    detector_->clear();
}

ReadabilityCommand::ReadabilityCommand() : ProofCommandImpl(kReadabilityCommandName) { install(); }

void ReadabilityCommand::processParagraph(const std::u16string& paragraph, EventManager& events) {
    if (!isEnabled() || paragraph.empty() || isBlankText(paragraph)) return;
    ++result_.paragraphs;
    NormalCommandRunner& walker = runner();
    walker.analyzer().analyze(paragraph, walker.analysisMode());
    for (auto& sentence : walker.analyzer().constructions()) {
        if (isBlankText(sentence->text())) continue;
        ++result_.sentences;
        checkConstruction(sentence.get(), events);
        if (events.checkCancel()) break;
    }
}

void ReadabilityCommand::finish(EventManager& events) {
    ProofCommandImpl::finish(events);
    result_.compute();
}

uint32_t RegexCommandRunner::run(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                                 const OptionMap& options, EventManager& events) {
    (void)separators, (void)separatorCount;
    std::u16string copy = text;
    const int limit = owner->getAnalysisTextLength(options);
    const auto n = static_cast<uint32_t>(limit);
    if (n < copy.size()) {
        uint32_t cut = n;
        if (cut > 0 && copy[cut - 1] >= 0xD800 && copy[cut - 1] <= 0xDBFF && copy[cut] >= 0xDC00 &&
            copy[cut] <= 0xDFFF) {
            --cut;
        }
        copy.resize(cut);
    }
    if (!rules_->nextRule()) return RunCompleted;
    for (;;) {
        owner->processParagraph(copy, events);
        events.progress();
        if (events.checkCancel()) return RunCancelled;
        if (owner->isStopRequested()) return RunStopped;
        if (!rules_->nextRule()) return RunCompleted;
    }
}

void RegexCommandRunner::processText(const std::u16string& text, EventManager& events) {
    SimpleConstruction sentence(&text);
    owner->checkConstruction(&sentence, events);
}

RegexCommand::RegexCommand()
    : ProofCommandImpl(kRegexCommandName), findings_(new ProofElementManager), result_(findings_.get()) {
    install();
}

counted_ptr<EventListener> RegexCommand::createCollector() {
    return counted_ptr<EventListener>(new SimpleProofElementCollector(findings_));
}

void RegexCommand::configure(const OptionMap& options) {
    ProofCommandImpl::configure(options);
    findings_->reset(kNoFindingLimit);
}

void RegexCommand::processParagraph(const std::u16string& text, EventManager& events) {
    if (!isEnabled() || text.empty()) return;
    runner().processText(text, events);
}

void RegexCommand::finish(EventManager& events) {
    ProofCommandImpl::finish(events);
    sortFindings(findings_->elements);
}

FrequentWordCommand::FrequentWordCommand()
    : ProofCommandImpl(kFrequentWordCommandName), detector_(new FrequentWordDetector) {
    install();
}

counted_ptr<EventListener> FrequentWordCommand::createCollector() {
    auto* collector = new FrequentWordElementCollector(detector_);
    collector->setParagraphManager(runner().getParagraphManager());
    return counted_ptr<EventListener>(collector);
}

int FrequentWordCommand::getAnalysisTextLength(const OptionMap& options) {
    return analysedTextLength(options, u"頻出語（解析テキスト長）");
}

void FrequentWordCommand::configure(const OptionMap& options) {
    ProofCommandImpl::configure(options);
    detector_->setWindow(integerOptionOr(options, u"頻出語（対象範囲）"));
    detector_->setSentenceNumber(0);
}

void FrequentWordCommand::checkConstruction(Construction* sentence, EventManager& events) {
    static const CharClassMask nonWord = CharClassMask::of(7, 8, 9, 10, 11, 12, 13, -7, -8, -9, -10, -11, -12, -13);
    if (makeCharClassMask(sentence->text()).isSubsetOf(nonWord)) return;
    detector_->nextSentence();
    ProofCommandImpl::checkConstruction(sentence, events);
}

void FrequentWordCommand::finish(EventManager& events) {
    ProofCommandImpl::finish(events);
    result_.build(*detector_);
    detector_->clear();
}

void FrequentWordCommand::release() {
    ProofCommandImpl::release();
    detector_->clear();
}

PhraseCommand::PhraseCommand() : ProofCommandImpl(kPhraseCommandName) { install(); }

}  // namespace zmprf
