/*
 * Finds a word that repeats the sense of an earlier word in its sentence and offers rewrites of
 * the stretch between them. checkPhrases gathers the phrase's words that carry doubled-word
 * records, then walks back through the sentence from each one for the partner a record names. A
 * match must pass the span and blocking tests before its rewrites are filtered by unusable and
 * assembled by buildCandidate. Findings wait in a pending list so that equal ones merge into one
 * reported element. The morphological engine bound in configure serves the replacer, which
 * supplies inflected forms, so configure must run before phrases are checked.
 */
#include "engine/rules/style/kasane_kotoba_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/text/morpheme_replacer.h"

namespace zmprf {

namespace {

// The kBase masks are tested against kClassBase through base(). kTaigenExcluded belongs to
// kClassTaigen, so the literal 0x0800 that unusable passes to base() is a different class bit
// despite the equal value.
constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseAuxiliary = 0x0100;
constexpr uint16_t kBaseParticle = 0x0200;
constexpr uint16_t kBaseNoun = 0x8000;
constexpr uint16_t kBaseSuffix = 0x0020;
constexpr uint16_t kBaseStop = 0x0080;
constexpr uint16_t kTaigenExcluded = 0x0800;
constexpr uint32_t kFormMode = 32;

bool base(const Morpheme& m, uint16_t mask) { return m.testClass(kClassBase, mask); }

bool isNominal(const Morpheme& m) {
    // A morpheme without elements is never nominal; the count is tested before the attribute
    // lookup.
    return m.elementCount() != 0 && isWordAttrMatchB(m, 0) && !m.testClass(kClassTaigen, kTaigenExcluded);
}

bool sameRange(const MorphemeIterator& a, const MorphemeIterator& b) {
    // Two invalid iterators do not count as equal, so an unset context or a neighbour past the end
    // matches nothing.
    return a.isValid() && b.isValid() && a.range() == b.range();
}

// The morpheme before (after) m across the phrase border, or an invalid iterator.
MorphemeIterator neighbour(const MorphemeIterator& m, int32_t n) { return m.offset(n, true); }

// The last morpheme of the phrase before m's phrase.
MorphemeIterator previousPhraseLast(const MorphemeIterator& m) {
    const PhraseIterator p = m.phraseIterator();
    // The first phrase has nothing before it; callers test the returned iterator with isValid
    // before reading it.
    if (p.isFirst()) return MorphemeIterator();
    return (p - 1).lastMorpheme();
}

}  // namespace

KasaneKotobaFunc::KasaneKotobaFunc() : KasaneKotobaFunc(rosterEntry("KasaneKotobaFunc")) {}
KasaneKotobaFunc::KasaneKotobaFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void KasaneKotobaFunc::configure(ProofCommand& command, const OptionMap& options) {
    // A zero option returns before any engine is bound, so a disabled rule asks for no dictionary.
    if (optionValue(options) == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName, kMorphEngineHolderFunction,
                                      kMorphEngineTypeName);
}

void KasaneKotobaFunc::release() { releaseMorphEngine(); }

MorphemeReplacer& KasaneKotobaFunc::replacer() const {
    static MorphemeReplacer shared;
    shared.setMorphEngine(dynamic_cast<MorphEngine*>(getMorphEngine()));
    shared.clear();
    return shared;
}

// Looks at the morpheme after m, not at m itself, because the ending shows how the word is
// inflected. checkPhrases applies it to the carrier with the entry's own match type and to the
// partner with its match type.
bool KasaneKotobaFunc::formTest(const MorphemeIterator& m, uint32_t mask) {
    if (mask == 0) return true;
    const Morpheme& n = m[1];
    if (!base(n, kBaseEnding)) return (mask & 0x01) != 0;
    // Each mask bit stands for the form value twice its size. A mask of 0x06 has bits 0x04 and
    // 0x02, so it accepts forms 0x08 and 0x04 and refuses a following word that is not an ending,
    // since bit 0x01 is clear.
    static constexpr std::pair<uint32_t, uint16_t> pairs[] = {{0x40, 0x80}, {0x20, 0x40}, {0x10, 0x20},
                                                              {0x08, 0x10}, {0x04, 0x08}, {0x02, 0x04}};
    for (const auto& [bit, form] : pairs) {
        if ((mask & bit) != 0 && n.testClass(kClassConjugationForm, form)) return true;
    }
    return false;
}

// The order of the arguments does not matter, and two positions in one phrase give 0. For phrases
// 3 and 5 the borders 3|4 and 4|5 are examined; if phrase 5 opens with a suffix, the result is 1.
uint32_t KasaneKotobaFunc::phraseBreakCount(const PhraseIterator& a, const PhraseIterator& b) {
    uint32_t from = a.index();
    uint32_t to = b.index();
    if (from > to) std::swap(from, to);
    uint32_t count = 0;
    for (uint32_t i = from; i < to; ++i) {
        const PhraseIterator p(a.sentence(), i);
        const PhraseIterator q(a.sentence(), i + 1);
        const Phrase& next = *q;
        // A next phrase without morphemes has no first word to excuse the border, so that border
        // counts.
        if (next.morphemeCount() != 0) {
            const Morpheme& first = next.firstMorpheme();
            if (base(first, kBaseSuffix) || first.text() == u"～") continue;
            if (isNominal((*p).lastMorpheme()) && isNominal(first)) continue;
        }
        ++count;
    }
    return count;
}

// Tests the distance between partner and carrier. The flags come from the entry's getRange and are
// shared with blocks: this method reads 0x0001, 0x0020 and 0x0040, and blocks reads 0x0002 to
// 0x0010.
bool KasaneKotobaFunc::spanRejects(const Match& m, uint32_t flags) const {
    if (!m.partner.isValid() || !m.carrier.isValid()) return true;
    // With 0x0001 the two words must not be adjacent, even across a phrase border; with 0x0040
    // they must share a phrase; with 0x0020 at most one counted border may lie between them.
    if ((flags & 0x0001) != 0 && sameRange(neighbour(m.partner, 1), m.carrier)) return true;
    if ((flags & 0x0040) != 0 && m.carrier.phraseIterator().index() != m.partner.phraseIterator().index()) return true;
    if ((flags & 0x0020) != 0 && phraseBreakCount(m.partner.phraseIterator(), m.carrier.phraseIterator()) > 1)
        return true;
    return false;
}

bool KasaneKotobaFunc::blocks(const MorphemeIterator& w, const MorphemeIterator& carrier, uint32_t flags) const {
    // With 0x0010, words joined to the carrier without a counted border never block, whatever the
    // other flags say. A word one counted border away is still judged by the class tests below.
    if ((flags & 0x0010) != 0 && phraseBreakCount(w.phraseIterator(), carrier.phraseIterator()) == 0) return false;
    const Morpheme& m = *w;
    if ((flags & 0x0008) != 0 && base(m, kBaseNoun)) return true;
    if ((flags & 0x0004) != 0 && (base(m, kBaseEnding) || base(m, kBaseAuxiliary))) return true;
    if ((flags & 0x0002) != 0 && (base(m, kBaseEnding) || base(m, kBaseAuxiliary) || base(m, kBaseParticle)))
        return true;
    return false;
}

// Decides whether a rewrite would damage the words around it. A side whose replacement equals its
// present text is left unchecked, since nothing there changes.
bool KasaneKotobaFunc::unusable(const Match& m, const KasaneKotobaReplaceData& r) const {
    const MorphemeIterator& x = m.partner;
    const MorphemeIterator& c = m.carrier;
    const auto isContext = [&](const MorphemeIterator& it) { return m.hasContext && sameRange(it, m.context); };
    if (r.getFirstText() != (*x).text()) {
        // A nominal partner that continues a nominal from the previous phrase is part of a longer
        // compound, and changing one piece would break it. The following neighbour is checked
        // likewise, except when it is the context or the carrier, which the rewrite handles
        // itself.
        if (isNominal(*x) && x.isFirst()) {
            const MorphemeIterator before = neighbour(x, -1);
            if (before.isValid() && isNominal(*before)) return true;
        }
        if (isNominal(*x) && x.isLast()) {
            const MorphemeIterator after = neighbour(x, 1);
            if (after.isValid() && !isContext(after) && !sameRange(after, c) && isNominal(*after)) return true;
        }
        // Dropping the partner outright needs more room: unless it has one of these three classes,
        // it must open its phrase, and the next word in it, if there is one, must be the context
        // or the carrier. Otherwise the leftover words would lose what they attach to.
        if (r.getFirstText().empty() && !base(*x, 0x0800) && !base(*x, 0x0400) && !base(*x, 0x0200)) {
            const MorphemeIterator prevLast = previousPhraseLast(x);
            if (prevLast.isValid() && isWordAttrMatchA(*prevLast)) return true;
            if (!x.isFirst()) return true;
            const MorphemeIterator after = x + 1;
            if (after.isValid() && !isContext(after) && !sameRange(after, c)) return true;
        }
    }
    // When the rewrite drops both the context and the carrier, the carrier's own neighbour checks
    // are skipped.
    if (m.hasContext && r.getThirdText().empty() && r.getSecondText().empty()) return false;
    if (r.getSecondText() != (*c).text()) {
        if (isNominal(*c) && c.isFirst()) {
            const MorphemeIterator before = neighbour(c, -1);
            if (before.isValid() && !isContext(before) && !sameRange(before, x) && isNominal(*before)) return true;
        }
        if (isNominal(*c) && c.isLast()) {
            const MorphemeIterator after = neighbour(c, 1);
            if (after.isValid() && isNominal(*after)) return true;
        }
        // The mirror of the partner's test: a dropped carrier must end its phrase, and only the
        // context or the partner may stand directly before it.
        if (r.getSecondText().empty() && !base(*c, 0x0800) && !base(*c, 0x0400) && !base(*c, 0x0200)) {
            const MorphemeIterator prevLast = previousPhraseLast(c);
            if (prevLast.isValid() && isWordAttrMatchA(*prevLast)) return true;
            const MorphemeIterator before = c - 1;
            if (before.isValid() && !isContext(before) && !sameRange(before, x)) return true;
            if ((c + 1).isValid()) return true;
        }
    }
    return false;
}

// Appends the replacement for one word to out and sets last to the final morpheme it used up, from
// which buildCandidate goes on. Empty text drops the word, code 0 copies the text as it is, and
// another code asks the replacer for the fitting form. False means no form was found, and the
// candidate is given up.
bool KasaneKotobaFunc::rebuild(const MorphemeIterator& at, const std::u16string& text, uint32_t code,
                               std::u16string& out, MorphemeIterator& last) const {
    last = at;
    if (text.empty()) {
        // The word is dropped with the endings that belong to it.
        while ((last + 1).isValid() && base(*(last + 1), kBaseEnding)) last = last + 1;
        return true;
    }
    if (code == 0) {
        out += text;
        return true;
    }
    MorphemeReplacer& r = replacer();
    MorphemeIterator start;
    MorphemeIterator end;
    r.analyzeRange(at, &start, &end, code, text.c_str());
    const char16_t* variant = r.variantAt(0);
    if (variant == nullptr || !end.isValid()) return false;
    // The variant is copied at once, because the next call to replacer() clears the shared object.
    out += variant;
    last = end;
    return true;
}

// Walks from the first morpheme of the partner's phrase to the last of the carrier's, replacing
// partner, context and carrier and copying the rest. The range must match the one checkPhrases
// reports, or the candidate would not fit the text it replaces.
bool KasaneKotobaFunc::buildCandidate(const Match& m, const KasaneKotobaReplaceData& r, std::u16string& out) const {
    out.clear();
    MorphemeIterator k = m.partner.phraseIterator().firstMorpheme();
    const MorphemeIterator stop = m.carrier.phraseIterator().lastMorpheme();
    bool appended = false;
    bool dropped = false;  // the word just passed was left out of the candidate
    // Tests for at or past the end, not for equality, since rebuild can move k over several
    // morphemes in one step.
    const auto atStop = [&stop](const MorphemeIterator& at) {
        const uint32_t phrase = at.phraseIterator().index();
        const uint32_t stopPhrase = stop.phraseIterator().index();
        return phrase > stopPhrase || (phrase == stopPhrase && at.index() >= stop.index());
    };
    while (true) {
        if (sameRange(k, m.partner)) {
            uint32_t code = r.getFirstCode();
            // If the context is the ending right after the partner, the partner's text is taken
            // literally. An inflecting rebuild could use up that ending, and the context's
            // replacement would then never be inserted.
            if (m.hasContext && sameRange(m.partner + 1, m.context) && base(*m.context, kBaseEnding)) code = 0;
            MorphemeIterator last;
            if (!rebuild(k, r.getFirstText(), code, out, last)) return false;
            k = last;
            appended = true;
            dropped = r.getFirstText().empty();
        } else if (m.hasContext && sameRange(k, m.context)) {
            out += r.getThirdText();
            appended = true;
            dropped = r.getThirdText().empty();
        } else if (sameRange(k, m.carrier)) {
            MorphemeIterator last;
            if (!rebuild(k, r.getSecondText(), r.getSecondCode(), out, last)) return false;
            k = last;
            appended = true;
            dropped = r.getSecondText().empty();
        } else if (dropped && !atStop(k) && (*k).posCode() == pos::kComma) {
            // The comma after a word the candidate drops goes with it (まだ、時期尚早だ → 時期尚早だ, 馬から、落馬した →
            // 落馬した, 元旦の、朝に → 元旦に); one that closes the whole stretch stays (過半数以上、 → 過半数、).
        } else {
            // A suffix at the very start is left out, as it has no word before it in the
            // candidate. Once anything has been handled, even a dropped partner, suffixes are
            // copied.
            if (!(out.empty() && !appended && base(*k, kBaseSuffix))) {
                out += (*k).text();
                appended = true;
            }
            dropped = false;
        }
        if (atStop(k)) return true;
        if (!k.nextInSentence(1)) return false;
    }
}

// Gives the form shown in the message and used in the merge key; without a non-empty variant the
// word's text as written stands in.
std::u16string KasaneKotobaFunc::wordForm(const MorphemeIterator& m) const {
    MorphemeReplacer& r = replacer();
    MorphemeIterator it = m;
    if (r.analyzeAt(it, kFormMode)) {
        const char16_t* variant = r.variantAt(0);
        if (variant != nullptr && *variant != u'\0') return variant;
    }
    return (*m).text();
}

bool KasaneKotobaFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    struct Carrier {
        MorphemeIterator at;
        AddInfoKasaneKotoba record;
    };
    std::vector<Carrier> carriers;
    // Only words of the checked phrase can be carriers; partners are sought through the whole
    // sentence before them.
    for (MorphemeIterator it = phrase.firstMorpheme(); it.isValid(); it.forward(1)) {
        AddInfoKasaneKotoba record;
        if ((*it).getAddInfo(record) && record.getKasaneKotobaDataCount() != 0) carriers.push_back({it, record});
    }
    if (carriers.empty()) return false;

    std::vector<Pending> pending;
    for (const Carrier& carrier : carriers) {
        const MorphemeIterator& c = carrier.at;
        for (uint32_t e = 0; e < carrier.record.getKasaneKotobaDataCount(); ++e) {
            KasaneKotobaData entry;
            carrier.record.getKasaneKotobaData(e, entry);
            if (!formTest(c, entry.getOwnMatchType())) continue;
            MorphemeIterator s = c;
            // A carrier that opens the sentence has no earlier word to repeat.
            if (!s.prevInSentence(1)) continue;
            while (true) {
                const Morpheme& sm = *s;
                const bool matches = sm.posCode() == entry.getPosCode() && sm.reading() == entry.getReading() &&
                                     sm.text() == entry.getText() && formTest(s, entry.getMatchType());
                bool stopEntry = false;
                if (matches) {
                    Match match{s, c, MorphemeIterator(), false};
                    bool passOver = false;
                    if (!entry.getContextText().empty()) {
                        // A required context must follow the partner. If it is not found, this
                        // partner is passed over and the walk goes on to earlier words, whereas a
                        // failed span or blocking test ends the search for the entry.
                        passOver = true;
                        for (MorphemeIterator y = s + 1; y.isValid(); y.forward(1)) {
                            if ((*y).text() == entry.getContextText()) {
                                match.context = y;
                                match.hasContext = true;
                                passOver = false;
                                break;
                            }
                        }
                    }
                    if (!passOver) {
                        if (spanRejects(match, entry.getRange())) break;
                        // The blocking walk starts after the context when there is one, so neither
                        // the context nor the words before it can block.
                        MorphemeIterator w = match.hasContext ? match.context : match.partner;
                        bool blocked = false;
                        while (w.nextInSentence(1) && !sameRange(w, c)) {
                            if (blocks(w, c, entry.getRange())) {
                                blocked = true;
                                break;
                            }
                        }
                        if (blocked) break;
                        // The finding is kept even if every rewrite proves unusable; it is then
                        // reported without candidates.
                        Pending found{s.phraseIterator(), phrase, wordForm(s) + u"、" + wordForm(c), {}};
                        for (uint32_t i = 0; i < entry.getReplaceDataCount(); ++i) {
                            KasaneKotobaReplaceData r;
                            entry.getReplaceData(i, r);
                            if (unusable(match, r)) continue;
                            std::u16string text;
                            if (buildCandidate(match, r, text)) found.candidates.push_back(text);
                        }
                        bool merged = false;
                        // Several entries can find the same pair. Equal phrases and key put their
                        // candidates together, so the user sees one element instead of several on
                        // the same stretch.
                        for (Pending& p : pending) {
                            if (p.partnerPhrase.range() == found.partnerPhrase.range() &&
                                p.checkedPhrase.range() == found.checkedPhrase.range() && p.key == found.key) {
                                p.candidates.insert(p.candidates.end(), found.candidates.begin(),
                                                    found.candidates.end());
                                merged = true;
                                break;
                            }
                        }
                        if (!merged) pending.push_back(found);
                    }
                } else if (base(sm, kBaseStop) && !(sm.posCode() >= 680 && sm.posCode() <= 690)) {
                    stopEntry = true;
                }
                if (stopEntry || !s.prevInSentence(1)) break;
                // Tested after the step back, so for a carrier in phrase 12 the earliest phrase
                // examined is 3. The walk only goes backwards, which keeps the unsigned difference
                // from wrapping.
                if (c.phraseIterator().index() - s.phraseIterator().index() >= 10) break;
            }
        }
    }
    if (pending.empty()) return false;
    // Events are sent only after all carriers and entries are done, when merging is complete. Each
    // element spans from the partner's phrase to the checked one, and its text key is the pair of
    // word forms.
    for (const Pending& p : pending) {
        counted_ptr<ProofElementImpl> element(createElement());
        element->setRange(p.partnerPhrase, p.checkedPhrase);
        for (const std::u16string& text : p.candidates) addCandidateWord(CandidateWordImpl(text), element->candidates);
        element->reason = formatWide(ruleMessage("KasaneKotobaFunc", "reason"), p.key);
        element->detail = ruleMessage("KasaneKotobaFunc", "detail");
        element->key.textKey = p.key;
        events.notifyElement(element);
    }
    return true;
}

}  // namespace zmprf
