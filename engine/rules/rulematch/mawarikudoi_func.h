// The rule "回りくどい表現": roundabout expressions with a shorter equivalent (することができる → できる, …という形で),
// matched from the rule dictionary "回りくどい表現ルール辞書".
#pragma once

#include "engine/rules/rulematch/rule_match_func.h"

namespace zmprf {

class MawarikudoiFunc : public RuleMatchFunc {
public:
    MawarikudoiFunc();
    explicit MawarikudoiFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }
};

}  // namespace zmprf
