#include "engine/rules/homophone/homophone_checker.h"

#include <algorithm>

#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

namespace {

// Single-kanji heads that never stand for a homophone: 懐 always, the others as verb stems (起きる, 行く…)
// with the ending byte 19 of their clause matching the mask.
struct ExcludedWord {
    char16_t word;
    uint8_t mask;
};
constexpr ExcludedWord kExcludedWords[] = {{u'懐', 0xFF}, {u'起', 0x02}, {u'行', 0x02}, {u'降', 0x02},
                                           {u'振', 0x02}, {u'弾', 0x02}, {u'通', 0x02}};

std::u16string pairText(const KyokiMatch& m) {
    const std::u16string s1 = m.a.displayText();
    if (s1.empty()) return {};
    const std::u16string s2 = m.kind != 6 && m.b.record()->isPlainForm() ? m.b.shortText() : m.b.displayText();
    if (s2.empty()) return {};
    return s1 + s2;
}

// Two words of related meaning: the same word, or words that share a kanji (意思 and 意志).
bool relatedWords(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    return std::any_of(a.begin(), a.end(), [&b](char16_t c) {
        return classifyChar(c) == charclass::kKanji && b.find(c) != std::u16string::npos;
    });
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
        ClauseAttributes attributes;
        if (!clause.attributes(attributes)) return false;
        const uint8_t* b = attributes.bytes;
        return (b[15] != 0 || (b[16] & 0xFB) != 0 || (b[14] & 0x02) != 0) && (word.mask & b[19]) != 0;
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
    if (!matcher_.matchAll(*qA, *qB, list)) return false;
    normalizeMatches(list, ownEntryA_, MatchSide::a, mergeByClass_);
    normalizeMatches(list, ownEntryB_, MatchSide::b, mergeByClass_);
    return !list.matches.empty();
}

bool HomophoneChecker::scanBackward() { return scanNearBefore(); }

bool HomophoneChecker::scanNearBefore() {
    backwardMatches_.matches.clear();
    previous_ = current_;
    if (!previous_.prev()) return false;
    if (!isExcludedClause(previous_) && matchNeighbours(previous_, current_, backwardMatches_))
        return true;
    // One clause further back: across a blank or an adverbial phrase (責任を厳しく追及した), or with scanning
    // past clauses on, where the clause between can be passed over.
    const bool passedOver = previous_.isPassedOver();
    const bool bit0 = scanPast_ || passedOver;
    if (current_.hasNominalMorpheme()) {
        if (!previous_.walkMorphemes() && !bit0) return false;
    } else if (!bit0) {
        return false;
    }
    if (!previous_.prev()) return false;
    if (!passedOver && !scanPast_) {
        if (!current_.hasNominalMorpheme() || !previous_.hasModifierFlag() || previous_.readingOf(2) == "\xC9")
            return false;
    }
    return !isExcludedClause(previous_) && matchNeighbours(previous_, current_, backwardMatches_);
}

bool HomophoneChecker::scanForward() {
    forwardMatches_.matches.clear();
    following_ = current_;
    if (!following_.next()) return false;
    if (!isExcludedClause(following_) && matchNeighbours(current_, following_, forwardMatches_))
        return true;
    const bool passedOver = following_.isPassedOver();
    uint32_t flags = scanPast_ || passedOver ? 0x100 : 0;
    if (current_.hasModifierFlag() && current_.readingOf(2) != "\xC9" && following_.walkMorphemes()) flags |= 1;
    if ((flags & 0x101) == 0) return false;
    if (!following_.next()) return false;
    if (!passedOver && !scanPast_) {
        if (!current_.hasModifierFlag() || !following_.hasNominalMorpheme()) return false;
    }
    return !isExcludedClause(following_) && matchNeighbours(current_, following_, forwardMatches_);
}

bool HomophoneChecker::rejectMatch(const KyokiMatch& match) const {
    if ((match.flags & 2) == 0) return true;
    if (match.kind == 1 || match.kind == 2 || (match.flags & 1) != 0) return false;
    if (matcher_.strict) return true;
    const KyokiRecord* ra = match.a.record();
    const KyokiRecord* rb = match.b.record();
    if (ra->byte(28) >= 2 || rb->byte(28) >= 2) {
        if ((ra->byte(28) & 0x10) == 0 || (rb->byte(28) & 0x10) == 0) return true;
    }
    for (const KyokiEntry* e : {&match.a, &match.b}) {
        const ClauseCursor& clause = e->query()->cursor();
        ClauseAttributes attributes;
        clause.attributes(attributes);
        if (e->shortText() != clause.textOf(1) && attributes.bytes[12] >= 2) return true;
    }
    return false;
}

bool HomophoneChecker::addResult(const KyokiMatch* m1, const KyokiMatch* m2) {
    const KyokiEntry& candidate = m1 != nullptr ? m1->b : m2->a;
    // A homophone is offered on evidence of its own, not on that of its set: a relation that reaches it only as
    // one of a synonym group or a subject field (機会がある for 時機, which would flip the 時期 of 混雑する時期は
    // ありますか) may keep a written word, never replace one.
    const KyokiMatch* r1 = m1 != nullptr && !rejectMatch(*m1) && m1->setSide != 2 ? m1 : nullptr;
    const KyokiMatch* r2 = m2 != nullptr && !rejectMatch(*m2) && m2->setSide != 1 ? m2 : nullptr;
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
    std::u16string listing = pairBaseForms(first);
    if (r1 != nullptr && r2 != nullptr) listing += u"、" + pairBaseForms(*r2);
    // The partner of the example against the neighbour as written (the a side of a backward match, the b side of
    // a forward one).
    const bool partnerRelated = (r1 != nullptr && relatedWords(r1->a.word(), previous_.textOf(1))) ||
                                (r2 != nullptr && relatedWords(r2->b.word(), following_.textOf(1)));
    results_.pairs.emplace_back(word, comment);
    candidates_.push_back(CandidateInfo{std::move(listing), relatedWords(candidate.word(), current_.textOf(1)),
                                        partnerRelated});
    return true;
}

void HomophoneChecker::keepRelatedCandidates() {
    // A homophone that names something else entirely makes nonsense of the sentence when one of related meaning
    // is offered beside it. Words of related meaning share a kanji (意思 and 意志, 追求 and 追及): 社長の意思は硬い
    // offers 意志 (意志が固い), not 石 (石が硬い). Failing that, the example's partner decides: 社長の意思は堅い
    // offers 固い for 堅い through 意志が固い (意志 is related to 意思), not 硬い through 石が硬い.
    const auto keepOnly = [this](bool CandidateInfo::*test) {
        const bool any = std::any_of(candidates_.begin(), candidates_.end(),
                                     [test](const CandidateInfo& info) { return info.*test; });
        if (!any) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            if (!(candidates_[i].*test)) continue;
            results_.pairs[kept] = results_.pairs[i];
            candidates_[kept] = candidates_[i];
            ++kept;
        }
        results_.pairs.resize(kept);
        candidates_.resize(kept);
    };
    keepOnly(&CandidateInfo::related);
    keepOnly(&CandidateInfo::partnerRelated);
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (i != 0) results_.listing += u"、";
        results_.listing += candidates_[i].listing;
    }
}

bool HomophoneChecker::decide() {
    results_.pairs.clear();
    results_.listing.clear();
    candidates_.clear();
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
    // The written word's evidence on one side is weighed against the homophones' evidence on both sides: the
    // matches are made by reading, so the written word can find weak evidence through a homophone of its
    // neighbour (会う with 自己, a person, beside 事故に会った) while a homophone has a direct example with the
    // neighbour as written (事故に遭う).
    if (hasBack) {
        for (auto m1 = backward.begin(); m1 != backward.end(); ++m1) {
            if (m1 != selfBack && compareMatches(*selfBack, *m1) > 0) addResult(&*m1, nullptr);
        }
        for (const KyokiMatch& m2 : forward) {
            if (compareMatches(*selfBack, m2) > 0) addResult(nullptr, &m2);
        }
    } else if (hasFwd) {
        for (const KyokiMatch& m1 : backward) {
            if (compareMatches(*selfFwd, m1) > 0) addResult(&m1, nullptr);
        }
        for (auto m2 = forward.begin(); m2 != forward.end(); ++m2) {
            if (m2 != selfFwd && compareMatches(*selfFwd, *m2) > 0) addResult(nullptr, &*m2);
        }
    } else {
        for (const KyokiMatch& m1 : backward) addResult(&m1, nullptr);
        for (const KyokiMatch& m2 : forward) addResult(nullptr, &m2);
    }
    keepRelatedCandidates();
    return !results_.pairs.empty();
}

}  // namespace zmprf
