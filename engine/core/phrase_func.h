// The rule function of the phrase-sequence command and the command's result: a snapshot of every phrase of
// the text, in order.
#pragma once

#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/text/analysis_result.h"

namespace zmprf {

class PhraseSequenceResult : public Resultable, public PhraseInfoSequenceImpl {};

class PhraseFunc : public ProofFunctionImpl {
public:
    // Fills the given sequence (not owned).
    explicit PhraseFunc(PhraseInfoSequenceImpl& sequence);
    // Enabled whatever the options say; the sequence starts empty.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Appends every phrase from the iterator to the end of the sentence, leaving the iterator there.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

private:
    PhraseInfoSequenceImpl& sequence_;
};

}  // namespace zmprf
