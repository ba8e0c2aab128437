/*
 * Finds double negatives by adding up the negations of a phrase and of the phrases that carry its
 * predicate on; two or more are reported. checkPhrases first calls firstPhraseNegations, which
 * also yields the morphemes for the finding's key, and then followingNegations, which moves the
 * phrase iterator to the last phrase that belongs to the finding. negationsAfter counts inside a
 * phrase and leaves out a negation that only forms an obligation. A question particle in the last
 * phrase takes one negation off again.
 */
#include "engine/rules/style/nijyu_hitei_func.h"

#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/pos_codes.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseEndingOnly = 0x1000;
constexpr uint16_t kBaseStem = 0x6000;
constexpr uint16_t kBaseAuxiliary = 0x0100;
constexpr uint16_t kBaseParticle = 0x0200;
constexpr uint16_t kBasePrefix = 0x0800;
constexpr uint16_t kBaseNoun = 0x8000;
constexpr uint16_t kParticleStopClass = 0x1000;
constexpr uint16_t kParticleFinalClass = 0x0400;
constexpr uint16_t kTaigenFormal = 0x4000;

bool base(const Morpheme& m, uint16_t mask) { return m.testClass(kClassBase, mask); }

bool isParticleStop(const Morpheme& m) {
    return base(m, kBaseParticle) && m.testClass(kClassParticle, kParticleStopClass);
}

// か is known by its code, the longer forms by their spelling, so a final particle spelled
// otherwise is not taken for a question.
bool isQuestionEnding(const Morpheme& m) {
    const uint32_t code = m.posCode();
    if (code == pos::kParticleKa) return true;
    if (code == pos::kFinalParticleKa && m.text() == u"か") return true;
    if (base(m, kBaseParticle) && m.testClass(kClassParticle, kParticleFinalClass)) {
        const std::u16string& t = m.text();
        return t == u"かな" || t == u"かなぁ" || t == u"かなあ" || t == u"かしら";
    }
    return false;
}

// The negation in 行かなければならない that stands before ば is half of an obligation and denies nothing, so
// it is left out.
bool countsAsNegation(const MorphemeIterator& m) {
    return isNegationWord(m) && !NijyuHiteiFunc::isObligationNegation(m);
}

// The negations of a phrase that is a negated predicate of its own: one that opens with a negation word (the
// adjective ない: はず+が | な+い) or with ある followed by a negation (わけ+で+は | あ+り+ませ+ん). 0 otherwise.
uint32_t negatedPredicateNegations(const PhraseIterator& q) {
    // Callers pass the phrase after the current one, which need not exist.
    if (!q.isValid()) return 0;
    MorphemeIterator first = q.firstMorpheme();
    while (first.isValid() && base(*first, kBasePrefix)) first.forward(1);
    if (!first.isValid()) return 0;
    // negationsAfter starts behind the morpheme it is given, so the opening negation is added
    // here.
    if (countsAsNegation(first)) return 1 + NijyuHiteiFunc::negationsAfter(first, nullptr);
    const std::u16string stem = (*first).baseText();
    if (base(*first, kBaseStem) && (stem == u"ある" || stem == u"有る" || stem == u"ござる")) {
        // ある itself affirms, so only what follows it counts: あ+り+ませ+ん gives 1.
        return NijyuHiteiFunc::negationsAfter(first, nullptr);
    }
    return 0;
}

// Our analyser gives the adjective ない (and ありません) a phrase of its own: a phrase after a formal noun that is
// such a negated predicate is that noun's negation. count receives its negations.
bool negatedByNextPhrase(const PhraseIterator& q, uint32_t& count) {
    count = negatedPredicateNegations(q + 1);
    return count != 0;
}

// A phrase that ends in a topic or additive particle after a negation (分からなくも, 行かなくは, 使えないとは).
bool endsInTopicParticle(const Phrase& p) {
    const uint32_t code = p.lastMorpheme().posCode();
    return code == pos::kParticleWa || code == pos::kParticleMo || code == pos::kParticleDemo;
}

// 〜ないとは言えない, 〜ないとも限らない: a verb of saying or limiting whose negation denies the clause before と.
bool deniesQuotedClause(const PhraseIterator& p, const PhraseIterator& q) {
    const MorphemeIterator last = p.lastMorpheme();
    if (!endsInTopicParticle(*p) || (*(last - 1)).text() != u"と") return false;
    static const std::u16string_view kVerbs[] = {u"言える", u"いえる", u"限る", u"かぎる", u"言い切れる", u"思える"};
    // The base form is compared, so one entry covers the inflected forms of its verb.
    const std::u16string verb = (*q.firstMorpheme()).baseText();
    for (std::u16string_view v : kVerbs) {
        if (verb == v) return true;
    }
    return false;
}

}  // namespace

NijyuHiteiFunc::NijyuHiteiFunc() : NijyuHiteiFunc(rosterEntry("NijyuHiteiFunc")) {}
NijyuHiteiFunc::NijyuHiteiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

// Decides by what follows the negation: ば, と with a word of obligation, or て or で with は or も
// after it. m must stand on the negation itself.
bool NijyuHiteiFunc::isObligationNegation(const MorphemeIterator& m) {
    if ((*m).reading() == u"ナキャ") return true;  // the contracted なければ
    // The adjective ない of 〜でなければ and 〜でなくては comes as a stem and its ending (な+けれ, な+く): the
    // particle that makes the obligation follows the ending.
    int32_t at = 1;
    if (base(*m, kBaseStem)) {
        while (base(m[at], kBaseEndingOnly)) ++at;
    }
    const Morpheme& next = m[at];
    if (next.posCode() == pos::kParticleBa) return true;
    // 〜ないといけない, 〜ないとならない, 〜ないとだめだ, 〜ないと困る: the word after と makes the obligation. Any
    // other word after と takes the clause as its content (関与していないと否定した, 〜ないとは言えない).
    if ((next.posCode() == pos::kParticleTo || next.posCode() == pos::kParticleToConjunctive) && next.text() == u"と") {
        // Each entry has to equal the whole morpheme after と, so these are stems as the analyser
        // cuts them and not full words.
        static const std::u16string_view kObligationWords[] = {u"いけ", u"いか", u"な", u"だめ", u"駄目", u"ダメ", u"困"};
        const std::u16string& after = m[at + 1].text();
        for (std::u16string_view word : kObligationWords) {
            if (after == word) return true;
        }
        return false;
    }
    if (next.posCode() == pos::kParticleTe || next.posCode() == pos::kParticleDe) {
        const uint32_t after = m[at + 1].posCode();
        // 〜なくては and 〜なくても pass; て without は or も leaves an ordinary negation.
        return after == pos::kParticleWa || after == pos::kParticleMo;
    }
    return false;
}

// Counts the negations behind m up to the end of its phrase. After a stop particle no more are
// counted, but the loop runs on because a later ending or auxiliary can still set verb. Callers
// that do not need verb pass null.
uint32_t NijyuHiteiFunc::negationsAfter(const MorphemeIterator& m, bool* verb) {
    if (verb != nullptr) *verb = false;
    uint32_t count = 0;
    bool stopped = false;
    for (MorphemeIterator n = m + 1; n.isValid(); n.forward(1)) {
        if (!stopped && countsAsNegation(n)) {
            ++count;
        } else if (verb != nullptr && (base(*n, kBaseEnding) || base(*n, kBaseAuxiliary))) {
            *verb = true;
        } else if (isParticleStop(*n)) {
            stopped = true;
        }
    }
    return count;
}

// Tells whether the word that opens this phrase also closes the text of the phrase before it. With
// two characters found at 3 in a text of five, 3 + 2 = 5 and the test holds.
bool NijyuHiteiFunc::repeatTest(const PhraseIterator& r) {
    if (r.isFirst()) return false;
    const std::u16string s = (*r).firstMorpheme().baseText();
    const std::u16string t = (*(r - 1)).partText(0);
    // An empty string is found at 0 and would match an empty text.
    if (s.empty()) return false;
    const std::size_t at = t.find(s);
    return at != std::u16string::npos && at + s.size() == t.size();
}

uint32_t NijyuHiteiFunc::firstPhraseNegations(PhraseIterator& p, MorphemeIterator& keyPrefix,
                                              MorphemeIterator& keyWord, uint32_t& prefix) const {
    prefix = 0;
    uint32_t count = 0;
    bool stopped = false;
    MorphemeIterator m = p.firstMorpheme();
    while (m.isValid() && base(*m, kBasePrefix)) {
        if (isNegationAuxiliary(m)) {
            keyPrefix = m;
            // Set and not added to, so several negating prefixes, or a prefix before a negative
            // word, count as one.
            prefix = 1;
        }
        m.forward(1);
    }
    keyWord = m;
    if (hasNegationTangoId(m) && !isObligationNegation(m)) prefix = 1;  // なければならない: one negation
    while (true) {
        if (!m.forward(1)) {
            if (prefix == 0) break;
            if (!isWordAttrMatchC(p)) break;
            m = p.firstMorpheme();
        }
        if (!stopped && countsAsNegation(m)) {
            ++count;
        } else if (isParticleStop(*m)) {
            stopped = true;
        }
    }
    // When the phrase takes up the word before it again, one of its negations is not counted.
    if (count > 0 && repeatTest(p)) --count;
    return count + prefix;
}

// Walks the phrases after p and returns the negations they add. q is the phrase looked at and p
// the last one accepted. c is where the finding would end with one negation fewer: a phrase that
// added just one is left out of it, a phrase that added more is kept.
uint32_t NijyuHiteiFunc::followingNegations(PhraseIterator& p, PhraseIterator& c) const {
    PhraseIterator q = p + 1;
    uint32_t added = 0;
    while ((*q).morphemeCount() != 0) {
        MorphemeIterator m = q.firstMorpheme();
        while (m.isValid() && base(*m, kBasePrefix)) m.forward(1);
        const Morpheme& mm = *m;
        if (mm.hasWordId(0x4103)) {
            // The word is a negation in itself, so it adds 1 even when nothing negative follows
            // it.
            const uint32_t k = negationsAfter(m, nullptr);
            added += 1 + k;
            c = k == 0 ? p : q;
            p = q;
        } else if (mm.hasWordId(0x1300) || mm.hasWordId(0x1304)) {
            uint32_t k = negationsAfter(m, nullptr);
            // This word counts only when it is negated, either in its own phrase or by the next
            // one (わけ+で+は | あ+り+ませ+ん).
            if (k == 0) {
                if (!negatedByNextPhrase(q, k)) return added;
                // Moves onto the phrase that holds the negation, so that p, and with it the
                // reported range, ends there.
                q.forward(1);
            }
            added += k;
            c = k <= 1 ? p : q;
            p = q;
        } else if (base(mm, kBaseNoun) && mm.testClass(kClassTaigen, kTaigenFormal) && mm.reading() == u"コト") {
            // こと can be negated in its own phrase or by the next one. An ending or auxiliary
            // without a negation closes the predicate and ends the walk. If none of these holds,
            // the walk passes over こと and leaves p where it was.
            bool verb = false;
            const uint32_t k = negationsAfter(m, &verb);
            if (k > 0) {
                added += k;
                c = k <= 1 ? p : q;
                p = q;
            } else if (verb) {
                return added;
            } else if (uint32_t next = 0; negatedByNextPhrase(q, next)) {
                added += next;
                c = next <= 1 ? p : q + 1;
                p = q + 1;
                q.forward(1);
            }
        } else if (endsInTopicParticle(*p) &&
                   (negatedPredicateNegations(q) != 0 || deniesQuotedClause(p, q))) {
            // 分からなくも | ない, 不可能では | ありません, 使えないとは | 言えない.
            const uint32_t k = negatedPredicateNegations(q) != 0 ? negatedPredicateNegations(q)
                                                                 : negationsAfter(m, nullptr);
            // A verb of saying that is not negated itself (〜ないとは | 言える) denies nothing, so the
            // first negation stands alone.
            if (k == 0) return added;
            added += k;
            c = k <= 1 ? p : q;
            p = q;
        } else {
            return added;
        }
        q.forward(1);
    }
    return added;
}

bool NijyuHiteiFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    // Kept because the calls below move phrase, while the finding has to start here.
    const PhraseIterator a = phrase;
    MorphemeIterator keyPrefix, keyWord;
    uint32_t prefix = 0;
    const uint32_t n = firstPhraseNegations(phrase, keyPrefix, keyWord, prefix);
    if (n == 0) return false;
    PhraseIterator c = phrase;
    uint32_t total = n;
    const Morpheme& last = (*phrase).lastMorpheme();
    const bool deStop = last.text() == u"では" && !isWordAttrMatchAAt(phrase) &&
                        !(base(last, kBaseParticle) && last.testClass(kClassParticle, 0x0800));
    // With deStop the phrases after this one are not looked at, so two negations must stand in the
    // first part by themselves.
    if (!deStop) total += followingNegations(phrase, c);
    if (total < 2) return false;
    PhraseIterator b = phrase;
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if (isQuestionEnding(*m)) {
            // A question softens the last negation: a total of 2 falls to 1 and nothing is
            // reported, while 3 falls to 2 and the range ends at c. The loop is left at once, so a
            // second particle takes nothing more off.
            --total;
            b = c;
            if (total < 2) return false;
            break;
        }
    }
    // prefix can be 1 without a prefix morpheme, when the key word itself is negative, so the
    // iterator is tested and not the number.
    std::u16string key = keyPrefix.isValid() ? (*keyPrefix).text() : std::u16string();
    key += (*keyWord).baseText();
    // The prefix is already spelled out in the key, so its negation is taken off the number: a
    // total of 2 with prefix 1 is written as 1.
    key += formatString(ruleMessage("NijyuHiteiFunc", "count"), static_cast<int32_t>(total - prefix));
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(a, b);
    element->reason = ruleMessage("NijyuHiteiFunc", "reason");
    element->detail = ruleMessage("NijyuHiteiFunc", "detail");
    element->key.textKey = key;
    events.notifyElement(element);
    // Read after the notification, so a finding turned down there does not count as reported.
    return !element->rejected;
}

}  // namespace zmprf
