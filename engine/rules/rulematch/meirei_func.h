// The rule "命令的表現": commanding expressions that read as orders to the reader (〜すること。, 〜せよ, 〜しなさい),
// matched from the rule dictionary "命令的表現ルール辞書".
#pragma once

#include "engine/rules/rulematch/rule_match_func.h"

namespace zmprf {

class MeireiFunc : public RuleMatchFunc {
public:
    MeireiFunc();
    explicit MeireiFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }
};

}  // namespace zmprf
