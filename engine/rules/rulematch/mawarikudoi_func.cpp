/*
 * Hands the roster entry's values to RuleMatchFunc and overrides nothing there but the dictionary
 * name.
 */
#include "engine/rules/rulematch/mawarikudoi_func.h"

namespace zmprf {

MawarikudoiFunc::MawarikudoiFunc() : MawarikudoiFunc(rosterEntry("MawarikudoiFunc")) {}

MawarikudoiFunc::MawarikudoiFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

}  // namespace zmprf
