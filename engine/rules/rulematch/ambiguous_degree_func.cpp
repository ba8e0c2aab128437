/*
 * Hands the roster row's id, name, analysis flag and level to RuleMatchFunc, whose sentence check
 * it inherits.
 */
#include "engine/rules/rulematch/ambiguous_degree_func.h"

namespace zmprf {

AmbiguousDegreeFunc::AmbiguousDegreeFunc() : AmbiguousDegreeFunc(rosterEntry("AmbiguousDegreeFunc")) {}

AmbiguousDegreeFunc::AmbiguousDegreeFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

}  // namespace zmprf
