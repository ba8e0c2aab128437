// The rule "あいまいな程度・時期表現": vague words of degree and time (かなり, 少し, 近日中に, 早めに), matched from
// the rule dictionary "あいまいな程度・時期表現ルール辞書".
#pragma once

#include "engine/rules/rulematch/rule_match_func.h"

namespace zmprf {

class AmbiguousDegreeFunc : public RuleMatchFunc {
public:
    AmbiguousDegreeFunc();
    explicit AmbiguousDegreeFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }
};

}  // namespace zmprf
