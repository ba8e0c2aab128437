#include "engine/rules/homophone/pair_matcher.h"

#include <cstring>

namespace zmprf {

namespace {

// The particles (half-width katakana, CP932) and their class bits, in the order they are tried.
struct ParticleCode {
    const char* text;
    uint32_t bits;
};
constexpr ParticleCode kParticleCodes[] = {
    {"\xB6\xDE", 0x80000000u},   {"\xC9", 0x800000u},          {"\xA6", 0x40000000u},    {"\xC6", 0x20000000u},
    {"\xCD", 0x10000000u},       {"\xC4", 0x8000000u},         {"\xD6\xD8", 0x2000000u}, {"\xB6\xD7", 0x1000000u},
    {"\xCF\xC3\xDE", 0x100000u}, {"\xC3\xDE\xD3", 0x4100000u}, {"\xC3\xDE", 0x4000000u}, {"\xCA", 0x400000u},
    {"\xD3", 0x200000u},
};
constexpr uint32_t kGa = 0x80000000u;
constexpr uint32_t kWo = 0x40000000u;
constexpr uint32_t kTopic = 0x400000u | 0x200000u;  // ハ, モ
constexpr uint32_t kSideBySide = 0x80000u;          // two nouns with nothing between them
constexpr uint32_t kModifier = 0x800u;              // a predicate or a な-word before its noun

bool isConnectorReading(const std::string& r) { return r == "\xA5" || r == "-" || r == "=" || r == "\xCF\xC0\xCA"; }

// The code's attribute bytes 12-16 (the table of the direct-example items' codes); false above 70.
bool codeAttributes(uint8_t code, uint8_t c[20]) {
    std::memset(c, 0, 20);
    if (code == 1)
        c[13] = 0x80;
    else if (code == 2)
        c[12] = 0x80, c[13] = 0x80;
    else if (code >= 3 && code <= 8)
        c[12] = static_cast<uint8_t>(0x40 >> (code - 3)), c[13] = 0x80;
    else if (code == 9)
        c[13] = 0x40, c[15] = 0x20;
    else if (code == 10)
        c[13] = 0x80, c[15] = 0x10;
    else if (code == 11)
        c[13] = 0x80, c[14] = 0x02;
    else if (code == 12)
        c[13] = 0x40, c[14] = 0x02, c[15] = 0x20;
    else if (code == 13)
        c[13] = 0x20;
    else if (code >= 14 && code <= 18)
        c[14] = static_cast<uint8_t>(code == 18 ? 0x10 : 0x80 >> (code - 14));
    else if (code == 19)
        c[13] = 0x02;
    else if (code == 20)
        c[13] = 0x01;
    else if (code == 21)
        c[13] = 0x08;
    else if (code == 22)
        c[13] = 0x04;
    else if (code >= 23 && code <= 32)
        c[15] = 0x80;
    else if (code == 33)
        c[15] = 0x40;
    else if (code == 34)
        c[15] = 0x04;
    else if (code == 35)
        c[15] = 0x28;
    else if (code == 36)
        c[15] = 0x10;
    else if (code == 37)
        c[15] = 0x02;
    else if (code == 38)
        c[15] = 0x01;
    else if (code == 39)
        c[14] = 0x02;
    else if (code == 40)
        c[14] = 0x01;
    else if (code == 41)
        c[14] = 0x08;
    else if (code == 42)
        c[14] = 0x04;
    else if (code == 43)
        c[16] = 0x20;
    else if (code == 44)
        c[16] = 0x10;
    else if (code == 45)
        c[16] = 0x08;
    else if (code >= 46 && code <= 54)
        c[16] = 0x80;
    else if (code >= 55 && code <= 67)
        c[16] = 0x40;
    else if (code == 68)
        c[16] = 0x02;
    else if (code == 69)
        c[16] = 0x01;
    else if (code == 70)
        c[15] = 0x40, c[16] = 0x10;
    else
        return false;
    return true;
}

uint32_t valueAt(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8; }

int distance(const KyokiEntry& a, const KyokiEntry& b) {
    return b.query()->cursor().index() - a.query()->cursor().index();
}

}  // namespace

uint32_t trailingParticleClass(const std::string& tailIn) {
    std::string tail = tailIn;
    if (!tail.empty() && (tail.back() == '\xA4' || tail.back() == ',')) tail.pop_back();
    if (tail.empty()) return 0;
    for (const ParticleCode& particle : kParticleCodes) {
        const std::size_t n = std::strlen(particle.text);
        if (tail.size() >= n && tail.compare(tail.size() - n, n, particle.text) == 0) return particle.bits;
    }
    return 0;
}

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

bool PairMatcher::adjacent(const KyokiEntry& a, const KyokiEntry& b) {
    const int d = distance(a, b);
    if (d == 1) return true;
    if (d != 2) return false;
    ClauseCursor middle(a.query()->cursor().list(), a.query()->cursor().index() + 1);
    return middle.textOf(0) == u" " || isConnectorReading(middle.readingOf(0));
}

int PairMatcher::grade(const KyokiEntry& a, const KyokiEntry& b, uint32_t value) {
    if (value == 0) return 0;
    const int d = distance(a, b);
    const bool near = d == 1;
    const std::string tail = a.tail();
    const uint32_t particle = trailingParticleClass(tail);
    // Two nouns side by side (人事 異動): nothing may follow the first.
    if ((value & kSideBySide) != 0 && near && tail.empty()) return 1;
    // A modifier before its word (強い 意志, 自由な 意志, 早く 起きる): a predicate ending or な, no particle.
    if ((value & kModifier) != 0 && particle == 0) {
        const bool predicate = (a.record()->byte(31) != 0) || tail == "\xC5";
        if (predicate) return near ? 2 : 4;
    }
    if ((value & particle) != 0) return near ? 1 : 4;
    // が and を give way to the topic particles は and も (意志は強い).
    if ((value & (kGa | kWo)) != 0 && (particle & kTopic) != 0) return near ? 3 : 5;
    return 0;
}

bool PairMatcher::itemTest(const KyokiEntry::List& items, const KyokiEntry& other, int side, int kind) {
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
        p += readingLength + wordBytes + 10;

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
        if (!shared) continue;
        if (kind == 1 && (lead & 0x80) == 0) continue;
        const int g = side == 1 ? grade(*a_, *b_, valueAt(values)) : grade(*a_, *b_, valueAt(values + 3));
        if (g == 0) continue;
        this->kind = static_cast<uint16_t>(kind);
        score = static_cast<uint16_t>(g | 0x10);
        flags = 2;
        return true;
    }
    return false;
}

bool PairMatcher::relationTest(int kind, const KyokiEntry& a, const KyokiEntry& b) {
    if ((relationMask & (kind == 1 ? 0x1000u : 0x2000u)) == 0) return false;
    const KyokiEntry::List listA = kind == 1 ? a.list2b() : a.list2a();
    const KyokiEntry::List listB = kind == 1 ? b.list2b() : b.list2a();
    if (listA.present() && itemTest(listA, b, 1, kind)) return true;
    if (listB.present() && itemTest(listB, a, 2, kind)) return true;
    return false;
}

bool PairMatcher::matchPair(const KyokiEntry& a, const KyokiEntry& b) {
    a_ = &a;
    b_ = &b;
    if (!adjacent(a, b)) return false;
    if (relationTest(1, a, b) || relationTest(2, a, b)) {
        decidedStage_ = 3;
        return true;
    }
    return false;
}

bool PairMatcher::matchAll(const ClauseQuery& qA, const ClauseQuery& qB, KyokiMatchResultManager& list) {
    list.matches.clear();
    decidedStage_ = 0;
    KyokiEntry ea, eb;
    for (std::size_t i = 0; i < qA.search().records().size(); ++i) {
        if (!qA.entryAt(i, ea)) continue;
        for (std::size_t j = 0; j < qB.search().records().size(); ++j) {
            if (!qB.entryAt(j, eb)) continue;
            if (matchPair(ea, eb)) list.matches.push_back(KyokiMatch{kind, score, flags, ea, eb});
        }
    }
    return !list.matches.empty();
}

}  // namespace zmprf
