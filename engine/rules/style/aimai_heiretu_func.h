// "あいまいな並列関係": a chain of noun phrases joined both by coordination (および, と) and by choice (または,
// か), such as りんごおよびみかんまたはバナナ. The caller's phrase walk resumes where the chain ended.
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/text/iterator.h"

namespace zmprf {

class AimaiHeiretuFunc : public ProofFunctionImpl {
public:
    AimaiHeiretuFunc();
    explicit AimaiHeiretuFunc(const RosterEntry& entry);

    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // The class bits of a phrase: 0x01 coordination, 0x02 choice, 0x10 a joining word, 0x20 a joining
    // particle at the end, 0x40 an attributive end, 0x80 / 0x100 a nominal phrase ending in a noun or not.
    static uint32_t phraseClass(const PhraseIterator& p);
};

}  // namespace zmprf
