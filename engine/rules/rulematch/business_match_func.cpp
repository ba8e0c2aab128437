/*
 * Fills RuleMatchFunc from a roster entry, which the default constructor looks up by the class's
 * name.
 */
#include "engine/rules/rulematch/business_match_func.h"

namespace zmprf {

BusinessMatchFunc::BusinessMatchFunc() : BusinessMatchFunc(rosterEntry("BusinessMatchFunc")) {}

BusinessMatchFunc::BusinessMatchFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

}  // namespace zmprf
