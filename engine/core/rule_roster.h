// The rule roster of the normal proofreading command: every rule function in the fixed order in which the
// suite hands it each sentence, with the identity each rule has. Rule functions join the roster by
// registering a creator under their class name; the command builds its suite from the creators registered
// when it is constructed, in roster order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/proof_function.h"
#include "engine/core/rule_catalog.h"

namespace zmprf {

struct RosterEntry {
    // Position in the suite, 1 to 71; the two members of the kanji rule set share row 23.
    uint32_t row;
    const char* className;
    uint16_t functionId;
    const char16_t* displayName;
    // 1 when the rule needs morphological analysis.
    uint32_t needsMorphAnalysis;
    CheckRuleID level;
};

// The 72 rules of the 71 rows, in roster order.
std::span<const RosterEntry> buntaiRoster();
// The entry of a class name, or null.
const RosterEntry* findRosterEntry(std::string_view className);
// The entry of a class name the roster holds; std::out_of_range for any other name.
const RosterEntry& rosterEntry(std::string_view className);

// The creator of a rule class made from its roster entry.
template <class Rule>
ProofFunctionImpl* makeRosterRule(const RosterEntry& entry) {
    return new Rule(entry);
}
// Adds (or replaces) the creator of a roster class; false for a name the roster does not hold.
bool addRosterRule(RuleCatalog& catalog, std::string_view className, RosterRuleCreator creator);

// Adds the catalogue's rules to the suite in roster order; row 23 goes in as one rule set of its members.
void buildRoster(ProofFunction& suite, const RuleCatalog& catalog);

}  // namespace zmprf
