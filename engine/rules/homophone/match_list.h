// The match lists of the homophone check: pairs of example entries, one from each of two neighbouring
// clauses, that the pair matcher found related; their order, and the clean-up that folds other notations
// of the written word into the word as written.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/rules/homophone/kyoki_search.h"

namespace zmprf {

class DictionaryEngine;

struct KyokiMatch {
    uint16_t kind = 0;   // relation kind 1-8 or 10
    uint16_t score = 0;  // bits 0-3 grade 1 (strongest) to 5; 0x10 kinds 1, 2, 5, 6, 10; 0x20 kinds 7, 8;
                         // 0x40 and 0x80 the class-code mark of kinds 7 and 8 (0x80 also grade 132)
    uint16_t flags = 0;  // bit 0: a pending particle; bit 1: a field of the pair matched
    KyokiEntry a;        // the earlier clause's entry
    KyokiEntry b;        // the later clause's entry
    // The entry the relation reached as one of a set, through a key its synonym group shares or the class codes
    // of its subject field (1 a, 2 b; 0 none: a direct example, or a key that is the word's own).
    uint8_t setSide = 0;
};

// The matches of one neighbour comparison, in the order found.
class KyokiMatchResultManager {
public:
    virtual ~KyokiMatchResultManager() = default;
    std::list<KyokiMatch> matches;
    // The morphological engine of the run (not owned; set by the rule's configure, cleared by its release).
    DictionaryEngine* morphEngine = nullptr;
};

// Positive when m2 ranks above m1 (a stronger grade; then direct examples, then the other kinds).
int compareMatches(const KyokiMatch& m1, const KyokiMatch& m2);

// How two words are written: 0 when either is empty or a kanji of the one with fewer kanji is missing from
// the other in order; else 1 when a has more kanji, 2 when b has, 3 when both have as many.
int textShape(const std::u16string& a, const std::u16string& b);

enum class MatchSide { a, b };

// The relation tests of the clean-up against a reference entry r: mode 0 the same example, 1 the same word
// (another notation, a shared variant id, 御 for お or ご), 2 the same word or a synonym, 3 the same
// relation class (record byte 25 & 3).
bool passesRelation(KyokiMatchResultManager& list, KyokiMatch& match, KyokiEntry& r, MatchSide side, int mode);

// Moves the matches passing the test to the front (in order); false when none passes. moved tells whether
// anything moved.
bool reorderMatches(KyokiMatchResultManager& list, KyokiEntry& r, MatchSide side, int mode, bool* moved = nullptr);
// Removes every match passing the test, keeping the order of the rest.
void removeMatches(KyokiMatchResultManager& list, KyokiEntry& r, MatchSide side, int mode);
// The clean-up of a list against the written word's own entry r of that side: notations of the written
// word are folded into it; with mergeByClass only notations of the same word, else synonyms too.
void normalizeMatches(KyokiMatchResultManager& list, const KyokiEntry& own, MatchSide side, bool mergeByClass);

}  // namespace zmprf
