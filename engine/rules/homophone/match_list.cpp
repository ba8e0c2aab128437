/*
 * Judges how the words of found matches relate to a reference entry, and reorders, prunes and
 * ranks matches accordingly. textShape compares two spellings by their kanji; relationClass builds
 * on it, on the other matches of the list and on the ids behind relationTo, and passesRelation
 * turns the class into a yes or no for a mode. normalizeMatches drives reorderMatches and
 * removeMatches through these modes, and both judge the whole list before they change it.
 */
#include "engine/rules/homophone/match_list.h"

#include <vector>

#include "engine/foundation/char_class.h"

namespace zmprf {

namespace {

bool isKanji(char16_t c) {
    const int32_t k = classifyChar(c);
    return k == 3 || k == 5;
}

std::size_t kanjiCount(const std::u16string& s) {
    std::size_t n = 0;
    for (char16_t c : s) n += isKanji(c) ? 1 : 0;
    return n;
}

KyokiEntry& sideOf(KyokiMatch& m, MatchSide side) { return side == MatchSide::a ? m.a : m.b; }
KyokiEntry& otherOf(KyokiMatch& m, MatchSide side) { return side == MatchSide::a ? m.b : m.a; }

// 0 the same example, 1 the same word, 2 a synonym, 3 unrelated.
int relationClass(KyokiMatchResultManager& list, KyokiMatch& match, KyokiEntry& r, MatchSide side, int mode) {
    KyokiEntry& e = sideOf(match, side);
    const std::u16string rw = r.word(), ew = e.word();
    const int s = textShape(rw, ew);
    // Shape 3 means the same kanji in the same order, so unequal words differ in kana alone, as 行う
    // and 行なう do.
    if (s == 3) return rw != ew ? 1 : 0;
    if (mode == 0) return 3;
    if (s == 2) return 1;
    if (s == 1) {
        bool remembered = false;
        // r has more kanji than e here. Other matches whose word also adds kanji to e's, and whose
        // other word is compatible with this match's, show the fuller spellings the list already
        // holds. If there are some but r fits none of them, the ids are not asked.
        for (KyokiMatch& n : list.matches) {
            const std::u16string ne = sideOf(n, side).word();
            if (textShape(ne, ew) == 1 && textShape(otherOf(n, side).word(), otherOf(match, side).word()) != 0) {
                remembered = true;
                const int shape = textShape(rw, ne);
                if (shape == 2 || shape == 3) return 1;
            }
        }
        if (remembered) return 3;
    }
    const int related = r.relationTo(e, list.morphEngine);
    if (related == 1 || related == 2) return related;
    // 御茶 has one kanji more than お茶, hence shape 1, and the remaining 茶 is equal: class 1.
    if (s == 1 && rw.size() > 1 && rw.size() == ew.size() && rw[0] == u'御') {
        if ((ew[0] == u'お' || ew[0] == u'ご') && rw.compare(1, std::u16string::npos, ew, 1) == 0) return 1;
    }
    return 3;
}

}  // namespace

// Looks for the kanji of the word with fewer of them, in order, in the other word; kana is stepped
// over, not compared. For 言葉 and 言ば, 言 is found, ば is skipped, and 2 kanji against 1 give 1.
int textShape(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) return 0;
    const std::size_t ka = kanjiCount(a), kb = kanjiCount(b);
    const std::u16string& shortWord = ka < kb ? a : b;
    const std::u16string& longWord = ka < kb ? b : a;
    std::size_t i = 0, j = 0;
    while (j < longWord.size() && i < shortWord.size()) {
        if (isKanji(shortWord[i])) {
            if (isKanji(longWord[j]) && longWord[j] == shortWord[i]) ++i;
            ++j;
        } else {
            ++i;
        }
    }
    while (i < shortWord.size() && !isKanji(shortWord[i])) ++i;
    if (i != shortWord.size()) return 0;
    return ka > kb ? 1 : ka < kb ? 2 : 3;
}

// Modes 1 and 2 leave class 0 out, so a match holding the reference word itself survives a removal
// in these modes.
bool passesRelation(KyokiMatchResultManager& list, KyokiMatch& match, KyokiEntry& r, MatchSide side, int mode) {
    if (mode == 3) {
        const KyokiEntry& e = sideOf(match, side);
        if (e.record() == nullptr || r.record() == nullptr) return false;
        return (e.record()->byte(25) & 3) == (r.record()->byte(25) & 3);
    }
    const int c = relationClass(list, match, r, side, mode);
    if (mode == 0) return c == 0;
    if (mode == 1) return c == 1;
    return c == 1 || c == 2;
}

bool reorderMatches(KyokiMatchResultManager& list, KyokiEntry& r, MatchSide side, int mode, bool* moved) {
    if (moved != nullptr) *moved = false;
    std::vector<bool> passing;
    std::size_t count = 0;
    for (KyokiMatch& m : list.matches) {
        passing.push_back(passesRelation(list, m, r, side, mode));
        count += passing.back() ? 1 : 0;
    }
    if (count == 0) return false;
    if (count == list.matches.size() || (count == 1 && passing.front())) return true;
    std::list<KyokiMatch> front;
    std::size_t i = 0;
    for (auto it = list.matches.begin(); it != list.matches.end(); ++i) {
        if (passing[i]) {
            // it++ leaves this node before the splice takes it away, so the walk stays in
            // list.matches. If matches 2 and 4 of four pass, the order becomes 2, 4, 1, 3.
            front.splice(front.end(), list.matches, it++);
        } else {
            ++it;
        }
    }
    list.matches.splice(list.matches.begin(), front);
    if (moved != nullptr) *moved = true;
    return true;
}

void removeMatches(KyokiMatchResultManager& list, KyokiEntry& r, MatchSide side, int mode) {
    // Decided over the whole list first: a match's class can depend on the other matches.
    std::vector<bool> passing;
    for (KyokiMatch& m : list.matches) passing.push_back(passesRelation(list, m, r, side, mode));
    std::size_t i = 0;
    for (auto it = list.matches.begin(); it != list.matches.end(); ++i) {
        it = passing[i] ? list.matches.erase(it) : std::next(it);
    }
}

void normalizeMatches(KyokiMatchResultManager& list, const KyokiEntry& own, MatchSide side, bool mergeByClass) {
    KyokiEntry r = own;
    const int mode = mergeByClass ? 1 : 2;
    const bool found = reorderMatches(list, r, side, 0);
    // Run second, so the relation class outweighs the same word; moves keep the order, so exact
    // words still lead within each group.
    reorderMatches(list, r, side, 3);
    if (found && !list.matches.empty()) {
        KyokiEntry first = sideOf(list.matches.front(), side);
        removeMatches(list, first, side, mode);
        return;
    }
    KyokiMatch* f = nullptr;
    for (KyokiMatch& m : list.matches) {
        if (passesRelation(list, m, r, side, mode)) {
            f = &m;
            break;
        }
    }
    if (f == nullptr) return;
    if (mergeByClass) {
        // The match now holds the written word, counts as class 0 and outlives the removal below.
        sideOf(*f, side) = r;
    } else {
        for (KyokiMatch& m : list.matches) {
            if (passesRelation(list, m, r, side, 1)) {
                sideOf(m, side) = r;
                break;
            }
        }
    }
    removeMatches(list, r, side, mode);
}

// Grade decides first: scores 0x13 and 0x21 give 3 - 1 = 2, so the second ranks higher although it
// lacks bit 0x10.
int compareMatches(const KyokiMatch& m1, const KyokiMatch& m2) {
    const int g1 = m1.score & 15, g2 = m2.score & 15;
    if (g1 != g2) return g1 - g2;
    const bool d1 = m1.kind == 1 || m1.kind == 2, d2 = m2.kind == 1 || m2.kind == 2;
    if (d1) return d2 ? 0 : -1;
    if (d2) return 1;
    if (m1.score & 0x10) return (m2.score & 0x10) ? 0 : -1;
    if (m2.score & 0x10) return 1;
    if ((m1.score & 0x60) == 0) return (m2.score & 0x60) ? -1 : 0;
    if ((m2.score & 0x60) == 0) return 1;
    return (m1.score & 0x40) && !(m2.score & 0x40) ? 1 : 0;
}

}  // namespace zmprf
