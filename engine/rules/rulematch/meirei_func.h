// The rule "命令的表現": commanding expressions that read as orders to the reader (〜すること。, 〜せよ, 〜しなさい),
// matched from the rule dictionary "命令的表現ルール辞書".
#pragma once

#include <string>

#include "engine/rules/rulematch/rule_match_func.h"
#include "engine/text/text_range.h"

namespace zmprf {

class MeireiFunc : public RuleMatchFunc {
public:
    MeireiFunc();
    explicit MeireiFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }

    // Keeps the sentence so that a candidate can read the verb a match starts inside.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    // The rows are written for する (してはいけません → しないでください). A match that starts at the ending of
    // a five-step サ行 verb (押+してはいけません) takes the verb's stem into the finding, and the candidate is
    // built from the verb's own row: 押さないでください, 押してください, 押すことをお勧めします.
    void addCandidate(const std::u16string& word, ProofElementImpl& finding) override;

private:
    const Construction* sentence_ = nullptr;  // the sentence being checked, during checkSentence only
    const ProofElementImpl* widened_ = nullptr;  // the finding that took in a verb stem, while it is built
    TextRange widenedRange_;                      // its range after the stem was taken in
    std::u16string stem_;                         // that stem
};

}  // namespace zmprf
