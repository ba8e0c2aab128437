// The co-occurrence pair matcher: for each pair of example entries of two neighbouring clauses it decides
// whether the dictionary records a co-occurrence between them, and of which kind:
//   stage 3: kinds 1 and 2, a direct-example list of one entry names the other clause's key and word;
//   stage 2: kinds 6, 5 and 10, a key of one entry (keys 3, 2, 5) in an item list of the other (items 3, 2, 7);
//   stage 1: kind 4 (key 4 in items 4), kinds 7 and 8 (items 5 and 6 against the other entry's class codes)
//            and kind 3 (keys 0 and 1 in items 0 and 1).
// Each item carries a condition value (the particle between the words, a modifier, an ending) that the
// grading checks against the sentence (cooccurrence_grading.cpp). Found relations become KyokiMatch records.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rules/homophone/match_list.h"

namespace zmprf {

// The class bits of the particle ending a half-width katakana tail, as the grading reads them (a final comma
// dropped); 0 when the tail is not made of particles.
uint32_t trailingParticleClass(const std::string& tail);

class PairMatcher {
public:
    // Relation mask bits: 0x01 kind 3, 0x02 kind 4, 0x10 kind 5, 0x20 kind 6, 0x40 kind 10, 0x100 kind 7,
    // 0x200 kind 8, 0x400 the class-code test, 0x1000 kind 1, 0x2000 kind 2.
    uint32_t relationMask = 0xFFFFFFFF;
    bool strict = false;

    // Clears the list, tests every entry pair of the two queries (A the earlier clause) and appends what it
    // records; true when the list is not empty.
    bool matchAll(const ClauseQuery& qA, const ClauseQuery& qB, KyokiMatchResultManager& list);
    // True when a relation was recorded for the pair (either order; the earlier clause's entry is a).
    bool matchPair(const KyokiEntry& e1, const KyokiEntry& e2);

    // Clauses one apart, or two apart across a blank, an adverbial phrase or a connector (･ - = ﾏﾀﾊ) clause.
    // Clauses further apart are never adjacent.
    static bool adjacent(const KyokiEntry& a, const KyokiEntry& b);
    // Two apart with ･ - = or ﾏﾀﾊ between.
    static bool connectorPair(const KyokiEntry& a, const KyokiEntry& b);
    // One apart (or two across a blank or an adverbial phrase) and nothing follows a's key.
    static bool near(const KyokiEntry& a, const KyokiEntry& b);
    // Whether the pair may be related from further apart than adjacency allows.
    static bool farPair(const KyokiEntry& a, const KyokiEntry& b);
    // Word-and-reading pairs that never count as a relation (住む, 行かす, 言い, 始めて, 欠かれ, 会わせ,
    // 足って, 就いて, 寄ります, 発たな … as the later word).
    bool idiomException() const;

    // The last recorded relation.
    uint16_t kind = 0, score = 0, flags = 0;
    uint8_t setSide = 0;  // of the last match (KyokiMatch::setSide)
    uint32_t evidence = 0;

    // Gradings (cooccurrence_grading.cpp), for the pair under test (a_, b_). Each answers 0 or a grade
    // 1 (strongest) to 5 (132: grade 4 with 0x80) and may change evidence, pendingParticle_ and fieldMatched_.
    int generalGrade(uint32_t value, int side);
    int kind3Grade(uint8_t f, int side);
    int kind48Grade(uint32_t value, int side);
    int kind5Grade(const uint8_t* six, int side);
    int kind6Grade(const uint8_t* six);
    int kind10Grade(const uint8_t* pattern);
    // Sets the pair under test (for the gradings' own tests).
    void setPair(const KyokiEntry& a, const KyokiEntry& b) {
        a_ = &a;
        b_ = &b;
    }
    bool fieldMatched() const { return fieldMatched_; }
    void setFieldMatched(bool on) { fieldMatched_ = on; }

private:
    bool preCheckRejects(uint32_t& value, int side);
    uint32_t particleEvidence(uint32_t value, uint32_t& out);
    uint32_t trailingClass(const std::string& tail, uint8_t before);
    bool laterClauseTest(uint32_t value);
    uint8_t codeMark(const uint8_t* code, int side) const;

    int recordMatch(int kind, int score);
    bool relationTest(int kind);
    bool itemTest(const KyokiEntry::List& items, const KyokiEntry& other, int side, int kind);
    bool keyTest(const uint8_t* key, const KyokiEntry::Items& items, int side, int kind);
    bool listTest(const KyokiEntry::Items& items, const KyokiEntry& owner, int side, int kind);

    const KyokiEntry* a_ = nullptr;
    const KyokiEntry* b_ = nullptr;
    KyokiEntry matchedA_, matchedB_;
    bool pendingParticle_ = false;
    bool fieldMatched_ = false;
    uint8_t reachedSide_ = 0;  // the side a category relation reaches as one of a set (KyokiMatch::setSide)
    uint16_t decidedStage_ = 0;
    uint16_t stage_ = 0;
    uint8_t code1_[2] = {};
};

}  // namespace zmprf
