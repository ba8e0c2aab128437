// The rule "あいまいな文末表現": vague sentence endings (〜と思われる, 〜かもしれない, 〜ではないだろうか), matched
// from the rule dictionary "あいまいな文末表現ルール辞書".
#pragma once

#include "engine/rules/rulematch/rule_match_func.h"

namespace zmprf {

class AmbiguousSentenceEndFunc : public RuleMatchFunc {
public:
    AmbiguousSentenceEndFunc();
    explicit AmbiguousSentenceEndFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }
};

}  // namespace zmprf
