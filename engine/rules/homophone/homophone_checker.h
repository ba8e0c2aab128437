// The homophone checker: decides whether one clause is likely a wrongly chosen homophone and which
// homophones would fit better. It looks up the clause and its neighbours in the co-occurrence dictionary,
// pairs their example words with the pair matcher and concludes: the word as written with evidence on both
// sides is fine; otherwise homophones with evidence (or with stronger evidence than the written word's own)
// become candidates.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/rules/homophone/clause_list.h"
#include "engine/rules/homophone/kyoki_search.h"
#include "engine/rules/homophone/pair_matcher.h"

namespace zmprf {

// The candidates of the last check: (word, comment) pairs in the order found, and the listing of the
// base-form pairs that the finding's ignore key quotes.
class HomophoneResultManager {
public:
    virtual ~HomophoneResultManager() = default;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    std::u16string listing;
};

class HomophoneChecker {
public:
    HomophoneChecker() { setOption(0, false, 0); }

    // True when the clause looks like a wrong homophone; the candidates are then in results().
    bool check(const ClauseCursor& clause);
    // kind 0 reset; 1 strict; 2 example gate; 3 kana candidates; 4 scan past a clause; 5 merge by class;
    // 6 relation mask (flag set: mask |= bits, clear: mask &= ~bits). Other kinds are ignored.
    void setOption(int kind, bool flag, uint32_t mask);

    void setEngine(CoOccurrenceGetter* engine) { engine_ = engine; }
    CoOccurrenceGetter* engine() const { return engine_; }
    void setMorphEngine(DictionaryEngine* engine) {
        backwardMatches_.morphEngine = engine;
        forwardMatches_.morphEngine = engine;
    }
    const HomophoneResultManager& results() const { return results_; }

    bool strict() const { return matcher_.strict; }
    uint32_t relationMask() const { return matcher_.relationMask; }
    bool exampleGate() const { return exampleGate_; }
    bool kanaCandidates() const { return kanaCandidates_; }
    bool scanPast() const { return scanPast_; }
    bool mergeByClass() const { return mergeByClass_; }

private:
    bool isExcludedClause(const ClauseCursor& clause) const;
    // The part of isExcludedClause after the symbol test, with the clause's head word (textOf(1)) given.
    bool isExcludedHead(const ClauseCursor& clause, const std::u16string& head) const;
    bool scanBackward();
    bool scanForward();
    bool matchNeighbours(const ClauseCursor& a, bool aIsCurrent, const ClauseCursor& b, bool bIsCurrent,
                         KyokiMatchResultManager& list);
    bool decide();
    bool addResult(const KyokiMatch* m1, const KyokiMatch* m2);
    bool rejectMatch(const KyokiMatch& match) const;

    ClauseCursor current_, previous_, following_;
    bool currentQueried_ = false;
    ClauseQuery currentQuery_, previousQuery_, followingQuery_;
    KyokiMatchResultManager backwardMatches_, forwardMatches_;
    HomophoneResultManager results_;
    CoOccurrenceGetter* engine_ = nullptr;
    PairMatcher matcher_;
    KyokiEntry ownEntryA_, ownEntryB_;
    bool exampleGate_ = false;
    bool kanaCandidates_ = true;
    bool scanPast_ = true;
    bool mergeByClass_ = true;
};

}  // namespace zmprf
