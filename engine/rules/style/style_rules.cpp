#include "engine/rules/style/style_rules.h"

#include "engine/core/rule_roster.h"
#include "engine/rules/style/punct_char_func.h"
#include "engine/rules/style/style_func.h"

namespace zmprf {

namespace {

template <class Rule>
ProofFunctionImpl* createRule(const RosterEntry& entry) {
    return new Rule(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level);
}

}  // namespace

void registerStyleRules() {
    registerRosterRule("StyleFunc", &createRule<StyleFunc>);
    registerRosterRule("PunctCharFunc", &createRule<PunctCharFunc>);
}

namespace {

// Joins the roster when the library is loaded (the engine library links this area whole).
const bool kRegistered = (registerStyleRules(), true);

}  // namespace

}  // namespace zmprf
