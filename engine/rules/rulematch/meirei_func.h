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
    // a five-step サ行 verb (押+してはいけません, 返+すこと) takes the verb's stem into the finding, and the
    // candidate is built from the verb's own row: 押さないでください, 返してください, 押すことをお勧めします. A
    // prohibition that starts at the て or で of another verb's te-form (教え+てはいけません, 読ん+ではいけない)
    // takes the verb in, and its candidate begins with the verb's irrealis form: 教えないでください.
    void addCandidate(const std::u16string& word, ProofElementImpl& finding) override;
    // Leaves out a te-form prohibition without a verb before it (the obligation 〜なくてはいけない) or after a topic
    // (これらのオプションは引き数をとってはならない: a rule about the options), and a sentence ending in こと that
    // states what something is (大切なのは毎日練習すること。, AとはBを変更すること。).
    bool keepsFinding(const ProofElementImpl& finding) override;

private:
    bool teFormTakenIn(const ProofElementImpl& finding) const;

    const Construction* sentence_ = nullptr;  // the sentence being checked, during checkSentence only
    const ProofElementImpl* widened_ = nullptr;  // the finding that took in a verb, while it is built
    TextRange widenedRange_;                      // its range after the verb was taken in
    std::u16string stem_;                         // the verb's stem, or its irrealis form after a te-form
    bool teForm_ = false;                         // the verb was taken in before a te-form's て or で
};

}  // namespace zmprf
