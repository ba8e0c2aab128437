#include "engine/core/analysis/sequence_binding.h"

namespace zmprf {

namespace {
SequenceGenerator* createEngineSequenceGenerator() { return new EngineSequenceGenerator; }
}  // namespace

void EngineSequenceGenerator::initialize(ProofCommand& command, const OptionMap& options) {
    morphemes_.initialize(command, options);
    phrases_.setOptions(options);
}

void EngineSequenceGenerator::analyze(std::vector<counted_ptr<Construction>>& sentences) {
    morphemes_.analyze(sentences);
    phrases_.analyze(sentences);
}

void installSequenceGenerators() { setSequenceGeneratorCreator(createEngineSequenceGenerator); }

}  // namespace zmprf
