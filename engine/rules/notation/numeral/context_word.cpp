/*
 * Decides whether a record's word stands beside a name, by walking phrases outward from it.
 * matchesContextWord picks the direction from follows; both directions use join for the optional
 * separator, particleAllowed for the closing particle and headMatches for the word. The particle
 * belongs to whichever phrase comes first, so it is tested before join when the word follows and
 * after join when it precedes.
 */
#include "engine/rules/notation/numeral/context_word.h"

#include "engine/foundation/map_string.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

std::u16string fullWidth(const std::u16string& text) {
    std::u16string mapped;
    // Text that cannot be mapped is compared as it stands.
    return mapString(lcmapflag::kFullWidth, text, mapped) ? mapped : text;
}

bool particleAllowed(const ContextWord& record, const Phrase& phrase) {
    const std::u16string t = phrase.partReading(5);
    const std::uint16_t mask = record.particleMask;
    // Bit 1 admits a phrase without a particle, and a mask of exactly 1 refuses every particle.
    // With 0x201 both no particle and ノ pass; with 0x200 only ノ does. A mask of 0 matches nothing.
    if (mask & 1) {
        if (t.empty()) return true;
        if ((mask & ~1u) == 0) return false;
    } else if (t.empty()) {
        return false;
    }
    if (t.size() == 1) {
        struct Particle {
            char16_t kana;
            std::uint16_t bit;
        };
        static constexpr Particle kParticles[] = {{u'ノ', 0x200}, {u'ガ', 2},    {u'ヲ', 4},    {u'ハ', 0x400}, {u'モ', 0x800},
                                                  {u'ニ', 8},     {u'ヘ', 0x10}, {u'ト', 0x20}, {u'デ', 0x40}};
        for (const Particle& p : kParticles) {
            if (t[0] == p.kana) return (mask & p.bit) != 0;
        }
        return false;
    }
    if (t == u"ヨリ") return (mask & 0x80) != 0;
    if (t == u"カラ") return (mask & 0x100) != 0;
    return false;
}

bool headMatches(const ContextWord& record, const Phrase& phrase) {
    const std::u16string t = phrase.partText(1);
    return !t.empty() && fullWidth(t) == record.word;
}

bool tailMatches(const ContextWord& record, const Phrase& phrase, std::size_t count) {
    if ((record.particleMask & 1) == 0) return false;
    const std::u16string t = phrase.partText(1);
    // Something must remain in front of the word, since the name occupies the start of the phrase.
    if (t.size() <= count) return false;
    return fullWidth(t.substr(t.size() - count)) == record.word;
}

// Moves q over what may stand between the name's phrase and the word's phrase.
bool join(const ContextWord& record, PhraseIterator& q, ClausePhraseTest clauseTest) {
    if (record.follows == 1 && !q.forward(1)) return false;
    auto stepOver = [&] {
        // Moves a copy, so q keeps its place if there is no phrase beyond the separator.
        PhraseIterator next = q;
        const bool moved = record.follows == 1 ? next.forward(1) : next.backward(1);
        if (!moved) return false;
        q = next;
        return true;
    };
    switch (record.separatorRule) {
    case 0:
        return true;
    case 1: {
        const std::u16string text = (*q).partText(0);
        if (text.empty()) return false;
        // The dot is optional: when another phrase stands here, q stays on it and it is tested as
        // the word itself.
        return text == u"・" || text == u"･" ? stepOver() : true;
    }
    case 2:
        return clauseTest != nullptr && clauseTest(q) ? stepOver() : true;
    default:
        return false;
    }
}

bool followingMatches(const ContextWord& record, PhraseIterator q, std::size_t length, ClausePhraseTest clauseTest) {
    std::size_t n = (*q).partText(0).size();
    while (n < length) {
        if (!q.forward(1)) return false;
        n += (*q).partText(0).size();
    }
    // The last phrase runs past the name. For 静岡の with length 2, removing the closing particle
    // brings n from 3 to 2 and the next phrase is examined; for 静岡茶 n stays 3, so the last unit is
    // compared with the word.
    if (n > length) {
        const std::size_t closing = (*q).partText(5).size();
        n = n > closing ? n - closing : 0;
        if (n > length) return tailMatches(record, *q, n - length);
    }
    if (q.isLast()) return false;
    if (!particleAllowed(record, *q)) return false;
    if (!join(record, q, clauseTest)) return false;
    return headMatches(record, *q);
}

}  // namespace

bool matchesContextWord(const ContextWord& record, const MorphemeIterator& name, std::uint16_t length,
                        ClausePhraseTest clauseTest) {
    const PhraseIterator p = name.phraseIterator();
    if (!p.isValid()) return false;
    if (record.follows == 1) return followingMatches(record, p, length, clauseTest);
    if (!name.isFirst() || p.isFirst()) return false;
    PhraseIterator q = p;
    if (!q.backward(1)) return false;
    if (!join(record, q, clauseTest)) return false;
    if (!particleAllowed(record, *q)) return false;
    return headMatches(record, *q);
}

}  // namespace zmprf
