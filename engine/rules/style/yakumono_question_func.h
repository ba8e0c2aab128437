// Space after question and exclamation marks "約物（疑問符・感嘆符）": marks inside a sentence are followed by a space,
// except before a closing bracket, where no space may stand, and before a quotative particle of the analysis
// (本当？と聞いた, 何？って, 嘘！なんて), which quotes what the marks end.
#pragma once

#include <cstdint>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class YakumonoQuestionFunc : public ProofFunctionImpl {
public:
    YakumonoQuestionFunc();
    explicit YakumonoQuestionFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    // Keeps the sentence so that the character check can read its morphemes.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    std::uint32_t mode_ = 0;
    const Construction* sentence_ = nullptr;  // the sentence being checked, during checkSentence only
};

}  // namespace zmprf
