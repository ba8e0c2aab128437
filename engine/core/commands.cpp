#include "engine/core/commands.h"

#include "engine/core/command_manager.h"

namespace zmprf {

NormalCommandRunner::NormalCommandRunner() : paragraphs_(new LogicalParagraphManager) {}

counted_ptr<EventListener> NormalCommandRunner::createProgressListener(const StatusCallBacks& callbacks,
                                                                       int32_t scale) {
    return counted_ptr<EventListener>(new ProgressListener<ParagraphManager>(callbacks, paragraphs_, scale));
}

void NormalCommandRunner::prepare(const OptionMap& options) {
    paragraphs_->setOptions(options);
    splitter_.setRules(textOptionOr(options, u"文区切りルールファイル"));
    // Morphological analysis joins the runner with the analyser; until then sentences carry text only.
    analysisMode_ = 1;
}

uint32_t NormalCommandRunner::run(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                                  const OptionMap& options, EventManager& events) {
    int limit = owner->getAnalysisTextLength(options);
    paragraphs_->setText(text, static_cast<uint32_t>(limit));
    paragraphs_->setSeparators(separators, separatorCount);
    std::u16string paragraph;
    for (;;) {
        bool atSeparator = false;
        int answer = paragraphs_->nextParagraph(paragraph, atSeparator);
        uint8_t endKind = atSeparator ? 1 : 0;
        if (answer == 1) return RunCompleted;
        if (answer != 0) return RunFailed;
        events.progress();
        owner->processParagraph(paragraph, events);
        events.flush(endKind);
        if (events.checkCancel()) return RunCancelled;
        if (owner->isStopRequested()) return RunStopped;
    }
}

void NormalCommandRunner::processParagraph(const std::u16string& paragraph, EventManager& events) {
    splitter_.split(paragraph);
    splitter_.createConstructions(constructions_);
    for (auto& sentence : constructions_) {
        owner->checkConstruction(sentence.get(), events);
        if (events.checkCancel()) break;
    }
}

void NormalCommandRunner::reset() { analysisMode_ = 0; }

BuntaiCommand::BuntaiCommand() : ProofCommandImpl(kBuntaiCommandName) { install(new ProofFunctionSuite); }

VariationCommand::VariationCommand() : ProofCommandImpl(kVariationCommandName) { install(new InactiveFunction); }

ParenthesisCommand::ParenthesisCommand() : ProofCommandImpl(kParenthesisCommandName) {
    install(new InactiveFunction);
}

ReadabilityCommand::ReadabilityCommand() : ProofCommandImpl(kReadabilityCommandName) {
    install(new InactiveFunction);
}

RegexCommand::RegexCommand() : ProofCommandImpl(kRegexCommandName) { install(new InactiveFunction); }

FrequentWordCommand::FrequentWordCommand() : ProofCommandImpl(kFrequentWordCommandName) {
    install(new InactiveFunction);
}

PhraseCommand::PhraseCommand() : ProofCommandImpl(kPhraseCommandName) { install(new InactiveFunction); }

}  // namespace zmprf
