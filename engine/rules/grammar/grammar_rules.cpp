/*
 * Ties six grammar rules to their roster names by registering a factory function for each, so that
 * the roster can create them.
 */
#include "engine/rules/grammar/grammar_rules.h"

#include "engine/core/rule_roster.h"
#include "engine/rules/grammar/gairaigo_func.h"
#include "engine/rules/grammar/jukugo_func.h"
#include "engine/rules/grammar/kanadukai_func.h"
#include "engine/rules/grammar/nijyu_keigo_func.h"
#include "engine/rules/grammar/ranuki_func.h"
#include "engine/rules/grammar/saire_func.h"

namespace zmprf {

namespace {

// Each rule carries the identity of its roster row itself.
template <class Rule>
ProofFunctionImpl* createRule(const RosterEntry&) {
    // The row is not used, and the new object is handed over as a bare pointer for the receiver to
    // own.
    return new Rule;
}

}  // namespace

void registerGrammarRules() {
    // Each name must be spelt exactly as in the roster; GairaigoFunc, for one, looks up its own
    // row by the same string.
    registerRosterRule("JukugoFunc", &createRule<JukugoFunc>);
    registerRosterRule("GairaigoFunc", &createRule<GairaigoFunc>);
    registerRosterRule("KanadukaiFunc", &createRule<KanadukaiFunc>);
    registerRosterRule("RanukiFunc", &createRule<RanukiFunc>);
    registerRosterRule("SaireFunc", &createRule<SaireFunc>);
    registerRosterRule("NijyuKeigoFunc", &createRule<NijyuKeigoFunc>);
}

}  // namespace zmprf
