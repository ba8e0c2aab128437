/*
 * Holds the fixed table of rules and builds a suite from it in table order. Creators are first
 * registered in a catalogue through addRosterRule, which accepts only class names of the table;
 * buildRoster then makes the rules whose creators it finds there.
 */
#include "engine/core/rule_roster.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/function_suite.h"

namespace zmprf {

namespace {

constexpr RosterEntry kRoster[] = {
#include "engine/core/rule_table_rows.inc"
};

}  // namespace

std::span<const RosterEntry> buntaiRoster() { return kRoster; }

const RosterEntry* findRosterEntry(std::string_view className) {
    for (const RosterEntry& entry : kRoster) {
        if (className == entry.className) return &entry;
    }
    return nullptr;
}

const RosterEntry& rosterEntry(std::string_view className) {
    const RosterEntry* entry = findRosterEntry(className);
    if (entry == nullptr) throw std::out_of_range("no roster entry for " + std::string(className));
    return *entry;
}

bool addRosterRule(RuleCatalog& catalog, std::string_view className, RosterRuleCreator creator) {
    if (findRosterEntry(className) == nullptr || creator == nullptr) return false;
    // Assignment rather than insertion lets a later registration replace an earlier one.
    catalog[std::string(className)] = creator;
    return true;
}

void buildRoster(ProofFunction& suite, const RuleCatalog& catalog) {
    auto creatorOf = [&catalog](const char* className) -> RosterRuleCreator {
        auto it = catalog.find(std::string_view(className));
        return it == catalog.end() ? nullptr : it->second;
    };
    const auto roster = buntaiRoster();
    // Only neighbours are compared, so entries of one row must be adjacent: rows 22, 23, 23, 24
    // give a single rule, a set of two and a single rule.
    for (size_t i = 0; i < roster.size();) {
        // The entries of one row: one rule, or the members of a rule set.
        size_t end = i + 1;
        while (end < roster.size() && roster[end].row == roster[i].row) ++end;
        if (end - i == 1) {
            // A class without a creator is left out silently.
            if (RosterRuleCreator create = creatorOf(roster[i].className)) suite.add(create(roster[i]));
        } else {
            std::unique_ptr<ProofRuleSet> set(new ProofRuleSet);
            for (size_t m = i; m < end; ++m) {
                if (RosterRuleCreator create = creatorOf(roster[m].className)) set->add(create(roster[m]));
            }
            // An empty set is dropped; otherwise release hands it over to the suite.
            if (!set->members().empty()) suite.add(set.release());
        }
        i = end;
    }
}

}  // namespace zmprf
