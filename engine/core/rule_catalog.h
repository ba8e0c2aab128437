// The catalogue of rule functions that are linked in: a maker per roster class name. Kept apart from the
// roster so that the services the core is built with need no rule types.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace zmprf {

struct RosterEntry;
class ProofFunctionImpl;

// Makes the rule of a roster entry; the entry carries the identity the rule is built with.
using RosterRuleCreator = ProofFunctionImpl* (*)(const RosterEntry& entry);
// The rule functions that are linked in, by roster class name.
using RuleCatalog = std::map<std::string, RosterRuleCreator, std::less<>>;

}  // namespace zmprf
