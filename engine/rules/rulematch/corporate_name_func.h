// The rule "前株・後株": the corporate form written before or after a company name, matched from the rule
// dictionary "前株・後株ルール辞書". With the option "法人等略語" at 2 a candidate that holds the full form
// "株式会社" is offered in its three abbreviated forms instead.
#pragma once

#include "engine/rules/rulematch/rule_match_func.h"

namespace zmprf {

class CorporateNameFunc : public RuleMatchFunc {
public:
    CorporateNameFunc();
    explicit CorporateNameFunc(const RosterEntry& entry);

    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }
    // The first "株式会社" of the word replaced by "（株）", "(株)" and "㈱", in that order, when the
    // abbreviation option is 2; otherwise the word itself.
    void addCandidate(const std::u16string& word, ProofElementImpl& finding) override;

    bool abbreviates() const { return abbreviate_; }

protected:
    void configureOptions(const OptionMap& options) override;

private:
    bool abbreviate_ = false;
};

}  // namespace zmprf
