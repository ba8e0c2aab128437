// The punctuation rule: a full stop or comma at the start of a sentence, and runs of punctuation marks inside
// a phrase (。、 or ，．), apart from a run of one mark repeated (。。。。). No candidates.
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/proof_function.h"

namespace zmprf {

class KutoutenFunc : public ProofFunctionImpl {
public:
    KutoutenFunc();
    explicit KutoutenFunc(const RosterEntry& entry);

    // Enabled when the integer option "句読点" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // True when something was reported; never moves the phrase iterator.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

private:
    // Moves b to the first punctuation morpheme at or after it in its phrase and e to the last of its run.
    static bool findPunctuationRun(MorphemeIterator& b, MorphemeIterator& e);
    bool checkPunctuationRuns(EventManager& events, MorphemeIterator w);
    void reportPunctuation(EventManager& events, const MorphemeIterator& b, const MorphemeIterator& e);
};

}  // namespace zmprf
