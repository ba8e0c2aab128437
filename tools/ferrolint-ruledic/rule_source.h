// The text source of a rule dictionary (data/rule-dictionaries/*.tsv): one rule per line, read into the
// rules the rule dictionary's update interface takes. The format is described in data/README.md.
#pragma once

#include <string>
#include <vector>

#include "engine/ruledic/rule_dic.h"

namespace ferrolint::ruledic {

struct SourceRule {
    int line = 0;
    zmprf::RRuleData rule;
};

// Parses the source text; a malformed line raises std::runtime_error naming the line.
std::vector<SourceRule> parseRuleSource(const std::string& text, const std::string& name);

// Builds a rule dictionary at `path` from the rules (a new file, written atomically).
void compileRuleDictionary(const std::u16string& path, const std::string& title, const std::vector<SourceRule>& rules);

}  // namespace ferrolint::ruledic
