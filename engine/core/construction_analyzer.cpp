/*
 * Splits a paragraph into sentence constructions and, for analysing runs, has a sequence generator
 * fill them in place. Either configure method must precede analyze, as it sets the split rules and
 * may create the generator, which later runs reuse.
 */
#include "engine/core/construction_analyzer.h"

#include "engine/core/proof_command.h"

namespace zmprf {

ConstructionAnalyzer::~ConstructionAnalyzer() {
    // An exception escaping a destructor would end the process, so one from giving the engine back
    // is swallowed.
    try {
        terminate();
    } catch (...) {}
}

void ConstructionAnalyzer::configure(ProofCommand& owner, const OptionMap& options, bool analyse) {
    splitter_.setRules(textOptionOr(options, u"文区切りルールファイル"));
    if (!analyse) return;
    if (!generator_) {
        const EngineServices* services = owner.services();
        if (services == nullptr || !services->createSequenceGenerator) {
            throw Exception("zmprf::ConstructionAnalyzer::configure", 0, u"形態素・文節列の生成器がない");
        }
        generator_ = counted_ptr<SequenceGenerator>(services->createSequenceGenerator());
    }
    generator_->initialize(owner, options);
}

bool ConstructionAnalyzer::configureOwn(ProofCommand& owner, const OptionMap& options) {
    splitter_.setRules(textOptionOr(options, u"文区切りルールファイル"));
    const EngineServices* services = owner.services();
    // Reports failure by returning false where configure throws; the split rules are already
    // replaced by then.
    if (services == nullptr || !services->createSequenceGenerator) return false;
    if (!generator_) generator_ = counted_ptr<SequenceGenerator>(services->createSequenceGenerator());
    return generator_->initializeOwn(owner, options);
}

void ConstructionAnalyzer::analyze(const std::u16string& paragraph, uint32_t mode) {
    splitter_.split(paragraph);
    splitter_.createConstructions(constructions_);
    // Mode 1 needs no generator, so it works after configure with analyse false.
    if (mode == 1) return;
    if (!generator_) throw Exception("zmprf::ConstructionAnalyzer::analyze", 0, u"形態素・文節列の生成器がない");
    generator_->analyze(constructions_);
}

void ConstructionAnalyzer::terminate() {
    if (generator_) generator_->terminate();
}

}  // namespace zmprf
