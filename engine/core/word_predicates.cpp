/*
 * Answers questions about morphemes for the rule functions, from class masks, dictionary records,
 * character classes and neighbouring words. The small helpers at the top wrap Morpheme::testClass
 * and getAddInfo, and the predicates combine them. The later functions walk the sentence or phrase
 * from a given iterator; where that iterator is taken by non-const reference, the caller may get
 * it back moved, in some cases even when the answer is false. Nothing is kept between calls except
 * constant character masks.
 */
#include "engine/core/word_predicates.h"

#include "engine/dicstore/prf_add_info.h"
#include "engine/dicstore/replace_data.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/map_string.h"
#include "engine/foundation/pos_codes.h"
#include "platform/string_map.h"

namespace zmprf {

namespace {

// These five wrappers differ only in the classification the mask is read against. The same bits
// recur with another meaning, as 0x800 does in base and taigen, so a mask must stay with its
// wrapper.
bool base(const Morpheme& m, uint16_t mask) { return m.testClass(kClassBase, mask); }
bool taigen(const Morpheme& m, uint16_t mask) { return m.testClass(kClassTaigen, mask); }
bool conjugate(const Morpheme& m, uint16_t mask) { return m.testClass(kClassConjugationType, mask); }
bool v5pattern(const Morpheme& m, uint16_t mask) { return m.testClass(kClassConjugationRow, mask); }
bool conjform(const Morpheme& m, uint16_t mask) { return m.testClass(kClassConjugationForm, mask); }

// Presence is judged by whether getAddInfo succeeds; the record's content is thrown away.
template <class Record>
bool hasRecord(const Morpheme& m) {
    Record record;
    return m.getAddInfo(record);
}

std::vector<uint32_t> wordIds(const Morpheme& m) {
    AddInfoTangoID ids;
    if (!m.getAddInfo(ids)) return {};
    return ids.numbers();
}

bool isKanaChar(char16_t c) {
    const int32_t cls = classifyChar(c);
    // Dropping the sign lets half-width forms through with their full-width partners: class -2
    // passes as 2 does.
    const int32_t a = cls < 0 ? -cls : cls;
    if (a == 1 || a == 2 || a == 10 || a == 14 || a == 15) return true;
    // Of class 7 only the middle dots, hyphens, bar and equals signs listed below count as part of
    // a kana word.
    if (a != 7) return false;
    switch (c) {
        case 0x30FB:
        case 0x2010:
        case 0x002D:
        case 0x003D:
        case 0x2015:
        case 0xFF0D:
        case 0xFF1D:
        case 0xFF65:
            return true;
        default:
            return false;
    }
}

std::u16string fullWidth(const std::u16string& text) {
    std::u16string out;
    // When the mapping fails the text is used unmapped, so comparisons still have something to
    // work on.
    if (!mapString(lcmapflag::kFullWidth, std::u16string_view(text), out)) return text;
    return out;
}

bool isPhraseEndCode(uint32_t code) { return code == pos::kParticleTo || code == pos::kParticleNi; }

}  // namespace

bool isContentPosCode(uint32_t code) {
    return (code >= 1 && code <= 210) || (code >= 667 && code <= 690) || (code >= 695 && code <= 721);
}

// The result tells both the prefix and its spelling: kPrefixO gives 1 when written 御 and 2
// otherwise, kPrefixGo gives 3 and 4. Callers use 0 as "not a prefix".
uint32_t prefixKind(const Morpheme& m) {
    const uint32_t code = m.posCode();
    if (code != pos::kPrefixO && code != pos::kPrefixGo) return 0;
    const bool honorific = m.text() == u"御";
    if (code == pos::kPrefixO) return honorific ? 1 : 2;
    return honorific ? 3 : 4;
}

bool hasDouonYoureiNo(const Morpheme& m) { return hasRecord<AddInfoDouonYoureiNo>(m); }

bool hasHyougaijiInfo(const Morpheme& m) {
    return hasRecord<AddInfoHyougaijiDaitai>(m) || hasRecord<AddInfoHyougaijiKakko>(m) ||
           hasRecord<AddInfoHyougaijiMaze>(m) || hasRecord<AddInfoHyougaijiInfo>(m);
}

bool hasKouyoubunInfo(const Morpheme& m) { return hasRecord<AddInfoKouyoubun>(m); }
bool hasSystemReplaceInfo(const Morpheme& m) { return hasRecord<AddInfoSystemReplace>(m); }
bool hasUserReplaceRecord(const Morpheme& m) { return hasRecord<AddInfoUserReplace>(m); }

bool isUserReplaceTarget(const Morpheme& m) {
    AddInfoUserReplace record;
    // A morpheme without the record answers true, unlike in isSystemReplaceTarget, so a true
    // result does not prove that a record exists.
    if (!m.getAddInfo(record)) return true;
    UserReplaceData item;
    for (uint32_t i = 0; record.getUserReplaceData(i, item); ++i) {
        if (item.isPosSpecified()) return true;
    }
    return false;
}

// One item of kind 65, 66 or 67 is enough. A record holding only other kinds gives false, which
// makes this stricter than hasSystemReplaceInfo.
bool isSystemReplaceTarget(const Morpheme& m) {
    if (!base(m, 0xCC00) || m.hasWordId(0x2300)) return false;
    AddInfoSystemReplace record;
    if (!m.getAddInfo(record)) return false;
    SystemReplaceData item;
    for (uint32_t i = 0; record.getSystemReplaceData(i, item); ++i) {
        const uint32_t message = item.getReplaceKind();
        if (message == 65 || message == 66 || message == 67) return true;
    }
    return false;
}

// Returns the matching id itself, the first in the record's order, so the result serves both as a
// test and as the id.
uint32_t isAmbiguousModifierWord(const Morpheme& m) {
    for (uint32_t id : wordIds(m)) {
        if (id == 0x1104 || id == 0x1105 || id == 0x1106 || id == 0x4104) return id;
    }
    return 0;
}

bool hasNegationTangoId(const MorphemeIterator& it) { return (*it).hasWordId(0x4101) || (*it).hasWordId(0x4104); }
bool isNegationAuxiliary(const MorphemeIterator& it) { return (*it).hasWordId(0x4100); }

bool isWordAttrMatchA(const Morpheme& m) {
    return (base(m, 0x1104) && conjform(m, 0x10)) || m.posCode() == pos::kParticleGaNo ||
           (base(m, 0x8000) && taigen(m, 0x200));
}

bool isWordAttrMatchAAt(const PhraseIterator& phrase) { return isWordAttrMatchA(*phrase.lastMorpheme()); }

bool isWordAttrMatchB(const Morpheme& m, uint16_t mask) {
    // A word with base 0x8000 is settled here and never reaches the class 8 test. The mask names
    // taigen classes to refuse; 0 refuses none.
    if (base(m, 0x8000)) return taigen(m, 0xFC00) && (mask == 0 || !taigen(m, mask));
    return base(m, 8);
}

bool isSingleKanjiNoun(const Morpheme& m) {
    // The size is in UTF-16 units, so a kanji written as a surrogate pair does not qualify.
    return base(m, 0x8000) && !taigen(m, 0x400) && !hasUserReplaceRecord(m) && m.text().size() == 1 &&
           classifyChar(m.text()[0]) == 3;
}

bool skipMorphemesWithAttr(const MorphemeIterator& it, bool flag) {
    const Morpheme& m = *it;
    // 0x8CE8 does not contain 0x4000, so the flag matters only for a word that carries 0x4000
    // together with one of those bits.
    if (flag && base(m, 0x4000) && base(it[1], 0x1000)) return false;
    return base(m, 0x8CE8);
}

bool isKanaString(std::u16string_view text) {
    if (text.empty()) return false;
    for (char16_t c : text) {
        if (!isKanaChar(c)) return false;
    }
    return true;
}

bool isSingleKanaKindString(std::u16string_view text) {
    if (!isKanaString(text)) return false;
    bool hiragana = false, katakana = false;
    for (char16_t c : text) {
        const int32_t cls = classifyChar(c);
        if (cls == charclass::kHiragana) hiragana = true;
        if (cls == charclass::kKatakana || cls == -charclass::kKatakana) katakana = true;
    }
    // Marks set neither flag, so they go with either script and also pass alone. かナ fails, while
    // full-width and half-width katakana count as one kind.
    return !(hiragana && katakana);
}

// Empty text passes here, whereas isKanaString refuses it.
bool isDigitLatinDashString(std::u16string_view text) {
    for (char16_t c : text) {
        switch (classifyChar(c)) {
            case -10:
            case -7:
            case -6:
            case -4:
            case 4:
            case 6:
            case 7:
            case 10:
                break;
            default:
                return false;
        }
    }
    return true;
}

// The list must end with a null pointer, which is what stops the loop.
bool equalsAnyOf(const char16_t* text, const char16_t* const* list) {
    if (text == nullptr || list == nullptr) return false;
    const std::u16string_view t(text);
    for (; *list != nullptr; ++list) {
        if (t == *list) return true;
    }
    return false;
}

void mapStringByLocale(std::u16string_view source, std::u16string& out, uint32_t flags) {
    out = ferro::platform::mapLocaleString(flags, source);
}

// Moves at least one step, then on over morphemes that have elements but no text. One without
// elements stops the walk even if its text is empty.
void nextNonEmptyMorpheme(MorphemeIterator& it) {
    bool ok = it.nextInSentence(1);
    while (ok && (*it).elementCount() != 0 && (*it).text().empty()) ok = it.nextInSentence(1);
}

// A word with a prefix matches only when the walk starts on the prefix, which goes to prefix while
// the iterator moves on to the word. Started on the word itself, the function looks back and
// refuses if a prefix stands there, so the pair is not matched twice.
bool matchContentWord(MorphemeIterator& it, std::u16string& prefix) {
    prefix.clear();
    if (!it.isValid()) return false;
    const Morpheme& word = *it;
    if (prefixKind(word) != 0) {
        prefix = word.text();
        nextNonEmptyMorpheme(it);
        return it.isValid() && isContentPosCode((*it).posCode()) && !base(*it, 0xF8);
    }
    if (!isContentPosCode(word.posCode()) || base(word, 0xF8)) return false;
    if (it.isFirst()) return true;
    bool ok = it.prevInSentence(1);
    while (ok && (*it).elementCount() != 0 && (*it).text().empty()) ok = it.prevInSentence(1);
    if (ok && prefixKind(*it) != 0) {
        // Undoes the look back by stepping forward over the same empty morphemes.
        nextNonEmptyMorpheme(it);
        return false;
    }
    nextNonEmptyMorpheme(it);
    return it.isValid();
}

// Gathers the kana after the starting morpheme, whose own text is not included, and leaves the
// iterator on the last morpheme taken. Empty morphemes are taken too, so the iterator can move
// even when the result is false.
bool collectTrailingKana(MorphemeIterator& it, std::u16string& text, bool flag) {
    text.clear();
    if (skipMorphemesWithAttr(it, flag)) return false;
    MorphemeIterator next = it + 1;
    while (next.isValid()) {
        if (skipMorphemesWithAttr(next, flag)) break;
        const Morpheme& m = *next;
        if (!(m.elementCount() != 0 && m.text().empty())) {
            if (base(m, 8) || !isKanaString(m.text())) break;
            // Kana with a dictionary record of its own ends the run and stays outside it.
            if (hasKouyoubunInfo(m) || hasSystemReplaceInfo(m) || hasDouonYoureiNo(m) || hasUserReplaceRecord(m)) break;
            text += m.text();
        }
        it = next;
        next.forward(1);
    }
    return !text.empty();
}

// The counts are UTF-16 units of full-width text. With 東京, 都 before the word and a before of 2, 都
// is taken whole, then only 京, the tail of 東京. On the right the head of a word is cut instead. If
// the sentence runs out the result is false and the text may be partly extended.
bool extendWithNeighbours(const MorphemeIterator& it, std::u16string& text, int32_t before, int32_t after) {
    MorphemeIterator back = it;
    while (before > 0) {
        if (!back.prevInSentence(1)) return false;
        const std::u16string s = fullWidth((*back).text());
        const auto size = static_cast<int32_t>(s.size());
        text = (before >= size ? s : s.substr(s.size() - static_cast<size_t>(before))) + text;
        before -= size;
    }
    MorphemeIterator ahead = it;
    while (after > 0) {
        if (!ahead.nextInSentence(1)) return false;
        const std::u16string s = fullWidth((*ahead).text());
        const auto size = static_cast<int32_t>(s.size());
        text += after >= size ? s : s.substr(0, static_cast<size_t>(after));
        after -= size;
    }
    return true;
}

bool matchMorphemesToText(const MorphemeIterator& it, const std::u16string& notation, bool* same) {
    const std::u16string s = fullWidth((*it).text());
    const std::u16string n = fullWidth(notation);
    if (same != nullptr) {
        *same = s == n;
        // A match made up with neighbours returns true but leaves same false, so the caller can
        // tell the two apart.
        if (*same) return true;
    }
    if (s.empty() || s.size() > n.size()) return false;
    // Tries each place where the morpheme may sit in the notation. For 都 in 東京都庁 p is 2, so two
    // units are needed before it and one after.
    for (size_t p = n.find(s); p != std::u16string::npos; p = n.find(s, p + s.size())) {
        std::u16string t = s;
        const auto before = static_cast<int32_t>(p);
        const auto after = static_cast<int32_t>(n.size() - s.size() - p);
        if (extendWithNeighbours(it, t, before, after) && t == n) return true;
    }
    return false;
}

// Finds the morpheme where the running length from start reaches n. With lengths 2 and 3, n = 2
// stays on the first, n = 3 gives the second, and n = 0 gives start.
MorphemeIterator seekMorpheme(const MorphemeIterator& start, uint32_t n) {
    MorphemeIterator it = start;
    if (!it.isValid()) return it;
    uint64_t sum = 0;
    for (;;) {
        if (sum >= n) return it;
        sum += (*it).text().size();
        if (sum >= n) return it;
        if (!it.nextInSentence(1)) return it;
    }
}

std::u16string matchProperNounReading(MorphemeIterator it) {
    if (it.nextInSentence(1) && (*it).posCode() == pos::kSpace) {
        if (!it.nextInSentence(1)) return {};
    }
    if ((*it).posCode() != pos::kOpeningBracket) return {};
    if (!it.nextInSentence(1)) return {};
    static const CharClassMask allowed = CharClassMask::of(1, 2, -2, 10, 14, 15, -10, -14, -15);
    static const CharClassMask letters = CharClassMask::of(1, 2, -2);
    static const CharClassMask scripts[] = {CharClassMask::of(1, 10, 14, 15), CharClassMask::of(2, 10, 14, 15),
                                            CharClassMask::of(-2, -10, -14, -15)};
    const CharClassMask first = makeCharClassMask(std::u16string_view((*it).text()));
    // The first morpheme must hold a real kana letter. That makes the choice of script below
    // unambiguous, since marks alone would fit more than one set.
    if (!first.isSubsetOf(allowed) || !first.intersects(letters)) return {};
    const CharClassMask* script = nullptr;
    for (const CharClassMask& candidate : scripts) {
        if (first.isSubsetOf(candidate)) {
            script = &candidate;
            break;
        }
    }
    if (script == nullptr) return {};
    std::u16string reading = (*it).text();
    while (it.nextInSentence(1)) {
        if ((*it).posCode() == pos::kClosingBracket) return reading;
        // Later morphemes must keep to the script of the first, though they may consist of marks
        // alone. A sentence that ends before the closing bracket gives an empty reading.
        if (!makeCharClassMask(std::u16string_view((*it).text())).isSubsetOf(*script)) return {};
        reading += (*it).text();
    }
    return {};
}

bool isNegationWord(const MorphemeIterator& it) {
    for (uint32_t id : wordIds(*it)) {
        if (id == 0x1104 || id == 0x1106) return true;
        // These two ids depend on the context, and the first one met decides; later ids are not
        // read. The word is refused only when all the conditions on both neighbours hold together.
        if (id == 0x1105 || id == 0x4104) {
            const Morpheme& next = it[1];
            const bool excluded = it[-1].hasWordId(0x1200) && base(next, 0x6000) && conjugate(next, 0x8000) &&
                                  v5pattern(next, 0x80) && next.text() != u"な";
            return !excluded;
        }
    }
    return false;
}

bool walkClauseMorphemes(const PhraseIterator& phrase) {
    MorphemeIterator m = phrase.firstMorpheme();
    while (m.isValid() && base(*m, 0x800)) m.forward(1);
    // First shape: a conjugated word, closed either by a 0x1000 word in form 0x40 or by the
    // particle と or に, with nothing after it.
    if (base(*m, 0x6000) && conjugate(*m, 0x3800)) {
        const MorphemeIterator n = m + 1;
        if (n.isValid() && base(*n, 0x1000)) {
            return (base(*n, 0x1004) || base(*n, 0x100)) && conjform(*n, 0x40) && n.isLast();
        }
        return isPhraseEndCode((*n).posCode()) && n.isLast();
    }
    MorphemeIterator k = m + 1;
    // Second shape: a run of noun-like words. Afterwards m is the last of the run and k the word
    // behind it.
    while (base(*k, 0xCC00)) {
        m = k;
        k.forward(1);
    }
    if (!taigen(*m, 0xFC00)) return false;
    // Without a closing particle the run counts only if its last word has taigen class 0x800.
    if (!k.isValid()) return base(*m, 0x8000) && taigen(*m, 0x800);
    return isPhraseEndCode((*k).posCode()) && k.isLast();
}

bool isSingleKanjiNounPair(const MorphemeIterator& it, MorphemeIterator& end) {
    if (!isSingleKanjiNoun(*it) || taigen(*it, 0x800)) return false;
    MorphemeIterator n = it;
    while (n.nextInSentence(1) && isSingleKanjiNoun(*n)) end = n;
    // end must come in invalid: the loop sets it only when a second single-kanji noun follows, so
    // this test is what tells a lone noun from a sequence.
    if (!end.isValid()) return false;
    if (!n.isValid()) return true;
    // Following 0x400 words are drawn into the range as well.
    while (base(*n, 0x400)) {
        end = n;
        if (!n.forward(1)) break;
    }
    return true;
}

// Walks in one direction and moves the iterator to the last accepted word. any is only ever set to
// true, so the caller must initialise it. The result tells whether the walk ended in another
// phrase.
bool isAbbreviationContext(MorphemeIterator& it, bool& any, bool forward) {
    MorphemeIterator saved = it;
    MorphemeIterator current = it;
    // Going backward, a 0x400 word at the start is passed over without being accepted; going
    // forward it is accepted.
    bool first = !forward;
    while (current.isValid()) {
        const Morpheme& m = *current;
        if (base(m, 0x33F4)) break;
        bool accept = false;
        if (base(m, 0x8000)) {
            if (taigen(m, 0x2800) || !taigen(m, 0x9400)) break;
            accept = true;
        } else if (base(m, 8)) {
            accept = true;
        } else if (!first && base(m, 0x400)) {
            if (taigen(m, 0x800)) break;
            accept = true;
        }
        if (accept) {
            saved = current;
            any = true;
        }
        first = false;
        if (!(forward ? current.nextInSentence(1) : current.prevInSentence(1))) break;
    }
    // Has to be computed before the iterator is overwritten, as it compares the old place with the
    // new.
    const bool otherPhrase = saved.phraseIterator().index() != it.phraseIterator().index();
    it = saved;
    return otherPhrase;
}

// Works like the forward walk of isAbbreviationContext, but 0x400 words never move the saved
// place. The phrase is changed only when the result is true.
bool isWordAttrMatchC(PhraseIterator& phrase) {
    const MorphemeIterator start = phrase.firstMorpheme();
    MorphemeIterator saved = start;
    MorphemeIterator current = start;
    while (current.isValid()) {
        const Morpheme& m = *current;
        if (base(m, 0x33F4)) break;
        if (base(m, 0x8000)) {
            if (taigen(m, 0x2800) || !taigen(m, 0x9400)) break;
            saved = current;
        } else if (base(m, 8)) {
            saved = current;
        } else if (base(m, 0x400) && taigen(m, 0x800)) {
            break;
        }
        if (!current.nextInSentence(1)) break;
    }
    if (saved.phraseIterator().index() == start.phraseIterator().index()) return false;
    phrase = saved.phraseIterator();
    return true;
}

bool isFollowedByPotential(const MorphemeIterator& at) {
    MorphemeIterator it = at;
    if (!it.forward(1)) return false;
    // One morpheme with code 0 may stand between the stem and the auxiliary.
    if ((*it).posCode() == 0 && !it.forward(1)) return false;
    const uint32_t code = (*it).posCode();
    return code >= pos::kAuxReruFirst && code <= pos::kAuxReruLast;
}

bool isDroppedRaPotential(const MorphemeIterator& at) {
    if (!at.isValid()) return false;
    const Morpheme& m = *at;
    const uint32_t code = m.posCode();
    bool form = false;
    if (m.testClass(kClassBase, 0x6000) && m.testClass(kClassConjugationType, 0xC000)) {
        // Only type 0x4000 passes, as in 食べ before れる; a word that enters this branch is not tried
        // against the cases below.
        form = m.testClass(kClassConjugationType, 0x4000);  // one-step
    } else if ((code >= pos::kAuxSaseruFirst && code <= pos::kAuxSaseruLast) ||
               (code >= pos::kAuxSeruFirst && code <= pos::kAuxSeruLast && m.text() != u"さ")) {
        form = true;
    } else {
        form = m.testClass(kClassBase, 0x1004) && m.testClass(kClassConjugationType, 0x200);  // irregular
    }
    return form && isFollowedByPotential(at);
}

}  // namespace zmprf
