#include "engine/core/commands.h"

#include "engine/core/command_manager.h"
#include "engine/core/rule_roster.h"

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

void BuntaiCommand::release() {
    ProofCommandImpl::release();
    spellChecker_->release();
    learning_->release();
}

// ---- the other commands ----

VariationCommand::VariationCommand() : InactiveCommand(kVariationCommandName) { install(); }
ParenthesisCommand::ParenthesisCommand() : InactiveCommand(kParenthesisCommandName) { install(); }
ReadabilityCommand::ReadabilityCommand() : InactiveCommand(kReadabilityCommandName) { install(); }
RegexCommand::RegexCommand() : InactiveCommand(kRegexCommandName) { install(); }
FrequentWordCommand::FrequentWordCommand() : InactiveCommand(kFrequentWordCommandName) { install(); }
PhraseCommand::PhraseCommand() : ProofCommandImpl(kPhraseCommandName) { install(); }

}  // namespace zmprf
