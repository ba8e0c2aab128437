// "同一助詞の連続": a run of consecutive phrases ending in the same particle (の, が or は three times, で or を
// twice). The caller's phrase walk resumes after the run.
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class RepeatJosiFunc : public ProofFunctionImpl {
public:
    RepeatJosiFunc();
    explicit RepeatJosiFunc(const RosterEntry& entry);

    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // Run kinds: 1 の, 2 は, 3 が, 4 で, 5 を.
    // Whether the phrase continues a run of `kind` (0: starts one and sets kind); `uncounted` tells whether it
    // continues without adding to the run's length.
    static bool continuesRun(const PhraseIterator& phrase, uint32_t& kind, bool& uncounted);
};

}  // namespace zmprf
