// The core's sequence-generator seam over the morphological engine's morpheme and phrase generators.
#pragma once

#include "engine/core/construction_analyzer.h"
#include "engine/dicengine/sequence_generator.h"

namespace zmprf {

class EngineSequenceGenerator : public SequenceGenerator {
public:
    void initialize(ProofCommand& command, const OptionMap& options) override;
    void analyze(std::vector<counted_ptr<Construction>>& sentences) override;
    void terminate() override { morphemes_.terminate(); }

private:
    MorphemeSequenceGenerator morphemes_;
    PhraseSequenceGenerator phrases_;
};

// Makes the core's runners analyse with these generators.
void installSequenceGenerators();

}  // namespace zmprf
