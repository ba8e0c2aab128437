// The homophone checker: decides whether one clause is likely a wrongly chosen homophone and which
// homophones would fit better. It looks up the clause and its neighbours in the co-occurrence dictionary,
// pairs their example words with the pair matcher and concludes: the word as written with evidence on both
// sides is fine; otherwise homophones with evidence (or with stronger evidence than the written word's own)
// become candidates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

    void setEngine(CoOccurrenceGetter* engine) {
        engine_ = engine;
        forgetQueries();
    }
    // Forgets the co-occurrence searches kept for the clauses of the last sentence: called when another
    // sentence is bound to the clause list.
    void forgetQueries();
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
    // The clause before, or two before across a blank or an adverbial phrase.
    bool scanBackward();
    bool scanNearBefore();
    bool scanForward();
    // The matches of two clauses (a the earlier) by the readings of their words: an example of a homophone of
    // either word counts whichever homophone of the other word it names (意志が固い for 意思は堅い).
    bool matchNeighbours(const ClauseCursor& a, const ClauseCursor& b, KyokiMatchResultManager& list);
    // The search of a clause, run once per clause of the sentence while it stays kept; null when the search
    // finds nothing.
    ClauseQuery* query(const ClauseCursor& clause);
    bool decide();
    bool addResult(const KyokiMatch* m1, const KyokiMatch* m2);
    // Drops the candidates of unrelated meaning beside one of related meaning, and those whose example's partner
    // is unrelated to the neighbour beside one whose partner is related; joins the listing.
    void keepRelatedCandidates();
    bool rejectMatch(const KyokiMatch& match) const;

    // A clause's search depends on nothing but the clause and the engine, and a check looks at no more than
    // five clauses (two before, two after): the searches of the last clauses looked at are kept, the least
    // recently used one giving way, so each clause of a sentence is searched once as the check walks on
    // through it. The matches of one check point into the searches they came from, and the kept ones
    // outnumber what one check uses, so none of them gives way during the check.
    struct KeptQuery {
        const ClauseListImpl* list = nullptr;
        int index = -1;
        bool found = false;
        std::uint64_t lastUse = 0;
        ClauseQuery query;
    };
    static constexpr std::size_t kKeptQueries = 8;

    ClauseCursor current_, previous_, following_;
    std::array<std::unique_ptr<KeptQuery>, kKeptQueries> kept_;
    std::uint64_t useClock_ = 0;
    KyokiMatchResultManager backwardMatches_, forwardMatches_;
    HomophoneResultManager results_;
    // Of each candidate of results_: its base-form pairs, whether it is related to the written word, and
    // whether its example's partner is related to the neighbour as written.
    struct CandidateInfo {
        std::u16string listing;
        bool related = false;
        bool partnerRelated = false;
    };
    std::vector<CandidateInfo> candidates_;
    CoOccurrenceGetter* engine_ = nullptr;
    PairMatcher matcher_;
    KyokiEntry ownEntryA_, ownEntryB_;
    bool exampleGate_ = false;
    bool kanaCandidates_ = true;
    bool scanPast_ = true;
    bool mergeByClass_ = true;
};

}  // namespace zmprf
