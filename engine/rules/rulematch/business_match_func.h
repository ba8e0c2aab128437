// The rule "ビジネス文": expressions that business writing overuses or gets wrong (させていただく heaped up, stiff or
// inflated honorifics), matched from the rule dictionary "ビジネス文ルール辞書".
#pragma once

#include "engine/rules/rulematch/rule_match_func.h"

namespace zmprf {

class BusinessMatchFunc : public RuleMatchFunc {
public:
    BusinessMatchFunc();
    explicit BusinessMatchFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }
};

}  // namespace zmprf
