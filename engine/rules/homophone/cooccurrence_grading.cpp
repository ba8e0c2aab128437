// The grading of a co-occurrence condition against the sentence: the condition value of an item (which
// particle links the two words, whether the earlier word modifies the later, which ending the later word
// has) is checked against the half-width katakana readings after the two clause keys, the clause attributes
// and the example records. Grades: 0 the condition is not met, else 1 (strongest) to 5, 132 for grade 4
// with the 0x80 mark.
#include <cstring>

#include "engine/rules/homophone/pair_matcher.h"
#include "engine/rules/homophone/particle_codes.h"

namespace zmprf {

namespace {

// The sound marks are bytes of their own after the kana they change: か is B6 and が is B6 DE. A
// match on the kana byte therefore has to look one byte further before it counts.
constexpr uint8_t kVoiced = 0xDE;
constexpr uint8_t kSemiVoiced = 0xDF;

// Gives 0 past the end, which is no kana, so callers may look ahead without testing the length.
// The cast keeps bytes from 0x80 up positive where char is signed.
uint8_t at(const std::string& s, std::size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; }
bool marked(const std::string& s, std::size_t i) { return at(s, i) == kVoiced || at(s, i) == kSemiVoiced; }
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// p is the place just after the match, not its start.
bool endsAt(const std::string& s, std::size_t p, const char* what) {
    const std::size_t n = std::strlen(what);
    return p >= n && p <= s.size() && s.compare(p - n, n, what) == 0;
}
// Whether `what` occurs in s at a place not followed by ﾞ.
bool occursUnvoiced(const std::string& s, const char* what) {
    // An occurrence spoiled by ﾞ does not end the search; a later one may still count.
    for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) {
        if (at(s, i + std::strlen(what)) != kVoiced) return true;
    }
    return false;
}

// The trailing class of particle k ending a tail of n bytes at position start.
uint32_t classAt(int k, const std::string& t, std::size_t start, std::size_t n) {
    const std::size_t len = std::strlen(kParticleCodes[k].text);
    // For the particles listed here the class depends on where they stand; the others take their
    // bits straight from the table.
    switch (k) {
        case 0:
            return start + len == n ? 0x80000000u : 0;
        case 5:
            // The extra bit 0x8000 is given when the particle is the whole tail, or when it opens
            // a tail of two bytes whose second is ｶ (B6).
            if (n == 1 || (n == 2 && start == 0 && at(t, 1) == 0xB6)) return 0x8008000u;
            return 0x8000000u;
        case 12:
            return n == 1 ? 0x208000u : 0x200000u;
        case 26:
        case 27:
            return n == 1 ? 0x8000u : 0;
        case 28:
        case 29:
            // These two give no class, yet they still end the caller's search, so no further table
            // entry is tried.
            return 0;
        case 30:
            return n == 1 ? 1u : 0;
        default:
            return kParticleCodes[k].bits;
    }
}

// The anywhere class: the first particle of the table found anywhere in the tail decides.
uint32_t anywhereClass(const std::string& t) {
    // The outer loop runs over the table, so its order ranks the particles; an earlier entry wins
    // even if it stands later in the tail.
    for (int k = 0; k < kParticleCount; ++k) {
        const char* p = kParticleCodes[k].text;
        const std::size_t len = std::strlen(p);
        for (std::size_t i = t.find(p); i != std::string::npos; i = t.find(p, i + 1)) {
            if (marked(t, i + len)) continue;
            // Entry 30 counts only as the whole tail, and in a longer one it stops the search with
            // 0.
            if (k == 30) return t.size() == 1 ? 1u : 0;
            return kParticleCodes[k].bits;
        }
    }
    return 0;
}

// Ending detectors on a later clause's tail t with its attribute byte 19 f.
bool passive(const std::string& t, uint8_t f) {
    // ﾚ has to open the tail and needs flag 0x80; ﾗﾚ counts at any place and without the flag.
    return (startsWith(t, "\xDA") && (f & 0x80) != 0 && !marked(t, 1)) || occursUnvoiced(t, "\xD7\xDA");
}
bool causative(const std::string& t, uint8_t f) {
    const uint8_t c = at(t, 0);
    // ｻ, ｼ, ｽ or ｾ at the start. ｻﾞ begins with the same byte as ｻ, so the byte after it has to be
    // checked.
    return ((c == 0xBB || c == 0xBC || c == 0xBD || c == 0xBE) && (f & 0x80) != 0 && !marked(t, 1)) ||
           occursUnvoiced(t, "\xBB\xBE");
}
bool desiderative(const std::string& t, uint8_t f) {
    if ((f & 0x40) == 0) return false;
    // The endings are ﾀｲ, ﾀｸ, ﾀｶｯ with at least one byte more (ﾀｶｯﾀ), and ﾀｹﾚﾊﾞ.
    return (t.size() >= 2 && (startsWith(t, "\xC0\xB2") || startsWith(t, "\xC0\xB8"))) ||
           (t.size() >= 4 && startsWith(t, "\xC0\xB6\xAF")) || (t.size() >= 5 && startsWith(t, "\xC0\xB9\xDA\xCA\xDE"));
}
bool easyHard(const std::string& t, uint8_t f) {
    // ﾔｽ and ﾆｸ need a third byte, as in ﾔｽｲ; ﾂﾞﾗ and ｶﾞﾀ already have three, since ﾞ counts as
    // one.
    return (f & 0x40) != 0 && t.size() >= 3 &&
           (startsWith(t, "\xD4\xBD") || startsWith(t, "\xC6\xB8") || startsWith(t, "\xC2\xDE\xD7") ||
            startsWith(t, "\xB6\xDE\xC0"));
}
bool teAru(const std::string& t, uint8_t f) {
    return (f & 0x40) != 0 &&
           ((t.size() >= 3 && startsWith(t, "\xC3\xB1")) || (t.size() >= 4 && startsWith(t, "\xC3\xDE\xB1")));
}
// ﾃﾞｷ as in ﾃﾞｷﾙ. No flag is tested here; the caller also asks for 0x20 in attribute byte 15.
bool potential(const std::string& t) { return t.size() >= 3 && startsWith(t, "\xC3\xDE\xB7"); }

// The attribute bytes of an entry's clause, or its record's feature bytes when the clause has none.
void attributeBytes(const KyokiEntry& x, uint8_t out[20]) {
    ClauseAttributes attributes;
    if (x.query()->cursor().attributes(attributes)) {
        std::memcpy(out, attributes.bytes, 20);
        return;
    }
    std::memset(out, 0, 20);
    // The record fills bytes 0-18 only, so byte 19 stays zero and tests on the ending's flags fail
    // for such an entry.
    std::memcpy(out, x.record()->features.data(), 19);
}

bool perfective(const KyokiEntry& x) {
    uint8_t b[20];
    attributeBytes(x, b);
    const std::string t = x.tail();
    const std::size_t n = t.size();
    const bool f19 = (b[19] & 0x10) != 0;
    // The tails accepted are ﾀ, ﾀﾞ, ﾃｲﾙ, ﾃｲﾀ, ﾃﾞｲﾙ and ﾃﾞｲﾀ, or none at all when the flag in byte
    // 19 is set. The lengths count ﾞ as a byte, so ﾃﾞｲﾀ has four.
    if (b[15] >= 4 || (b[16] & 0xF8) != 0) {
        if ((n == 0 && f19) || (n == 1 && t == "\xC0") || (n == 2 && t == "\xC0\xDE") ||
            (n == 3 && (t == "\xC3\xB2\xD9" || t == "\xC3\xB2\xC0")) ||
            (n == 4 && (t == "\xC3\xDE\xB2\xD9" || t == "\xC3\xDE\xB2\xC0"))) {
            return true;
        }
        // A shorter tail that failed above still goes on to the tests of the other flags.
        if (n > 4) return false;
    }
    if ((b[15] & 3) != 0 || (b[16] & 3) != 0) {
        if ((n == 1 && t == "\xC0") || (n == 0 && f19)) return true;
    }
    if ((b[14] & 3) != 0) return n == 0 ? f19 : n == 1 && t == "\xC0";
    return false;
}

// A key that does not start at byte 0 has other reading of its clause in front of it.
bool hasPrefix(const KyokiEntry& x) { return x.query()->keyStart() != 0; }

// Honorific suffixes (くん さま さん ちゃん し たち どの ら) and word readings (えい かく きた けん …) before which
// a person or place code gets no mark: the reading up to the key end is one of them.
bool honorificOrWordReading(const std::string& r, uint32_t k) {
    static const char* const kReadings[] = {
        "\xB8\xDD", "\xBB\xCF", "\xBB\xDD", "\xC1\xAC\xDD", "\xBC", "\xC0\xC1", "\xC4\xDE\xC9", "\xD7",
        "\xB4\xB2", "\xB6\xB8", "\xB7\xC0", "\xB9\xDD", "\xBA\xD2", "\xBE\xDE\xDD", "\xBF\xB3\xDB\xB3",
        "\xC0\xB6\xBC", "\xC1\xC1", "\xC4\xB3", "\xC4\xDE\xB3", "\xC6\xBC", "\xCA\xCA", "\xCA\xD4\xBC",
        "\xCB\xB6\xDE\xBC", "\xCC\xB8", "\xCD\xDE\xB2", "\xCE\xBC", "\xCE\xDD", "\xD0\xC5\xD0", "\xD2\xB2",
        "\xB2\xCF", "\xB6\xC0", "\xB6\xDE\xC0", "\xB7\xDE\xDD", "\xBE\xDE\xB2", "\xC3\xDD", "\xC3\xB7",
        "\xD3\xD8", "\xD0\xBD\xDE", "\xCA\xC5", "\xBA\xBA\xDB"};
    // A mark right after the key end belongs to the key's last kana. Without this test the ｼ cut
    // from ｼﾞ would match the listed ｼ.
    if (k > r.size() || marked(r, k)) return false;
    const std::string head = r.substr(0, k);
    for (const char* reading : kReadings) {
        if (head == reading) return true;
    }
    return false;
}

// The trailing class of a tail t (before: the reading's byte in front of the tail, 0 when none); matched is
// the matched flag, which survives only where the deciding particle makes up the whole tail.
uint32_t trailingClassOf(const std::string& tIn, uint8_t before, bool& matched) {
    std::string t = tIn;
    std::size_t n = t.size();
    if (n < 1) return 0;
    // The tail must consist of particles, read from its end.
    for (std::size_t p = n; p >= 1;) {
        // Each round takes one piece off the end at p, with s as its length in bytes. A round that
        // finds nothing leaves s at 0 and the whole tail gets no class.
        int found = -1;
        std::size_t s = 0;
        for (int k = 0; k < kParticleCount; ++k) {
            // The first entry that fits wins, so where one particle is the end of another the
            // table order decides how much is taken off. An entry followed by a mark is really a
            // different, voiced kana.
            if (endsAt(t, p, kParticleCodes[k].text) && !(p < n && marked(t, p))) {
                found = k;
                s = std::strlen(kParticleCodes[k].text);
                break;
            }
        }
        if (found < 0) {
            // Tried only when no table entry fits: ﾉﾐ, ﾔﾗ, ﾄｼﾀ, ﾄｼﾃ and ﾄｽﾙ.
            if (endsAt(t, p, "\xC9\xD0") || endsAt(t, p, "\xD4\xD7"))
                s = 2;
            else if (endsAt(t, p, "\xC4\xBC\xC0") || endsAt(t, p, "\xC4\xBC\xC3") || endsAt(t, p, "\xC4\xBD\xD9"))
                s = 3;
            else
                s = 0;
        }
        // ﾅﾘﾉ and ｻｦ replace the length found above. ﾅﾘﾉ may begin one byte in front of the tail:
        // for the tail ﾘﾉ, p is 2, the ﾅ comes from before, and s = 3 ends the walk as a full
        // match.
        if (p >= 2) {
            const uint8_t first = p == 2 ? before : at(t, p - 3);
            if (first == 0xC5 && at(t, p - 2) == 0xD8 && at(t, p - 1) == 0xC9)
                s = 3;
            else if (endsAt(t, p, "\xBB\xA6"))
                s = 2;
        }
        // Entry 1 may only close the tail; with anything after it the tail gets no class.
        if (p < n && found == 1) s = 0;
        // Entry 27 at the end of a longer tail counts only after ﾄ (C4).
        if (p == n && n >= 2 && found == 27 && at(t, p - 2) != 0xC4) return 0;
        if (s == 0) return 0;
        if (s >= p) break;
        p -= s;
    }
    // The comma has passed the walk by now. Alone it gives 0x8000; otherwise it is cut off, so a
    // particle followed by a comma is still judged as the whole tail.
    if (at(t, n - 1) == 0xA4 || at(t, n - 1) == ',') {
        if (n == 1) return 0x8000;
        --n;
        t.resize(n);
    }
    const bool wasMatched = matched;
    for (int k = 0; k < kParticleCount; ++k) {
        const char* text = kParticleCodes[k].text;
        const std::size_t len = std::strlen(text);
        // For one entry the place nearest the end is tried first, but an earlier entry wins over a
        // later one wherever it stands.
        for (std::size_t start = n; start-- > 0;) {
            if (t.compare(start, len, text) != 0 || start + len > n) continue;
            // Worked out from the caller's value at each hit, so when a hit is passed over below,
            // the next one decides the flag anew. A flag that came in false stays false.
            if (wasMatched) matched = start == 0 && len == n;
            if (marked(t, start + len) && start + len < n) continue;
            if (k == 1) {
                if (start + len != n) continue;
                // After ﾍ or ﾃﾞ entry 1 is passed over and the search goes on, so another entry
                // can give the class.
                if (start >= 1 && at(t, start - 1) == 0xCD) continue;
                if (start >= 2 && at(t, start - 2) == 0xC3 && at(t, start - 1) == kVoiced) continue;
                return 0x800000;
            }
            return classAt(k, t, start, n);
        }
    }
    if (wasMatched) matched = false;
    return 0;
}

}  // namespace

// With no byte before the tail, a tail ﾘﾉ cannot be completed to ﾅﾘﾉ here, and the matched flag is
// dropped.
uint32_t trailingParticleClass(const std::string& tail) {
    bool matched = false;
    return trailingClassOf(tail, 0, matched);
}

uint32_t PairMatcher::trailingClass(const std::string& tail, uint8_t before) {
    // Asking for the class can clear fieldMatched_, though it does not set it, so a call has an
    // effect even when its result is ignored.
    return trailingClassOf(tail, before, fieldMatched_);
}

namespace {
// The byte of a's reading in front of its tail.
uint8_t byteBeforeTail(const KyokiEntry& x) {
    const std::string& r = x.query()->reading();
    const std::size_t tail = x.tail().size();
    return r.size() > tail ? static_cast<uint8_t>(r[r.size() - tail - 1]) : 0;
}
}  // namespace

bool PairMatcher::preCheckRejects(uint32_t& v, int side) {
    // A value without any of the upper 24 bits is not rejected, and pendingParticle_ keeps what an
    // earlier call left in it.
    if ((v & ~0xFFu) == 0) return false;
    pendingParticle_ = (v & 0x10000) != 0;
    const KyokiRecord& ra = *a_->record();
    // v is the caller's variable: before the key ｼﾞﾃﾝ the 0x40000 condition is taken out of it, so
    // the grading that follows no longer tests it.
    if ((ra.byte(31) >= 4 || ra.byte(32) >= 8) && (v & 0x40000) != 0 &&
        b_->query()->cursor().readingOf(1) == "\xBC\xDE\xC3\xDD") {
        v &= ~0x40000u;
    }
    // On side 1 a first code of the form 0x10xx does not pair with a later noun read ｻﾝ.
    if (side == 1 && code1_[0] == 0x10 && (b_->query()->attributes().bytes[13] & 0x80) != 0 &&
        b_->query()->cursor().readingOf(1) == "\xBB\xDD") {
        return true;
    }
    // Without 0x200 a prefix on the later word rejects the pair and one on the earlier word does
    // not. With 0x200 at least one of the two must have a prefix.
    if ((v & 0x200) == 0) return hasPrefix(*b_);
    return !hasPrefix(*a_) && !hasPrefix(*b_);
}

uint32_t PairMatcher::particleEvidence(uint32_t v, uint32_t& e) {
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    e = 0;
    if (a.rest().empty()) return 0;
    // e hands out the whole class found, while the return value holds only the part that meets the
    // condition.
    e = trailingClass(a.tail(), byteBeforeTail(a));
    ClauseAttributes aa;
    if (!a.query()->cursor().attributes(aa)) return 0;
    if (adjacent(a, b) && (aa.bytes[15] & 0x30) != 0) return 0;
    if ((e & v) != 0) return e & v;
    ClauseAttributes ba;
    if (b.rest().empty() || !b.query()->cursor().attributes(ba)) return 0;
    const std::string bt = b.tail();
    const uint8_t f = ba.bytes[19];
    const std::size_t aTail = a.tail().size();
    // A causative or passive ending changes the particle that the partner takes, so a condition
    // for 0x80000000 also accepts another class here. The bit returned is the one found, not the
    // one asked for.
    if ((v & 0x80000000u) != 0 && (e & 0x40000000u) != 0 && causative(bt, f)) return e & 0x40000000u;
    if ((v & 0x80000000u) != 0 && (e & 0x20000000u) != 0 && passive(bt, f)) {
        // The passive case asks for a particle of one byte. If the later record has 31/0x80 and
        // its tail starts with ｻﾚ, the earlier word also needs case code 0x10.
        const KyokiRecord& rb = *b.record();
        if (aTail == 1 && (rb.byte(19) & 0x02) == 0 &&
            ((rb.byte(31) & 0x80) == 0 || bt.size() < 2 || !startsWith(bt, "\xBB\xDA") || a.hasCaseCode(0x10))) {
            return e & 0x20000000u;
        }
    }
    // The reverse exchange: a condition for 0x40000000 accepts these classes when the later word
    // has one of the endings tested below.
    uint32_t t = e & 0x80000000u;
    if ((e & 0x800000u) != 0 && aTail == 1) t |= 0x800000u;
    if ((v & 0x40000000u) != 0 && t != 0) {
        if (passive(bt, f) || desiderative(bt, f) || easyHard(bt, f) || teAru(bt, f) ||
            (potential(bt) && (ba.bytes[15] & 0x20) != 0)) {
            return t;
        }
    }
    return 0;
}

int PairMatcher::generalGrade(uint32_t v, int side) {
    // Saved first because evidence is overwritten below, while the flag rule still needs the value
    // from before this call.
    const uint32_t previousEvidence = evidence;
    if (preCheckRejects(v, side)) return 0;
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    const bool isNear = near(a, b);
    const bool adj = adjacent(a, b);
    const int ca = a.record()->formClass();
    const int cb = b.record()->formClass();
    int g = 0;
    if (farPair(a, b)) {
        if (!isNear) {
            uint32_t bits = 0;
            const uint32_t e = particleEvidence(v, bits);
            if (e != 0) {
                if (strict) {
                    if ((e & 0x880000u) == 0) fieldMatched_ = false;
                } else if ((e & ~0x17FFFFu) == 0 && ((previousEvidence & 1) == 0 || ca != 3)) {
                    // 0x17FFFF covers bits 0-18 and 20. Evidence made of those alone clears the
                    // flag, except when the earlier evidence had bit 0 and the first word is of
                    // form class 3.
                    fieldMatched_ = false;
                }
                evidence = bits;
                // Form class 0 fits neither branch, so g stays 0 and the tests further down get
                // their turn.
                if (cb == 2 || cb == 3) {
                    g = adj ? 4 : 5;
                } else if (cb == 1) {
                    // Lying adjacent makes the grade one step stronger. With 0x800000 found, for
                    // example, the result is 2 or 3, but 4 or 5 when the earlier word has case
                    // code 0x10.
                    if ((bits & 0x60000000u) != 0)
                        g = adj ? 2 : 3;
                    else if ((bits & 0x80800000u) != 0)
                        g = a.hasCaseCode(0x10) ? (adj ? 4 : 5) : (adj ? 2 : 3);
                    else
                        g = adj ? 4 : 5;
                }
            } else if (ca != 3) {
                // With no evidence only form class 3 goes on, because such a word may still be
                // linked by the particle test further down.
                return 0;
            }
        } else if ((v & 0x80000) != 0) {
            evidence = 0x80000;
            if (cb != 0) g = 4;
        } else if (ca != 3) {
            return 0;
        }
    }
    if (ca != 0 && g == 0) {
        const bool lead = a.query()->cursor().testLeadMorpheme();
        if ((v & 0x40000) != 0 && lead) {
            // A later word of form class 0 ranks high, with 2, or 132 after form class 1; other
            // classes give 5. The flag lasts only if the earlier word has one of the endings
            // perfective accepts.
            g = cb != 0 ? 5 : (ca == 1 ? 132 : 2);
            if (!perfective(a)) fieldMatched_ = false;
            evidence = 0x40000;
        } else if ((v & 0x20000) != 0 && !lead) {
            const std::string t = a.tail();
            // A record with 31/0x20 passes only when something other than ﾃﾞｷ follows its key; the
            // bare word ends the grading with 0.
            if ((a.record()->byte(31) & 0x20) == 0 || (!a.rest().empty() && t != "\xC3\xDE\xB7")) {
                g = 5;
                evidence = 0x20000;
                fieldMatched_ = false;
            } else {
                return 0;
            }
        } else if (ca != 3) {
            return 0;
        }
    }
    // Two nouns side by side (保証期間) are also read as their example with の (保証の期間).
    const bool compound =
        (v & 0x800000) != 0 && a.rest().empty() && a.record()->isPlainForm() && b.record()->isPlainForm();
    // A compound is recorded as 0x80000 too, although its condition asked for 0x800000: the
    // evidence tells of nearness, not of a particle.
    if (isNear && ((v & 0x80000) != 0 || compound) && g == 0) {
        g = 1;
        evidence = 0x80000;
    } else if (!isNear && !a.rest().empty()) {
        const uint32_t p = trailingClass(a.tail(), byteBeforeTail(a));
        const uint32_t pv = p & v;
        // Rewritten even when g is already set, with just those bits of the class that v asks for.
        evidence = pv;
        if (pv != 0 && g == 0) {
            g = 4;
            // Strict mode keeps the flag for 0x800000 alone. Otherwise a class of 0x208000 shows
            // the rule: if v asks only for 0x8000 the flag goes, because p also has 0x200000; if v
            // asks for both bits it stays, because 0x200000 lies outside 0x17FFFF.
            const bool keep = strict ? (pv & 0x800000u) != 0
                                     : ((pv & ~0x17FFFFu) != 0 || ((pv & 1) != 0 && ca == 3) ||
                                        ((pv & 1) == 0 && (pv & 0x8000) != 0 && (p & 0x200000) == 0));
            if (!keep) fieldMatched_ = false;
        }
    }
    if (connectorPair(a, b)) {
        if (g != 0) return g;
        const std::string middle = ClauseCursor(a.query()->cursor().list(), a.query()->cursor().index() + 1).readingOf(0);
        const uint8_t first = at(middle, 0);
        // The clause between the two words decides by its first byte: ･, - or = meets 0x4000, and
        // ･ also meets 0x8000. An empty reading gives 0 and meets neither.
        if ((first == 0xA5 || first == '-' || first == '=') && (v & 0x4000) != 0) {
            g = 4;
            evidence = 0x4000;
            fieldMatched_ = false;
        } else if (first == 0xA5 && (v & 0x8000) != 0) {
            g = 4;
            evidence = 0x8000;
            fieldMatched_ = false;
        }
    }
    return g;
}

// The low half of f serves side 2 and the high half side 1, with the same layout: 8 near, 4 linked
// by a tail, 2 class 0x800000 required, 1 the pending particle. So f = 0x60 asks on side 1 for a
// tail of class 0x800000, and gives 0 for near words and on side 2.
int PairMatcher::kind3Grade(uint8_t f, int side) {
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    if (hasPrefix(b)) return 0;
    if (near(a, b)) {
        if (side == 2 && (f & 0x08) != 0) {
            evidence = 0x80000;
            pendingParticle_ = (f & 0x01) != 0;
            return 1;
        }
        if (side == 1 && (f & 0x80) != 0) {
            evidence = 0x80000;
            pendingParticle_ = (f & 0x10) != 0;
            return 1;
        }
        return 0;
    }
    if (!((f & 0x04) != 0 && side == 2) && !((f & 0x40) != 0 && side == 1)) return 0;
    if (a.rest().empty()) return 0;
    const std::string tail = a.tail();
    const uint32_t p = trailingClass(tail, byteBeforeTail(a));
    if (((side == 1 && (f & 0x20) != 0) || (side == 2 && (f & 0x02) != 0)) && (p & 0x800000u) == 0) return 0;
    // For an empty tail the index wraps to the largest value and at() gives 0, so the emptiness
    // test may follow on the next line.
    const uint8_t last = at(tail, tail.size() - 1);
    if (tail.empty() || !((last >= 0xA6 && last <= 0xDF) || (last >= 0xE0 && last <= 0xE4))) return 0;
    evidence = p;
    pendingParticle_ = (f & (side == 2 ? 0x01 : 0x10)) != 0;
    const uint8_t b15 = b.query()->attributes().bytes[15];
    const uint8_t a30 = a.record()->byte(30);
    // The classes are tried in a fixed order and the first one present decides, so 0x800000 keeps
    // the flag whatever other bits p has.
    bool keep = false;
    if (strict)
        keep = (p & 0x800000u) != 0;
    else if ((p & 0x800000u) != 0)
        keep = true;
    else if ((p & 0x40000000u) != 0)
        keep = (b15 & 0x30) != 0;
    else if ((p & 1) != 0)
        keep = (a30 & 3) != 0;
    else if ((p & 0x20000000u) != 0)
        keep = (a30 & 3) != 0 && (b15 & 0x30) != 0;
    if (!keep) fieldMatched_ = false;
    return 4;
}

int PairMatcher::kind48Grade(uint32_t v, int side) {
    if (preCheckRejects(v, side)) return 0;
    const KyokiEntry& a = *a_;
    const KyokiEntry& b = *b_;
    const KyokiRecord& ra = *a.record();
    const KyokiRecord& rb = *b.record();
    const bool adj = adjacent(a, b);
    // The first and last tests together take any bit of byte 31; of byte 32 the bit 0x04 does not
    // count.
    const auto predicate = [](const KyokiRecord& r) {
        return (r.byte(31) & 0xFC) != 0 || (r.byte(32) & 0xFB) != 0 || (r.byte(31) & 3) != 0;
    };
    if (side == 2) {
        // Side 2 wants a predicate as the later word only; side 1 below wants one as the earlier
        // word.
        if (predicate(ra) || !predicate(rb)) return 0;
        const int cb = rb.formClass();
        if (near(a, b) && (v & 0x80000) != 0) {
            // Set before the form class is tested; a class outside 1-3 goes on to the particles,
            // and evidence stays 0x80000 if they give nothing.
            evidence = 0x80000;
            if (cb >= 1 && cb <= 3) return 4;
        }
        uint32_t bits = 0;
        const uint32_t e = particleEvidence(v, bits);
        if (e == 0) return 0;
        // 0x13FFFF is narrower than the mask in generalGrade by the bit 0x40000.
        if ((e & ~0x13FFFFu) == 0) fieldMatched_ = false;
        evidence = bits;
        if (cb == 2 || cb == 3) return adj ? 4 : 5;
        if (cb == 1) {
            // Gives the same grades for form class 1 as generalGrade, folded into one test.
            if ((bits & 0x60000000u) != 0 || ((bits & 0x80800000u) != 0 && !a.hasCaseCode(0x10)))
                return adj ? 2 : 3;
            return adj ? 4 : 5;
        }
        return 0;
    }
    if (!predicate(ra)) return 0;
    // A later predicate is let through only with one of the bits 0x30 in byte 31.
    if (predicate(rb) && (rb.byte(31) & 0x30) == 0) return 0;
    const int ca = ra.formClass();
    const bool lead = a.query()->cursor().testLeadMorpheme();
    if ((v & 0x40000) != 0 && lead) {
        evidence = 0x40000;
        // Form class 0 gives grade 0 here even though the condition itself was met.
        const int g = ca == 1 ? 132 : (ca == 2 || ca == 3) ? 2 : 0;
        if (!perfective(a)) fieldMatched_ = false;
        return g;
    }
    if ((v & 0x20000) != 0 && !lead) {
        fieldMatched_ = false;
        evidence = 0x20000;
        return 5;
    }
    return 0;
}

int PairMatcher::kind5Grade(const uint8_t* six, int side) {
    // Each side has its own three bytes, placed in the upper 24 bits: 00 80 00 becomes 0x00800000.
    // The low byte stays zero, so a condition of this kind cannot ask for bit 0.
    const uint8_t* p = side == 1 ? six : six + 3;
    return generalGrade(static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8, side);
}

bool PairMatcher::laterClauseTest(uint32_t v) {
    if (preCheckRejects(v, 1)) return false;
    const KyokiEntry& b = *b_;
    const std::size_t n = b.rest().size();
    const int cb = b.record()->formClass();
    if (n == 0 && (v & 0x80000) != 0) return true;
    if (cb != 0) {
        const bool lead = b.query()->cursor().testLeadMorpheme();
        if ((v & 0x40000) != 0 && lead) return true;
        if ((v & 0x20000) != 0 && !lead) {
            if ((b.record()->byte(31) & 0x20) == 0) return true;
            return n > 0 && b.tail() != "\xC3\xDE\xB7";
        }
        // Form classes 1 and 2 end here; class 0 and those from 3 up are still judged by the
        // particles in their tail.
        if (cb < 3) return false;
    }
    if (n == 0) return false;
    return (anywhereClass(b.tail()) & v) != 0;
}

int PairMatcher::kind6Grade(const uint8_t* six) {
    const uint32_t first = static_cast<uint32_t>(six[0]) << 24 | six[1] << 16 | six[2] << 8;
    const uint32_t second = static_cast<uint32_t>(six[3]) << 24 | six[4] << 16 | six[5] << 8;
    // The second condition concerns the later clause alone and is tested first, so a failure
    // leaves evidence untouched. It may change pendingParticle_, which generalGrade then sets
    // again if the first condition is not zero.
    if (!laterClauseTest(second)) return 0;
    return generalGrade(first, 1);
}

int PairMatcher::kind10Grade(const uint8_t* pattern) {
    if (hasPrefix(*b_)) return 0;
    std::string p;
    // A pattern that fills all six bytes has no closing zero, so the count has to end the loop.
    for (int i = 0; i < 6 && pattern[i] != 0; ++i) p.push_back(static_cast<char>(pattern[i]));
    const std::string rest = a_->rest();
    bool fits = false;
    // A closing * accepts any continuation: ﾃ* fits ﾃ as well as ﾃｲﾙ, and * alone fits everything.
    // An empty pattern fits only a word with nothing after its key.
    if (!p.empty() && p.back() == '*') {
        p.pop_back();
        fits = rest.compare(0, p.size(), p) == 0 && rest.size() >= p.size();
    } else {
        fits = rest == p;
    }
    if (!fits) return 0;
    evidence = 0x20000;
    return 2;
}

uint8_t PairMatcher::codeMark(const uint8_t* c, int side) const {
    const uint16_t code = static_cast<uint16_t>(c[0] << 8 | c[1]);
    const KyokiEntry& x = side == 1 ? *a_ : *b_;
    const std::string r = x.query()->reading();
    const uint32_t k = x.query()->keyEnd();
    if ((code >= 0x1000 && code <= 0x1004) || code == 0x1101 || code == 0x1201) {
        // The key length is compared along with the start, so only the exact keys ｹﾝ, ｾｲ, ﾃﾝ and
        // ﾖｳ go unmarked, not longer words that begin with them.
        if (k == 2 && (startsWith(r, "\xB9\xDD") || startsWith(r, "\xBE\xB2") || startsWith(r, "\xC3\xDD") ||
                       startsWith(r, "\xD6\xB3")))
            return 0;
        if (k == 3 && startsWith(r, "\xBC\xC3\xDD")) return 0;
        // The local name hides the helper at() until the end of this block.
        const uint8_t* at = x.query()->attributes().bytes;
        if ((at[15] & 0x80) != 0 && (at[17] & 0x40) != 0 && k == 1 && startsWith(r, "\xB2")) return 0;
        if (honorificOrWordReading(r, k)) return 0;
        return 0xC0;
    }
    // The rule is turned round for these codes: they are marked only for the keys ﾊｹﾝ and ｲｴﾝ,
    // while the codes above are marked unless an exception applies.
    if (code == 0x1005 || code == 0x1006 || code == 0xA0CA) {
        return k == 3 && (startsWith(r, "\xCA\xB9\xDD") || startsWith(r, "\xB2\xB4\xDD")) ? 0xC0 : 0;
    }
    return 0;
}

}  // namespace zmprf
