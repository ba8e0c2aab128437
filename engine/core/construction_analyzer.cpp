#include "engine/core/construction_analyzer.h"

namespace zmprf {

namespace {
SequenceGeneratorCreator& currentCreator() {
    static SequenceGeneratorCreator creator = nullptr;
    return creator;
}
}  // namespace

void setSequenceGeneratorCreator(SequenceGeneratorCreator creator) { currentCreator() = creator; }
SequenceGeneratorCreator sequenceGeneratorCreator() { return currentCreator(); }

ConstructionAnalyzer::~ConstructionAnalyzer() {
    try {
        terminate();
    } catch (...) {
    }
}

void ConstructionAnalyzer::configure(ProofCommand& owner, const OptionMap& options, bool analyse) {
    splitter_.setRules(textOptionOr(options, u"文区切りルールファイル"));
    if (!analyse) return;
    if (!generator_) {
        SequenceGeneratorCreator creator = currentCreator();
        if (creator == nullptr) {
            throw Exception("zmprf::ConstructionAnalyzer::configure", 0, u"形態素・文節列の生成器がない");
        }
        generator_ = counted_ptr<SequenceGenerator>(creator());
    }
    generator_->initialize(owner, options);
}

void ConstructionAnalyzer::analyze(const std::u16string& paragraph, uint32_t mode) {
    splitter_.split(paragraph);
    splitter_.createConstructions(constructions_);
    if (mode == 1) return;
    if (!generator_) throw Exception("zmprf::ConstructionAnalyzer::analyze", 0, u"形態素・文節列の生成器がない");
    generator_->analyze(constructions_);
}

void ConstructionAnalyzer::terminate() {
    if (generator_) generator_->terminate();
}

}  // namespace zmprf
