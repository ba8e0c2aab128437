// "べき止め不可" (option "べき止め"): a sentence that ends in the attributive べき with nothing but punctuation
// after it. The candidates complete it with だ, です, べし, or か and ですか before a question mark, in the order
// of the sentence style chosen for the style rule ("文体の統一" 1: polite first).
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class BekiDomeFunc : public ProofFunctionImpl {
public:
    BekiDomeFunc();
    explicit BekiDomeFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    uint32_t styleOption() const { return styleOption_; }

private:
    void reportBekiEnding(EventManager& events, const PhraseIterator& phrase);

    uint32_t styleOption_ = 0;
};

}  // namespace zmprf
