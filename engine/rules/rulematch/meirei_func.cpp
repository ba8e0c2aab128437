#include "engine/rules/rulematch/meirei_func.h"

namespace zmprf {

MeireiFunc::MeireiFunc() : MeireiFunc(rosterEntry("MeireiFunc")) {}

MeireiFunc::MeireiFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

}  // namespace zmprf
