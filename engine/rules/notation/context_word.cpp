/*
 * Decides whether a record's word stands beside a name by walking whole phrases outward from it.
 * For a word after the name, the phrase where the name ends is found first, then its particle, the
 * separator and the next phrase's head are tested. For a word before it, the walk steps back,
 * passes the separator, then tests that phrase's particle and head.
 */
#include "engine/rules/notation/context_word.h"

#include "engine/core/word_predicates.h"
#include "engine/foundation/map_string.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr uint32_t kWholePhrase = 0;
constexpr uint32_t kHeadPart = 1;
constexpr uint32_t kClosingPart = 5;

std::u16string fullWidth(const std::u16string& text) {
    std::u16string out = text;
    mapString(lcmapflag::kFullWidth, text, out);
    return out;
}

uint32_t length(const std::u16string& text) { return static_cast<uint32_t>(text.size()); }

// The closing part must equal one listed particle exactly; a compound such as ニハ matches none and
// fails whatever the mask.
bool particleTest(const ContextWord& record, const Phrase& phrase) {
    const std::u16string t = phrase.partReading(kClosingPart);
    if (t.empty()) return (record.particleMask & 1) != 0;
    struct Particle {
        const char16_t* reading;
        uint16_t bit;
    };
    static constexpr Particle kParticles[] = {
        {u"ノ", 0x200}, {u"ガ", 2},    {u"ヲ", 4},    {u"ハ", 0x400},  {u"モ", 0x800},   {u"ニ", 8},
        {u"ヘ", 0x10},  {u"ト", 0x20}, {u"デ", 0x40}, {u"ヨリ", 0x80}, {u"カラ", 0x100},
    };
    for (const Particle& p : kParticles) {
        if (t == p.reading) return (record.particleMask & p.bit) != 0;
    }
    return false;
}

// Only the phrase's side is widened, so record.word must already be full-width to match.
bool headTest(const ContextWord& record, const Phrase& phrase) {
    const std::u16string t = phrase.partText(kHeadPart);
    return !t.empty() && fullWidth(t) == record.word;
}

// Tests a word inside the name's own phrase, where `count` is the number of units left after the
// name. The head must be longer than that, so part of the name precedes the word.
bool tailTest(const ContextWord& record, const Phrase& phrase, uint32_t count) {
    if ((record.particleMask & 1) == 0) return false;
    const std::u16string t = phrase.partText(kHeadPart);
    if (t.size() <= count) return false;
    return fullWidth(t.substr(t.size() - count)) == record.word;
}

bool isDotPhrase(const Phrase& phrase) {
    const std::u16string text = phrase.partText(kWholePhrase);
    return text == u"・" || text == u"･";
}

// Moves q onto the phrase that must hold the word; false when the rule cannot be met.
bool applyJoiner(const ContextWord& record, PhraseIterator& q) {
    const bool forward = record.follows == 1;
    if (forward && !q.forward(1)) return false;
    auto passOver = [&](bool pass) {
        if (!pass) return true;
        // Steps a copy, so q moves only if there is a phrase to step to.
        PhraseIterator moved = q;
        if (forward ? moved.forward(1) : moved.backward(1)) q = moved;
        return true;
    };
    switch (record.separatorRule) {
        case 0:
            return true;
        case 1:
            if ((*q).partText(kWholePhrase).empty()) return false;
            return passOver(isDotPhrase(*q));
        case 2:
            return passOver(walkClauseMorphemes(q));
        default:
            return false;
    }
}

bool followingContext(const ContextWord& record, const MorphemeIterator& name, uint32_t nameLength) {
    PhraseIterator q = name.phraseIterator();
    // Units from the name's start to the end of its phrase.
    const uint32_t nameStart = name.range().position;
    const ElementRange phraseRange = q.range();
    // Clamped at 0 because the subtraction is unsigned.
    uint32_t n = phraseRange.position + phraseRange.length > nameStart
                     ? phraseRange.position + phraseRange.length - nameStart
                     : 0;
    while (n < nameLength) {
        if (!q.forward(1) || !q.isValid()) return false;
        n += length((*q).partText(kWholePhrase));
    }
    // The name ends inside this phrase. ビルマ in ビルマの: 4 units less the closing の leaves 3, the
    // name's length, so the next phrase is tried. セイロン in セイロンティー: 7 exceeds 4, so the last 3
    // units must be the word.
    if (n > nameLength) {
        const uint32_t closing = length((*q).partText(kClosingPart));
        n = n > closing ? n - closing : 0;
        if (n > nameLength) return tailTest(record, *q, n - nameLength);
    }
    if (q.isLast()) return false;
    // Must precede applyJoiner, which moves q off the phrase that carries the particle.
    if (!particleTest(record, *q)) return false;
    if (!applyJoiner(record, q)) return false;
    return headTest(record, *q);
}

}  // namespace

bool matchesContextWord(const ContextWord& record, const MorphemeIterator& name, uint32_t length) {
    if (!name.isValid() || record.word.empty()) return false;
    if (record.follows == 1) return followingContext(record, name, length);
    // The name must open its phrase, or other morphemes would stand between it and the word.
    if (!name.isFirst() || name.phraseIterator().isFirst()) return false;
    PhraseIterator q = name.phraseIterator();
    if (!q.backward(1)) return false;
    if (!applyJoiner(record, q)) return false;
    // Here the particle closes the word's own phrase, so it is read after the separator is passed.
    if (!particleTest(record, *q)) return false;
    return headTest(record, *q);
}

}  // namespace zmprf
