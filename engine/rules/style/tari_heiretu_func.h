// "たりの脱落" (option "たりの並列誤り"): a phrase ending in the parallel たり that no later たり of the sentence
// answers and that no する, できる, いたす or なさる after it completes. After a たり phrase past the first
// filters the caller's walk skips the rest of the sentence.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class TariHeiretuFunc : public ProofFunctionImpl {
public:
    TariHeiretuFunc();
    explicit TariHeiretuFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

private:
    void reportLoneTari(EventManager& events, const PhraseIterator& phrase);
};

}  // namespace zmprf
