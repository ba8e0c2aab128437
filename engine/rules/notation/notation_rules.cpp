/*
 * Registers two rules by roster name, each with a factory that builds it from its roster row.
 */
#include "engine/rules/notation/notation_rules.h"

#include "engine/core/rule_roster.h"
#include "engine/rules/notation/name_change_func.h"
#include "engine/rules/notation/prefectures_name_func.h"

namespace zmprf {

namespace {

template <class Rule>
ProofFunctionImpl* createRule(const RosterEntry& entry) {
    // The new object is returned as a raw pointer, so releasing it is up to whoever called the
    // factory.
    return new Rule(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level);
}

}  // namespace

void registerNotationRules() {
    registerRosterRule("NameChangeFunc", &createRule<NameChangeFunc>);
    registerRosterRule("PrefecturesNameFunc", &createRule<PrefecturesNameFunc>);
}

}  // namespace zmprf
