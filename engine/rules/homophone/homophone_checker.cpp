#include "engine/rules/homophone/homophone_checker.h"

#include <algorithm>

#include "engine/core/word_predicates.h"

namespace zmprf {

namespace {

// Single-kanji heads that never stand for a homophone: 懐 always, the others as verb stems (起きる, 行く…).
struct ExcludedWord {
    char16_t word;
    bool always;
};
constexpr ExcludedWord kExcludedWords[] = {{u'懐', true},  {u'起', false}, {u'行', false}, {u'降', false},
                                           {u'振', false}, {u'弾', false}, {u'通', false}};

std::u16string pairText(const KyokiMatch& m) {
    const std::u16string s1 = m.a.displayText();
    if (s1.empty()) return {};
    const std::u16string s2 = m.kind != 6 && m.b.record()->isPlainForm() ? m.b.shortText() : m.b.displayText();
    if (s2.empty()) return {};
    return s1 + s2;
}

std::u16string pairBaseForms(const KyokiMatch& m) {
    const std::u16string a = m.a.baseForm(), b = m.b.baseForm();
    if (a.empty() || b.empty()) return {};
    return a + u"-" + b;
}

}  // namespace

void HomophoneChecker::setOption(int kind, bool flag, uint32_t mask) {
    switch (kind) {
        case 0:
            matcher_.relationMask = 0xFFFFFFFF;
            matcher_.strict = false;
            exampleGate_ = false;
            kanaCandidates_ = scanPast_ = mergeByClass_ = true;
            break;
        case 1:
            matcher_.strict = flag;
            break;
        case 2:
            exampleGate_ = flag;
            break;
        case 3:
            kanaCandidates_ = flag;
            break;
        case 4:
            scanPast_ = flag;
            break;
        case 5:
            mergeByClass_ = flag;
            break;
        case 6:
            matcher_.relationMask = flag ? (matcher_.relationMask | mask) : (matcher_.relationMask & ~mask);
            break;
        default:
            break;
    }
}

bool HomophoneChecker::isExcludedClause(const ClauseCursor& clause) const {
    if (clause.isSymbolClause()) return true;
    return isExcludedHead(clause, clause.textOf(1));
}

bool HomophoneChecker::isExcludedHead(const ClauseCursor& clause, const std::u16string& head) const {
    if (head.size() != 1) return false;
    for (const ExcludedWord& word : kExcludedWords) {
        if (head[0] != word.word) continue;
        if (word.always) return true;
        ClauseAttributes attributes;
        return clause.attributes(attributes) && attributes.bytes[15] != 0;
    }
    return false;
}

bool HomophoneChecker::check(const ClauseCursor& clause) {
    current_ = clause;
    results_.pairs.clear();
    results_.listing.clear();
    if (engine_ == nullptr || current_.isSymbolClause()) return false;
    const std::u16string head = current_.textOf(1);
    if (isExcludedHead(current_, head)) return false;
    if (head.empty() || isSingleKanaKindString(head)) return false;
    if (current_.isSkippedClause()) return false;
    if (exampleGate_ && !current_.hasExampleNumber()) return false;
    scanBackward();
    scanForward();
    return decide();
}

void HomophoneChecker::forgetQueries() {
    for (auto& kept : kept_) {
        if (kept != nullptr) kept->list = nullptr;
    }
}

ClauseQuery* HomophoneChecker::query(const ClauseCursor& clause) {
    // The slot to fill when the clause is not kept: an unused or forgotten one, else the least recently used.
    const auto age = [](const std::unique_ptr<KeptQuery>& kept) -> std::uint64_t {
        return kept == nullptr || kept->list == nullptr ? 0 : kept->lastUse;
    };
    std::unique_ptr<KeptQuery>* victim = nullptr;
    for (auto& kept : kept_) {
        if (kept != nullptr && kept->list != nullptr && kept->list == clause.list() && kept->index == clause.index()) {
            kept->lastUse = ++useClock_;
            return kept->found ? &kept->query : nullptr;
        }
        if (victim == nullptr || age(kept) < age(*victim)) victim = &kept;
    }
    if (*victim == nullptr) *victim = std::make_unique<KeptQuery>();
    KeptQuery& slot = **victim;
    slot.list = clause.list();
    slot.index = clause.index();
    slot.lastUse = ++useClock_;
    slot.found = slot.query.run(*engine_, clause, 0);
    return slot.found ? &slot.query : nullptr;
}

bool HomophoneChecker::matchNeighbours(const ClauseCursor& a, const ClauseCursor& b, KyokiMatchResultManager& list) {
    ClauseQuery* qA = query(a);
    if (qA == nullptr) return false;
    ClauseQuery* qB = query(b);
    if (qB == nullptr) return false;
    const KyokiEntry* eA = qA->firstOwnEntry();
    if (eA == nullptr) return false;
    ownEntryA_ = *eA;
    const KyokiEntry* eB = qB->firstOwnEntry();
    if (eB == nullptr) return false;
    ownEntryB_ = *eB;
    return matcher_.matchAll(*qA, *qB, list);
}

bool HomophoneChecker::scanBackward() {
    backwardMatches_.matches.clear();
    previous_ = current_;
    if (!previous_.prev()) return false;
    if (!isExcludedClause(previous_) && matchNeighbours(previous_, current_, backwardMatches_)) {
        return true;
    }
    // Across one clause only when it is a blank (or when scanning past clauses is on).
    const bool isSpace = previous_.textOf(0) == u" ";
    if (!scanPast_ && !isSpace) return false;
    if (!previous_.prev()) return false;
    return !isExcludedClause(previous_) && matchNeighbours(previous_, current_, backwardMatches_);
}

bool HomophoneChecker::scanForward() {
    forwardMatches_.matches.clear();
    following_ = current_;
    if (!following_.next()) return false;
    if (!isExcludedClause(following_) && matchNeighbours(current_, following_, forwardMatches_)) {
        return true;
    }
    const bool isSpace = following_.textOf(0) == u" ";
    if (!scanPast_ && !isSpace) return false;
    if (!following_.next()) return false;
    return !isExcludedClause(following_) && matchNeighbours(current_, following_, forwardMatches_);
}

bool HomophoneChecker::rejectMatch(const KyokiMatch& match) const {
    if ((match.flags & 2) == 0) return true;
    // With the strict switch only the strongest evidence counts: an example whose condition holds between
    // neighbouring clauses exactly as recorded (grades 1 and 2).
    return matcher_.strict && (match.score & 15) > 2;
}

bool HomophoneChecker::addResult(const KyokiMatch* m1, const KyokiMatch* m2) {
    const KyokiEntry& candidate = m1 != nullptr ? m1->b : m2->a;
    const KyokiMatch* r1 = m1 != nullptr && !rejectMatch(*m1) ? m1 : nullptr;
    const KyokiMatch* r2 = m2 != nullptr && !rejectMatch(*m2) ? m2 : nullptr;
    if (r1 == nullptr && r2 == nullptr) return false;
    if (candidate.word() == current_.textOf(1)) return false;  // the written word itself is no candidate
    if (!kanaCandidates_ && isSingleKanaKindString(candidate.word())) return false;
    const std::u16string word = candidate.displayText();
    if (word.empty()) return false;
    for (const auto& pair : results_.pairs) {
        if (pair.first == word) return false;
    }
    const KyokiMatch& first = r1 != nullptr ? *r1 : *r2;
    std::u16string comment = u"「" + pairText(first);
    if (r1 != nullptr && r2 != nullptr) comment += u"」「" + pairText(*r2);
    comment += u"」";
    if (!results_.pairs.empty()) results_.listing += u"、";
    results_.listing += pairBaseForms(first);
    if (r1 != nullptr && r2 != nullptr) results_.listing += u"、" + pairBaseForms(*r2);
    results_.pairs.emplace_back(word, comment);
    return true;
}

bool HomophoneChecker::decide() {
    results_.pairs.clear();
    results_.listing.clear();
    const std::u16string written = current_.textOf(1);
    auto& backward = backwardMatches_.matches;
    auto& forward = forwardMatches_.matches;
    auto selfBack = std::find_if(backward.begin(), backward.end(),
                                 [&](const KyokiMatch& m) { return m.b.wordLength() != 0 && m.b.word() == written; });
    auto selfFwd = std::find_if(forward.begin(), forward.end(),
                                [&](const KyokiMatch& m) { return m.a.wordLength() != 0 && m.a.word() == written; });
    const bool hasBack = selfBack != backward.end();
    const bool hasFwd = selfFwd != forward.end();
    if (hasBack && hasFwd) return false;
    // A homophone with evidence on both sides.
    for (auto m1 = backward.begin(); m1 != backward.end();) {
        if (m1 == selfBack) {
            ++m1;
            continue;
        }
        auto m2 = forward.begin();
        while (m2 != forward.end() && (m2 == selfFwd || m2->a.word() != m1->b.word())) ++m2;
        if (m2 == forward.end()) {
            ++m1;
            continue;
        }
        addResult(&*m1, &*m2);
        forward.erase(m2);
        m1 = backward.erase(m1);
    }
    if (hasBack) {
        for (const KyokiMatch& m2 : forward) {
            if (compareMatches(*selfBack, m2) > 0) addResult(nullptr, &m2);
        }
    } else if (hasFwd) {
        for (const KyokiMatch& m1 : backward) {
            if (compareMatches(*selfFwd, m1) > 0) addResult(&m1, nullptr);
        }
    } else {
        for (const KyokiMatch& m1 : backward) addResult(&m1, nullptr);
        for (const KyokiMatch& m2 : forward) addResult(nullptr, &m2);
    }
    return !results_.pairs.empty();
}

}  // namespace zmprf
