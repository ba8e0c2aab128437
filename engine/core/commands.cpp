#include "engine/core/commands.h"

#include "engine/core/command_manager.h"
#include "engine/core/rule_roster.h"
#include "engine/core/variation_func.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

// ---- NormalCommandRunner ----

NormalCommandRunner::NormalCommandRunner()
    : paragraphs_(new LogicalParagraphManager), analyzer_(new ConstructionAnalyzer) {}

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

void NormalCommandRunner::processParagraph(const std::u16string& paragraph, EventManager& events) {
    analyzer_->analyze(paragraph, analysisMode_);
    for (auto& sentence : analyzer_->constructions()) {
        owner->checkConstruction(sentence.get(), events);
        if (events.checkCancel()) break;
    }
}

void NormalCommandRunner::reset() {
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
