// The co-occurrence pair matcher: for each pair of example entries of two neighbouring clauses it decides
// whether the dictionary records a co-occurrence between them (one entry's direct-example list names the
// other clause's key and word) and grades the example's condition (the particle between the two words, or
// none) against the sentence. Found relations become KyokiMatch records in a match list.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/rules/homophone/kyoki_search.h"

namespace zmprf {

class DictionaryEngine;

struct KyokiMatch {
    uint16_t kind = 0;   // 1 or 2: a direct example of list 2b or 2a
    uint16_t score = 0;  // bits 0-3: grade 1 (strongest) to 5; 0x10 for direct examples
    uint16_t flags = 0;  // bit 1: a field of the pair matched
    KyokiEntry a;        // the earlier clause's entry
    KyokiEntry b;        // the later clause's entry
};

// The matches of one neighbour comparison, in the order found.
class KyokiMatchResultManager {
public:
    virtual ~KyokiMatchResultManager() = default;
    std::list<KyokiMatch> matches;
    // The morphological engine of the run (not owned; set by the rule's configure, cleared by its release).
    DictionaryEngine* morphEngine = nullptr;
};

// Positive when m2 ranks above m1 (a stronger grade; then direct examples before other kinds).
int compareMatches(const KyokiMatch& m1, const KyokiMatch& m2);

// The class bits of the particle that ends a half-width katakana tail (a final comma dropped); 0 when the
// tail does not end in a particle.
uint32_t trailingParticleClass(const std::string& tail);

class PairMatcher {
public:
    // Relation kinds the matcher tests: 0x1000 kind 1, 0x2000 kind 2 (the other bits name relations of
    // dictionaries with category fields, which this dictionary format does not carry).
    uint32_t relationMask = 0xFFFFFFFF;
    bool strict = false;

    // Clears the list, tests every entry pair of the two queries (A the earlier clause) and appends what it
    // records; true when the list is not empty.
    bool matchAll(const ClauseQuery& qA, const ClauseQuery& qB, KyokiMatchResultManager& list);
    // True when a relation was recorded for the pair (a of the earlier clause).
    bool matchPair(const KyokiEntry& a, const KyokiEntry& b);

    // The grade (0: the condition is not met) of the condition value `value` for the pair.
    static int grade(const KyokiEntry& a, const KyokiEntry& b, uint32_t value);
    // Clauses one apart, or two apart across a blank or a connector (･ - = ﾏﾀﾊ) clause.
    static bool adjacent(const KyokiEntry& a, const KyokiEntry& b);

    uint16_t kind = 0, score = 0, flags = 0;

private:
    bool relationTest(int kind, const KyokiEntry& a, const KyokiEntry& b);
    bool itemTest(const KyokiEntry::List& items, const KyokiEntry& other, int side, int kind);

    const KyokiEntry* a_ = nullptr;
    const KyokiEntry* b_ = nullptr;
    uint16_t decidedStage_ = 0;
};

}  // namespace zmprf
