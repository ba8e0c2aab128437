/*
 * Decides which pairs of example entries from two clauses are related, and with what kind and
 * score. matchAll resets the shared state and feeds pairs of usable entries to matchPair, which
 * puts the earlier clause's entry in a_ and runs tests in stages 3, 2 and 1. A test sets
 * fieldMatched_ and reachedSide_, obtains a grade and hands it to recordMatch, which either
 * refuses it or fills the result members that matchAll copies into the list. decidedStage_ lasts
 * across pairs: once a stage has yielded a match, later pairs skip the lower stages.
 */
#include "engine/rules/homophone/pair_matcher.h"

#include <algorithm>
#include <cstring>

#include "engine/rules/homophone/particle_codes.h"

namespace zmprf {

namespace {

// A category key of a synonym group, which every word of the group carries; the dictionary compiler gives a word
// without a group a key of its own from 0xF001 on (tools/kelvis-dic).
bool groupKey(const uint8_t* key) { return (key[0] << 8 | key[1]) < 0xF001; }

bool isConnectorReading(const std::string& r) { return r == "\xA5" || r == "-" || r == "=" || r == "\xCF\xC0\xCA"; }

// Puts three bytes in the top 24 bits: 12 34 56 becomes 0x12345600. Mask 0x100 therefore tests the
// lowest bit of the third byte.
uint32_t valueAt(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8; }

int distance(const KyokiEntry& a, const KyokiEntry& b) {
    return b.query()->cursor().index() - a.query()->cursor().index();
}

// This is the clause between the two only when their distance is 2, so callers check the distance
// first.
ClauseCursor middleClause(const KyokiEntry& a) {
    return ClauseCursor(a.query()->cursor().list(), a.query()->cursor().index() + 1);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool PairMatcher::adjacent(const KyokiEntry& a, const KyokiEntry& b) {
    const int d = distance(a, b);
    if (d == 1) return true;
    if (d == 2) {
        const ClauseCursor middle = middleClause(a);
        if (middle.isPassedOver() || isConnectorReading(middle.readingOf(0))) return true;
    }
    return false;
}

bool PairMatcher::connectorPair(const KyokiEntry& a, const KyokiEntry& b) {
    return distance(a, b) == 2 && isConnectorReading(middleClause(a).readingOf(0));
}

// Stricter than adjacent: a connector between the clauses does not count, and nothing may follow
// the key in a's reading.
bool PairMatcher::near(const KyokiEntry& a, const KyokiEntry& b) {
    const int d = distance(a, b);
    if (d != 1 && !(d == 2 && middleClause(a).isPassedOver())) return false;
    return a.query()->reading().size() <= a.query()->keyEnd();
}

// The gate for pairs that are not adjacent. A plain-form b never passes; otherwise a qualifies by
// a bit of 0xCC in record byte 29, or by bit 0x02 of byte 30 unless its rest starts with one of
// the two byte sequences below.
bool PairMatcher::farPair(const KyokiEntry& a, const KyokiEntry& b) {
    if (connectorPair(a, b)) return false;
    const KyokiRecord& ra = *a.record();
    const KyokiRecord& rb = *b.record();
    if ((ra.byte(29) & 0xCC) != 0 && !rb.isPlainForm()) return true;
    if ((ra.byte(30) & 0x02) == 0) return false;
    if (rb.isPlainForm()) return false;
    const std::string rest = a.rest();
    return !startsWith(rest, "\xC5") && !startsWith(rest, "\xC0\xDE");
}

// True means that the relation just graded must be dropped. Apart from the 足 test on a, the tests
// look at the word and reading of b, some of them only with certain evidence bits or only when the
// pair is not adjacent.
bool PairMatcher::idiomException() const {
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    // A reading's length without a final character outside the kana (a symbol after the word).
    const auto kanaLength = [](const std::string& r) {
        // An empty reading is given 0xA6, which lies inside the range, so nothing is subtracted
        // from size 0 and the unsigned length cannot wrap.
        const uint8_t last = r.empty() ? 0xA6 : static_cast<uint8_t>(r.back());
        return r.size() - (last < 0xA6 || last > 0xE4 ? 1 : 0);
    };
    const std::string rB = b.query()->reading();
    const std::size_t lenB = kanaLength(rB);
    const std::u16string wB = b.word();
    const std::size_t nB = wB.size();
    const uint32_t kB = b.query()->keyEnd();
    const std::string tail = b.tail();
    const std::string rA = a.query()->reading();
    const std::size_t lenA = kanaLength(rA);
    const std::u16string wA = a.word();
    const std::size_t nA = wA.size();
    const uint32_t kA = a.query()->keyEnd();
    const bool adj = adjacent(a, b);
    const uint32_t ev = evidence;
    const auto tailStartsWith = [&](const char* p) { return startsWith(tail, p); };
    const bool tailS = !tail.empty() && static_cast<uint8_t>(tail[0]) >= 0xBB &&
                       static_cast<uint8_t>(tail[0]) <= 0xBF &&
                       !(tail.size() > 1 && static_cast<uint8_t>(tail[1]) == 0xDE);
    // 1. 住む and 行かす before す-row endings.
    if (tailS) {
        if (lenB > 2 && kB == 1 && nB == 1 && wB == u"住" && startsWith(rB, "\xBD\xCF")) return true;
        // This test spares 行 when evidence has 0x10000000, or when it has 0x20000000 and the tail
        // starts with 0xBB or 0xBE.
        if ((ev & 0x10000000) == 0 && ((ev & 0x20000000) == 0 || (!tailStartsWith("\xBB") && !tailStartsWith("\xBE"))) &&
            lenB > 2 && kB == 1 && nB == 1 && wB == u"行" && startsWith(rB, "\xB2\xB6")) {
            return true;
        }
    }
    // 2. 言い.
    if (((ev & 0xA0600000) != 0 || !adj) && lenB == 2 && kB == 1 && nB == 1 && wB == u"言" && rB == "\xB2\xB2")
        return true;
    // 3. and 4. 始めて, 欠かれ, 会わせ.
    const bool hajimete = (ev & 0x400000) != 0 && lenB >= 5 && nB >= 1 && wB == u"始" &&
                          startsWith(rB, "\xCA\xBC\xDE\xD2\xC3");
    if (hajimete) return true;
    if (lenB > 2 && nB >= 1) {
        if (wB == u"欠" && startsWith(rB, "\xB6\xB6\xDA")) return true;
        if (wB == u"会" && startsWith(rB, "\xB1\xDC\xBE")) return true;
    }
    // 5. and 6. 足って, 就いて見, 言いよう.
    const auto taLeg = [&](std::size_t len, const std::string& r, const std::u16string& w, uint32_t k,
                           std::size_t tailLength) {
        // The comparison must precede the subtraction because both lengths are unsigned. A length
        // of 4 with a tail of 2 leaves the two bytes C0 AF.
        return w == u"足" && k == 1 && len >= tailLength && len - tailLength == 2 && startsWith(r, "\xC0\xAF");
    };
    if (nB == 1) {
        if ((lenB == 2 || lenB == 3) && taLeg(lenB, rB, wB, kB, tail.size())) return true;
        if (lenB >= 4 && wB == u"就" && startsWith(rB, "\xC2\xB2\xC3\xD0")) return true;
        if (lenB >= 4 && wB == u"言" && startsWith(rB, "\xB2\xB2\xD6\xB3")) return true;
        if (lenB >= 4 && wB != u"就" && wB != u"言" && taLeg(lenB, rB, wB, kB, tail.size())) return true;
    }
    if (lenA > 1 && nA == 1 && taLeg(lenA, rA, wA, kA, a.tail().size())) return true;
    // 7. 寄ります, 寄れば.
    if ((ev & 0x20000000) != 0 && nB == 1 && wB == u"寄" &&
        ((lenB >= 5 && startsWith(rB, "\xD6\xD8\xCF\xBD\xC4")) || (lenB >= 4 && startsWith(rB, "\xD6\xDA\xCA\xDE")))) {
        return true;
    }
    // 8. 発たな from afar.
    if (!adj && lenB > 2 && nB >= 1 && wB == u"発" && startsWith(rB, "\xC0\xC0\xC5")) return true;
    return false;
}

// Returns 1 when the relation is stored and 2 when it is refused. The stage counts as decided only
// after both checks, so a refused relation leaves the lower stages open.
int PairMatcher::recordMatch(int newKind, int newScore) {
    if (!fieldMatched_) return 2;
    if (idiomException()) return 2;
    decidedStage_ = stage_;
    kind = static_cast<uint16_t>(newKind);
    score = static_cast<uint16_t>(newScore);
    flags = static_cast<uint16_t>((pendingParticle_ ? 1 : 0) | 2);
    setSide = reachedSide_;
    // Copies are needed because matchAll parses the next records into the same two entries. They
    // still refer to their query and record by pointer, so both queries must outlive the list.
    matchedA_ = *a_;
    matchedB_ = *b_;
    return 1;
}

// Looks for other's key reading and word among the direct examples of the entry on the given side
// (1 for a, 2 for b). The first item that passes the filters and gets a grade decides: if
// recordMatch refuses it, later items are not tried.
bool PairMatcher::itemTest(const KyokiEntry::List& items, const KyokiEntry& other, int side, int testKind) {
    const std::string s = other.keyReading();
    const std::u16string w = other.word();
    const std::array<uint8_t, 19>& e = other.record()->features;
    const uint8_t* p = items.begin;
    for (uint32_t i = 0; i < items.count && p != nullptr && p < items.end; ++i) {
        // The list was walked at parse: each item lies inside it.
        const uint8_t lead = p[0];
        const std::size_t readingLength = p[1];
        const uint8_t* reading = p + 2;
        const std::size_t wordBytes = p[2 + readingLength];
        const uint8_t* word = p + 3 + readingLength;
        const uint8_t code = word[wordBytes];
        const uint8_t* values = word + wordBytes + 1;
        // The ten fixed bytes are the lead, two lengths, the code and two three-byte values, so a
        // reading of 3 and a word of 4 bytes make an item of 17. Advancing here lets every
        // continue below go on with the next item.
        p += readingLength + wordBytes + 10;

        // Readings are cut to 32 bytes and words to 64 UTF-16 units, so a longer item is compared
        // by its beginning only.
        const std::size_t comparedReading = std::min<std::size_t>(readingLength, 32);
        if (comparedReading != s.size() || std::memcmp(reading, s.data(), comparedReading) != 0) continue;
        const std::size_t comparedWord = std::min<std::size_t>(wordBytes, 128) / 2;
        if (comparedWord != w.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < comparedWord && same; ++k) {
            same = static_cast<char16_t>(word[2 * k] << 8 | word[2 * k + 1]) == w[k];
        }
        if (!same) continue;
        uint8_t c[20];
        if (!codeAttributes(code, c)) continue;
        bool shared = false;
        for (int k = 13; k <= 16; ++k) shared = shared || (c[k] & e[static_cast<std::size_t>(k)]) != 0;
        if (!shared) {
            // Without a shared bit in 13 to 16, an item of a's list may still fit through a
            // crossed pair of bits, such as 0x40 in e[13] with 0x20 in c[15]. An item of b's list
            // may not.
            const bool allowed =
                side == 1 && (((e[13] & 0x40) && (c[15] & 0x20)) || ((e[15] & 0x20) && (c[13] & 0x40)) ||
                              ((e[13] & 0xC0) && (c[14] & 0x02)) || ((e[14] & 0x02) && (c[13] & 0xC0)) ||
                              ((e[13] & 0xC0) && (c[14] & 0x80)) || ((e[14] & 0x80) && (c[13] & 0xC0)));
            if (!allowed) continue;
        } else if (((e[15] & c[15] & 0x80) != 0 || (e[16] & c[16] & 0x80) != 0 || (e[16] & c[16] & 0x40) != 0) &&
                   (e[17] & c[17]) == 0 && (e[18] & c[18]) == 0) {
            // When one of these three bits is shared, 17 or 18 must share a bit as well, whatever
            // else matched. Two sides with 0x40 in 16, but 0x01 against 0x02 in 17 and nothing in
            // 18, do not fit.
            continue;
        }
        if (testKind == 1 && (lead & 0x80) == 0) continue;
        const int g = generalGrade(valueAt(side == 1 ? values : values + 3), side);
        if (g == 0) continue;
        fieldMatched_ = true;
        return recordMatch(testKind, g | 0x10) == 1;
    }
    return false;
}

bool PairMatcher::relationTest(int testKind) {
    if ((relationMask & (testKind == 1 ? 0x1000u : 0x2000u)) == 0) return false;
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    const KyokiEntry::List listA = testKind == 1 ? a.list2b() : a.list2a();
    const KyokiEntry::List listB = testKind == 1 ? b.list2b() : b.list2a();
    if (listA.present() && itemTest(listA, b, 1, testKind)) return true;
    if (listB.present() && itemTest(listB, a, 2, testKind)) return true;
    return false;
}

// side names the owner of the key here, while in listTest it names the owner of the items. An item
// is the two key bytes plus 1, 3 or 6 bytes to grade for kinds 3, 4 and 5. The first item with the
// key ends the search, even if its grade is 0.
bool PairMatcher::keyTest(const uint8_t* key, const KyokiEntry::Items& items, int side, int testKind) {
    if (key == nullptr || !items.present()) return false;
    const int size = testKind == 3 ? 3 : testKind == 4 ? 5 : 8;
    for (uint32_t i = 0; i < items.count; ++i) {
        const uint8_t* item = items.begin + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
        if (item[0] != key[0] || item[1] != key[1]) continue;
        fieldMatched_ = true;
        reachedSide_ = groupKey(key) ? static_cast<uint8_t>(side) : 0;
        int g = 0;
        if (testKind == 3)
            g = kind3Grade(item[2], side);
        else if (testKind == 4)
            g = kind48Grade(valueAt(item + 2), side);
        else
            g = kind5Grade(item + 2, side);
        if (g == 0) return false;
        return recordMatch(testKind, testKind == 5 ? (g | 0x10) : g) == 1;
    }
    return false;
}

// Tries each class code of owner against each item. In contrast to keyTest, a zero grade or a
// refusal only moves on to the next item.
bool PairMatcher::listTest(const KyokiEntry::Items& items, const KyokiEntry& owner, int side, int testKind) {
    const KyokiEntry::Items codes = owner.part3Codes();
    if (!items.present() || !codes.present()) return false;
    const int size = testKind == 7 ? 8 : 5;
    for (uint32_t ci = 0; ci < codes.count; ++ci) {
        const uint8_t* c = codes.begin + 2 * static_cast<std::size_t>(ci);
        for (uint32_t i = 0; i < items.count; ++i) {
            const uint8_t* item = items.begin + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
            if (item[0] != 0xFF) {
                // The item may lack bit 0x08 of the code's first byte: code 1A 03 fits items 1A
                // 03, 12 03 and 12 FF.
                if (item[0] != c[0] && item[0] != (c[0] & 0xF7)) continue;
                if (item[1] != 0xFF && item[1] != c[1]) continue;
            }
            // Kind 7 items hold two values, of which side 2 uses the second; kind 8 items hold one
            // for both sides.
            const uint32_t value = valueAt(testKind == 7 && side == 2 ? item + 5 : item + 2);
            if ((value & 0x100) != 0 && owner.word() != owner.query()->cursor().textOf(1)) continue;
            // A catch-all item of b counts only if a's tail is empty or a particle code.
            if (item[0] == 0xFF && side == 2) {
                const std::string tail = a_->tail();
                if (!tail.empty() && !isParticleCode(tail)) continue;
            }
            fieldMatched_ = true;
            reachedSide_ = side == 1 ? 2 : 1;  // the owner of the class codes: a subject field is a set
            // Holds the code while it is being graded; it is zero again before recordMatch and
            // when the loops end.
            code1_[0] = c[0];
            code1_[1] = c[1];
            int g = testKind == 7 ? generalGrade(value, side) : kind48Grade(value, side);
            if (g != 0) {
                g |= 0x20 | codeMark(c, side);
                code1_[0] = code1_[1] = 0;
                if (recordMatch(testKind, g) == 1) return true;
            }
        }
    }
    code1_[0] = code1_[1] = 0;
    return false;
}

// Takes the entries in either order. The first relation stored ends the call, so the order of the
// tests within a stage chooses the kind.
bool PairMatcher::matchPair(const KyokiEntry& e1, const KyokiEntry& e2) {
    const bool firstEarlier = distance(e1, e2) >= 0;
    a_ = firstEarlier ? &e1 : &e2;
    b_ = firstEarlier ? &e2 : &e1;
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    const bool adj = adjacent(a, b);
    if (!adj && !farPair(a, b)) return false;
    // Returns true so that it can stand first in the && chains, clearing the marks a failed test
    // left behind.
    const auto begin = [this] {
        fieldMatched_ = false;
        reachedSide_ = 0;
        return true;
    };

    stage_ = 3;
    if (begin() && relationTest(1)) return true;
    if (begin() && relationTest(2)) return true;
    // A decision for stage 3 seen here stems from an earlier pair, since a match of this pair
    // would have returned already.
    if (decidedStage_ == 3) return false;

    stage_ = 2;
    // Works one way only, from a key of a to the items of b, and grades only the first item with
    // that key.
    if ((relationMask & 0x20) != 0 && a.key(3) != nullptr && b.items(3).present()) {
        const KyokiEntry::Items items = b.items(3);
        const uint8_t* key = a.key(3);
        for (uint32_t i = 0; i < items.count; ++i) {
            const uint8_t* item = items.begin + 8 * static_cast<std::size_t>(i);
            if (item[0] != key[0] || item[1] != key[1]) continue;
            fieldMatched_ = true;
            reachedSide_ = groupKey(key) ? 1 : 0;
            const int g = kind6Grade(item + 2);
            if (g != 0 && recordMatch(6, g | 0x10) == 1) return true;
            break;
        }
    }
    if ((relationMask & 0x10) != 0) {
        if (begin() && keyTest(a.key(2), b.items(2), 1, 5)) return true;
        if (begin() && keyTest(b.key(2), a.items(2), 2, 5)) return true;
    }
    // Kind 10 demands adjacency, so pairs let in by farPair skip it.
    if (adj && (relationMask & 0x40) != 0 && a.key(5) != nullptr && b.items(7).present()) {
        begin();
        const KyokiEntry::Items items = b.items(7);
        const uint8_t* key = a.key(5);
        for (uint32_t i = 0; i < items.count; ++i) {
            const uint8_t* item = items.begin + 8 * static_cast<std::size_t>(i);
            if (item[0] != key[0] || item[1] != key[1]) continue;
            fieldMatched_ = true;
            reachedSide_ = groupKey(key) ? 1 : 0;
            const int g = kind10Grade(item + 2);
            if (g != 0 && recordMatch(10, g | 0x10) == 1) return true;
            break;
        }
    }
    if (decidedStage_ == 2) return false;

    stage_ = 1;
    if ((relationMask & 0x02) != 0) {
        if (begin() && keyTest(b.key(4), a.items(4), 2, 4)) return true;
        if (begin() && keyTest(a.key(4), b.items(4), 1, 4)) return true;
    }
    if ((relationMask & 0x100) != 0) {
        if (begin() && listTest(a.items(5), b, 1, 7)) return true;
        if (begin() && listTest(b.items(5), a, 2, 7)) return true;
    }
    if ((relationMask & 0x200) != 0) {
        if (begin() && listTest(b.items(6), a, 2, 8)) return true;
        if (begin() && listTest(a.items(6), b, 1, 8)) return true;
    }
    // The class-code test (mask 0x400) records nothing: it clears the matched flag before it grades, so no
    // relation of its kind (9) can stand; it is left out.
    if ((relationMask & 0x01) != 0) {
        // Kind 3 comes last, so it is stored only when kinds 4, 7 and 8 gave nothing for this
        // pair.
        if (begin() && keyTest(a.key(0), b.items(0), 1, 3)) return true;
        if (begin() && keyTest(b.key(0), a.items(0), 2, 3)) return true;
        if (begin() && keyTest(a.key(1), b.items(1), 1, 3)) return true;
        if (begin() && keyTest(b.key(1), a.items(1), 2, 3)) return true;
    }
    return false;
}

bool PairMatcher::matchAll(const ClauseQuery& qA, const ClauseQuery& qB, KyokiMatchResultManager& list) {
    // Without this reset, the stage decided for the previous two clauses would suppress weaker
    // relations of these.
    pendingParticle_ = false;
    decidedStage_ = stage_ = 0;
    evidence = 0;
    code1_[0] = code1_[1] = 0;
    list.matches.clear();
    const bool bAfterA = qB.cursor().index() > qA.cursor().index();
    // The outer loop takes the later clause if the earlier one has a nominal morpheme, else the
    // earlier one. The choice fixes the order of the list and which pair is the first to set
    // decidedStage_.
    const bool outerIsB = bAfterA ? qA.cursor().hasNominalMorpheme() : !qB.cursor().hasNominalMorpheme();
    const ClauseQuery& outer = outerIsB ? qB : qA;
    const ClauseQuery& inner = outerIsB ? qA : qB;
    KyokiEntry eo, ei;
    for (std::size_t i = 0; i < outer.search().records().size(); ++i) {
        if (!outer.entryAt(i, eo)) continue;
        for (std::size_t j = 0; j < inner.search().records().size(); ++j) {
            if (!inner.entryAt(j, ei)) continue;
            if (!matchPair(eo, ei)) continue;
            list.matches.push_back(KyokiMatch{kind, score, flags, matchedA_, matchedB_, setSide});
        }
    }
    return !list.matches.empty();
}

}  // namespace zmprf
