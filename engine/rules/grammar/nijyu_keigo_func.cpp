/*
 * Finds honorifics doubled by れる or られる and proposes the wording without that auxiliary. Two
 * shapes match: an honorific verb followed by the auxiliary, and a prefixed verb with に whose next
 * phrase is なる with the auxiliary (お書きになられる). checkPhrases tries them in that order on a
 * NijyuKeigoChecker, whose match leaves iterators that buildFinding and buildCandidate then read.
 * The form of the replacement verb comes from the auxiliary itself or, through followingFormMask,
 * from the word after it. One MorphemeReplacer is shared by all calls and is made ready again for
 * each match.
 */
#include "engine/rules/grammar/nijyu_keigo_func.h"
#include "engine/core/rule_messages.h"
#include "engine/core/rule_roster.h"

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/conjugator.h"
#include "engine/text/morpheme_replacer.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr uint32_t kHonorificVerbId = 0x2400;
constexpr uint32_t kPrefixPatternVerbId = 0x2401;
constexpr uint32_t kIncludesPrefixId = 0xE003;
constexpr uint32_t kFollowingWordId = 0x1107;

// The three verbs of the prefix pattern that have a dedicated honorific verb, by the reading of the prefix
// phrase.
struct HonorificVerbEntry {
    // The reading of the whole prefix phrase, に included, must equal this. The stem and the
    // part-of-speech code then go to conjugationFormText, which supplies the ending.
    const char16_t* phraseReading;
    const char16_t* honorificStem;
    uint32_t posCode;
};
constexpr HonorificVerbEntry kHonorificVerbs[] = {
    {u"オイイニ", u"おっしゃ", 721},
    {u"オイキニ", u"いらっしゃ", 721},
    {u"オタベニ", u"召しあが", 711},
};

bool inRange(uint32_t code, uint32_t first, uint32_t last) { return code >= first && code <= last; }
bool base(const Morpheme& m, uint16_t mask) { return m.testClass(kClassBase, mask); }
bool conjugate(const Morpheme& m, uint16_t mask) { return m.testClass(kClassConjugationType, mask); }
bool row(const Morpheme& m, uint16_t mask) { return m.testClass(kClassConjugationRow, mask); }
bool form(const Morpheme& m, uint16_t mask) { return m.testClass(kClassConjugationForm, mask); }

// The replacer outlives each call and keeps what was last set in it, so a caller must set the
// engine and clear it before use.
MorphemeReplacer& sharedReplacer() {
    static MorphemeReplacer replacer;
    return replacer;
}

// The morpheme right after a verb stem: an irrealis ending, then れる/られる, and no auxiliary verb of the
// ている family after them.
bool honorificAuxFollows(const MorphemeIterator& x) {
    const Morpheme& ending = *x;
    if (!(base(ending, 0x1004) || base(ending, 0x100)) || !form(ending, 0x80)) return false;
    if (!inRange(x[1].posCode(), pos::kAuxReruFirst, pos::kAuxRareruLast)) return false;
    const uint32_t after = x[2].posCode();
    return !(after == pos::kAuxTeruStem || after == pos::kAuxDeruStem ||
             inRange(after, pos::kAuxJauStem, pos::kAuxDokuStem) ||
             inRange(after, pos::kAuxTekuStem, pos::kAuxDoruStem));
}

class NijyuKeigoChecker {
public:
    explicit NijyuKeigoChecker(const PhraseIterator& phrase) : phrase_(phrase) {}

    bool matchHonorificVerb();
    bool matchPrefixPattern();
    // Fills the finding of a matched phrase; the replacer conjugates the candidate.
    void buildFinding(ProofElementImpl& element, MorphemeReplacer& replacer);
    const PhraseIterator& auxPhrase() const { return aux_.phraseIterator(); }

private:
    bool matchPrefixPhrase();
    std::u16string buildCandidate(MorphemeReplacer& replacer);

    PhraseIterator phrase_;
    // Meaningful only after a match returned true. start_ opens the reported range, verb_ is the
    // verb the candidate conjugates, aux_ is れる or られる, and next_ is the morpheme after it,
    // invalid when the auxiliary ends its phrase.
    MorphemeIterator start_, verb_, aux_, next_;
};

// Only the first morpheme of class 0x4000 in the phrase is judged; a later one is not tried when
// it fails. On a match the stem is at v, its irrealis ending at v + 1, the auxiliary at v + 2 and
// whatever follows at v + 3.
bool NijyuKeigoChecker::matchHonorificVerb() {
    MorphemeIterator v = phrase_.firstMorpheme();
    while (v.isValid() && !base(*v, 0x4000)) v.forward(1);
    if (!v.isValid()) return false;
    const Morpheme& verb = *v;
    if (!verb.hasWordId(kHonorificVerbId)) return false;
    // The honorific id alone is not enough: verbs of these conjugation types, and the stems 召 and
    // め, are left unreported.
    if (base(verb, 0x8000) && base(verb, 0x4000) && conjugate(verb, 0x440)) return false;
    if (base(verb, 0x6000) && conjugate(verb, 0x4000)) return false;
    if (conjugate(verb, 0x20)) return false;
    if (verb.text() == u"召" || verb.text() == u"め") return false;
    if (!honorificAuxFollows(v + 1)) return false;
    start_ = verb_ = v;
    aux_ = v + 2;
    next_ = v + 3;
    return true;
}

// Matches the phrase before なる, such as お書きに, and sets start_ to the prefix, or to the word itself
// when its entry already includes the prefix. start_ may be set even when the match then fails, so
// it counts only with a true result.
bool NijyuKeigoChecker::matchPrefixPhrase() {
    MorphemeIterator w = phrase_.firstMorpheme();
    for (; w.isValid(); w.forward(1)) {
        const Morpheme& m = *w;
        if (base(m, 0x4000) || base(m, 0x8000)) break;
    }
    if (!w.isValid()) return false;
    const Morpheme& word = *w;
    static constexpr uint32_t kIds[] = {kHonorificVerbId, kPrefixPatternVerbId};
    if (!word.findWordIds(kIds, kIds + 2, nullptr)) return false;
    if (word.hasWordId(kIncludesPrefixId)) {
        start_ = w;
    } else {
        const uint32_t before = w[-1].posCode();
        if (before != 95 && before != 96) return false;
        start_ = w - 1;
    }
    MorphemeIterator after = w + 1;
    // A verb of these types has its ending as a morpheme of its own, which must be continuative
    // (the き of お書きに); after other words に has to follow directly.
    if (base(word, 0x6000) && conjugate(word, 0xC000)) {
        if (!(base(*after, 0x1004) || base(*after, 0x100)) || !form(*after, 0x40)) return false;
        after = after + 1;
    }
    // に must close the phrase, so お書きには does not match.
    return after.isValid() && (*after).text() == u"に" && after.isLast();
}

bool NijyuKeigoChecker::matchPrefixPattern() {
    if (phrase_.isLast()) return false;
    if (!matchPrefixPhrase()) return false;
    const MorphemeIterator n = (phrase_ + 1).firstMorpheme();
    const Morpheme& naru = *n;
    if (!base(naru, 0x6000) || !conjugate(naru, 0x8000) || !row(naru, 0x80) || naru.text() != u"な") return false;
    if (!honorificAuxFollows(n + 1)) return false;
    // The verb to conjugate is なる, not the prefixed one: お書きになられる keeps お書きに and turns なられる into
    // なる.
    verb_ = n;
    aux_ = n + 2;
    next_ = n + 3;
    return true;
}

void NijyuKeigoChecker::buildFinding(ProofElementImpl& element, MorphemeReplacer& replacer) {
    const PhraseIterator auxPhrase = aux_.phraseIterator();
    element.setRange(start_, auxPhrase);
    element.reason = ruleMessage("NijyuKeigoFunc", "reason");
    element.detail = ruleMessage("NijyuKeigoFunc", "detail");

    std::u16string& key = element.key.textKey;
    getText(key, start_, aux_);
    // The key is brought to the dictionary form: the conditional なられれ (before ば) has its last れ
    // replaced, giving なられる, and なられ (before ます) gains a る. In the forms 0x10 and 0x20 it is left
    // as it is.
    const Morpheme& aux = *aux_;
    if (form(aux, 0x8)) {
        if (!key.empty()) key.back() = u'る';
    } else if (!form(aux, 0x10) && !form(aux, 0x20)) {
        key += u"る";
    }

    const std::u16string candidate = buildCandidate(replacer);
    // Without a candidate the finding is still reported, just with nothing to choose.
    if (!candidate.empty()) addCandidateWord(CandidateWordImpl(candidate), element.candidates);
}

// Returns the corrected text up to the end of the auxiliary's phrase, or an empty string when no
// form can be settled or the replacer has no variant.
std::u16string NijyuKeigoChecker::buildCandidate(MorphemeReplacer& replacer) {
    uint32_t mask = 0;
    if (form(*aux_, 0x10) || form(*aux_, 0x20)) {
        mask = 0x20;
    } else {
        mask = followingFormMask(next_);
        // An auxiliary that ends its phrase has no follower there to decide the form, so the next
        // phrase is consulted: before a morpheme of class 0x20 the continuative is used.
        if (mask == 0 && !next_.isValid()) {
            MorphemeIterator after = aux_;
            if (after.nextInSentence(1) && base(*after, 0x20)) mask = 0x40;
        }
    }
    if (mask == 0) return {};

    std::u16string text;
    // True only for the prefix pattern, where なる stands in a later phrase than the one being
    // checked.
    if (phrase_.index() < verb_.phraseIterator().index()) {
        const std::u16string reading = (*phrase_).partReading(0);
        for (const HonorificVerbEntry& entry : kHonorificVerbs) {
            if (reading != entry.phraseReading) continue;
            const std::u16string ending = conjugationFormText(entry.posCode, entry.honorificStem, mask);
            // A dedicated verb replaces the prefixed verb and なる together: お行きになられます becomes
            // いらっしゃ, its ending and ます. If no ending is found, the search stops and the plain なる
            // wording below is built instead.
            if (ending.empty()) break;
            std::u16string rest;
            if (next_.isValid()) getText(rest, next_, next_.phraseIterator().lastMorpheme());
            return entry.honorificStem + ending + rest;
        }
        getText(text, start_, start_.phraseIterator().lastMorpheme());
    }

    MorphemeIterator conjugated = verb_;
    if (!replacer.analyzeAt(conjugated, mask)) return {};
    const char16_t* variant = replacer.variantAt(0);
    if (variant == nullptr || *variant == u'\0') return {};
    text += variant;

    if (next_.isValid()) {
        std::u16string rest;
        getText(rest, next_, next_.phraseIterator().lastMorpheme());
        if (!rest.empty() && base(*verb_, 0x4000) && row(*verb_, 0x2700)) {
            if (rest.front() == u'た')
                rest.front() = u'だ';
            else if (rest.front() == u'て')
                rest.front() = u'で';
        }
        // れる takes よう where なる takes う, so the よ is dropped: なられよう gives なろ and う.
        const uint32_t code = (*next_).posCode();
        text += (code == pos::kAuxYou || code == pos::kAuxYouAttributive) ? rest.substr(rest.empty() ? 0 : 1) : rest;
    }
    return text;
}

}  // namespace

// Returns the verb form wanted before `next` as a mask for analyzeAt and conjugationFormText, or 0
// when none is known, which leaves the finding without a candidate. The values above 0xFFFF do not
// fit form(), whose mask has 16 bits.
uint32_t followingFormMask(const MorphemeIterator& next) {
    const Morpheme& m = *next;
    const uint32_t code = m.posCode();
    if (inRange(code, pos::kAuxNaiFirst, pos::kAuxNaiLast) || code == pos::kAuxAdjectiveNa) return 0x200000;
    if (base(m, 0x100)) {
        if (inRange(code, pos::kAuxTaiFirst, pos::kAuxTaiLast) ||
            inRange(code, pos::kAuxSouDaFirst, pos::kAuxSouDaLast))
            return 0x40;
        if (inRange(code, pos::kAuxMasuFirst, pos::kAuxMasuLast)) return 0x80000000;
        if (m.hasWordId(kFollowingWordId)) return 0x40000000;
        // たり and だり are tested here and again among the particles, so they get the same form as た
        // under either class.
        if (inRange(code, pos::kAuxTaFirst, pos::kAuxTaLast) || code == pos::kParticleTari ||
            code == pos::kParticleDari) {
            return 0x8000000;
        }
        if (inRange(code, pos::kAuxNuFirst, pos::kAuxNuLast) || code == 467) return 0x80000;
        if (code == pos::kAuxYou || code == pos::kAuxYouAttributive) return 0x1000000;
        if (code == pos::kAuxMai || code == pos::kAuxMaiAttributive) return 0x100000;
        if (inRange(code, 419, 425)) return 0x40;
        if (form(m, 0x1) && m.text() == u"そう") return 0x40;
        return 0;
    }
    const uint16_t particle = m.particleClass();
    if (particle == 0x800) {
        if ((code == pos::kParticleWa && m.text() == u"は") || code == pos::kParticleMo || code == pos::kParticleKoso) {
            return 0x40;
        }
    } else if (particle == 0x1000) {
        if (code == pos::kAdverbialParticle) return 0x40;
    } else if (particle == 0x8000) {
        if (code == pos::kParticleTe || code == pos::kParticleChaa || code == pos::kParticleDe || code == 597 ||
            code == pos::kParticleTemo || code == pos::kParticleDemo) {
            return 0x4000000;
        }
        if (code == pos::kParticleNagara || code == pos::kParticleTsutsu) return 0x40;
        // ば wants the conditional, the same bit by which buildFinding recognises れれ.
        if (code == pos::kParticleBa) return 0x8;
        if (code == pos::kParticleTari || code == pos::kParticleDari) return 0x8000000;
    } else {
        return 0;
    }
    if (code == 235 || code == 757) return 0x80000;
    if (base(m, 0x400) && (m.text() == u"次第" || m.text() == u"しだい")) return 0x40;
    return 0;
}

NijyuKeigoFunc::NijyuKeigoFunc() : NijyuKeigoFunc(rosterEntry("NijyuKeigoFunc")) {}

NijyuKeigoFunc::NijyuKeigoFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void NijyuKeigoFunc::configure(ProofCommand& command, const OptionMap& options) {
    // A disabled rule returns before binding the dictionary engine, which checkPhrases hands to
    // the replacer.
    if (optionValue(options) == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName, kMorphEngineHolderFunction,
                                      kMorphEngineTypeName);
}

bool NijyuKeigoFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    NijyuKeigoChecker checker(phrase);
    if (!checker.matchHonorificVerb() && !checker.matchPrefixPattern()) return false;
    // The finding and the replacer are made ready only for a phrase that matched.
    counted_ptr<ProofElementImpl> element(createElement());
    MorphemeReplacer& replacer = sharedReplacer();
    replacer.setMorphEngine(dynamic_cast<MorphEngine*>(getMorphEngine()));
    replacer.clear();
    checker.buildFinding(*element, replacer);
    // For the prefix pattern this moves the caller's iterator on to the phrase of なる; for an
    // honorific verb it stays in the same phrase. The move happens even when the finding is then
    // rejected and the result is false.
    phrase = checker.auxPhrase();
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
