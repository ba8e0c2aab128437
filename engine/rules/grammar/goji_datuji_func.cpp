/*
 * Looks for particles and suffixes typed twice or left alone in a phrase, and reports at most one
 * finding for it. checkPhrases tries the checks in a fixed order, and they share one morpheme
 * iterator: the check that holds leaves it on the morpheme to blame, which report then marks. The
 * doubled て comes last and has its own report, because its finding spans two morphemes and offers
 * a candidate.
 */
#include "engine/rules/grammar/goji_datuji_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

// These masks only have meaning together with the class field they are tested in:
// kConjugateLoneParticle and kParticleNo have the same value but belong to different fields, while
// kParticleFollowing and kParticleCase are the same bit of the same field.
constexpr uint16_t kBaseUnknown = 0x8;
constexpr uint16_t kBaseParticle = 0x200;
constexpr uint16_t kBaseSuffix = 0x400;
constexpr uint16_t kBaseLoneParticle = 0x6000;
constexpr uint16_t kConjugateLoneParticle = 0x4000;
constexpr uint16_t kParticleNo = 0x4000;
constexpr uint16_t kParticleFollowing = 0x2000;
constexpr uint16_t kParticleCase = 0x2000;

bool has(const Morpheme& m, uint16_t field, uint16_t mask) { return m.testClass(field, mask); }

}  // namespace

GojiDatujiFunc::GojiDatujiFunc() : GojiDatujiFunc(rosterEntry("GojiDatujiFunc")) {}

GojiDatujiFunc::GojiDatujiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void GojiDatujiFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    // Cleared first, so that configuring again with the option at 0 turns the rule off.
    checkFlags_ = 0;
    if (optionValue(options) != 0) checkFlags_ |= 1;
    setEnabled(checkFlags_ != 0);
}

bool GojiDatujiFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if ((checkFlags_ & 1) == 0) return false;
    MorphemeIterator m;
    // The short circuit matters: a failing check may leave m anywhere, and a later check would
    // overwrite the position of one that held.
    if (isLoneParticlePhrase(phrase, m) || isDoubledDe(phrase, m) || isDoubledNo(phrase, m) ||
        isDoubledCaseParticle(phrase, m) || isSameMorphemeTwice(phrase, m) || isParticlesInRow(phrase, m)) {
        return report(events, m);
    }
    if (isDoubledTe(phrase, m)) return reportDoubledTe(events, m);
    return false;
}

bool GojiDatujiFunc::isLoneParticlePhrase(const PhraseIterator& phrase, MorphemeIterator& m) const {
    m = phrase.firstMorpheme();
    if (!has(*m, kClassBase, kBaseLoneParticle) || !has(*m, kClassConjugationType, kConjugateLoneParticle))
        return false;
    // The class bits describe the first morpheme only, so the text is compared as a whole: に
    // passes, while には does not.
    const std::u16string text = (*phrase).partText(0);
    return text == u"に" || text == u"で" || text == u"へ";
}

// Holds when the phrase ends in the case particle で and a second で read as the continuative of だ;
// m stays on the second. The next morpheme must exist and be a known word, and かけ is excluded
// because the second で may then belong to でかける.
bool GojiDatujiFunc::isDoubledDe(const PhraseIterator& phrase, MorphemeIterator& m) const {
    m = phrase.lastMorpheme();
    const Morpheme& before = m.at(-1, false);
    if (before.posCode() != pos::kParticleCaseDe || before.text() != u"で") return false;
    if ((*m).posCode() != pos::kAuxDaContinuative || (*m).text() != u"で") return false;
    const MorphemeIterator next = m.offset(1);
    return next.isValid() && !has(*next, kClassBase, kBaseUnknown) && (*next).text() != u"かけ";
}

bool GojiDatujiFunc::isDoubledNo(const PhraseIterator& phrase, MorphemeIterator& m) const {
    if ((*phrase).morphemeCount() < 2) return false;
    m = phrase.lastMorpheme();
    const Morpheme& no = m.at(-1, false);
    if (!has(no, kClassBase, kBaseParticle) || !has(no, kClassParticle, kParticleNo) || no.text() != u"の")
        return false;
    // The analyser gives が the same code as the case particle の: the second の must be one.
    if ((*m).posCode() != pos::kParticleGaNo || (*m).text() != u"の") return false;
    // Two steps back from the second の is the morpheme before the pair. If there is none, or it is
    // no content word, the pair is reported at once; after a content word, the next phrase must
    // also begin with a one-step verb stem written で.
    const MorphemeIterator beforeNo = m.offset(-2, false);
    if (!beforeNo.isValid() || isContentPosCode((*beforeNo).posCode())) return true;
    const Morpheme& nextFirst = (phrase + 1).firstMorpheme().at(0, false);
    const uint32_t code = nextFirst.posCode();
    return code >= pos::kOneStepStemFirst && code <= pos::kOneStepStemLast && nextFirst.text() == u"で";
}

bool GojiDatujiFunc::isDoubledCaseParticle(const PhraseIterator& phrase, MorphemeIterator& m) const {
    // Starts at the second morpheme so that each one can be compared with its predecessor; on
    // success m is on the second particle.
    for (m = phrase.firstMorpheme() + 1; m.isValid(); m.forward(1)) {
        const Morpheme& second = *m;
        const Morpheme& first = m.at(-1, false);
        if (!has(second, kClassBase, kBaseParticle) || !has(second, kClassParticle, kParticleCase)) continue;
        // The code alone is not enough, since が and の can share one: がの has equal codes but
        // different texts and is passed over.
        if (first.posCode() != second.posCode() || first.text() != second.text()) continue;
        const MorphemeIterator next = m.offset(1);
        if (!next.isValid() || has(*next, kClassBase, kBaseUnknown)) continue;
        if (second.text() == u"で" && (*next).text().starts_with(u"か")) continue;  // 車ででかける: で出かける
        return true;
    }
    return false;
}

// In 田中さんさん, m stops on the first さん, its text is kept, and the step forward finds a second suffix
// with equal text. The result is true with m on the second さん, the one to blame.
bool GojiDatujiFunc::isSameMorphemeTwice(const PhraseIterator& phrase, MorphemeIterator& m) const {
    for (m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if (!has(*m, kClassBase, kBaseSuffix)) continue;
        const std::u16string& text = (*m).text();  // the morpheme's own, which outlives the step
        if (!m.forward(1)) return false;
        if (has(*m, kClassBase, kBaseSuffix) && (*m).text() == text) return true;
    }
    return false;
}

// Looks for a morpheme accepted by isWordAttrMatchA, then も, then a further particle, and leaves m
// on も. The third must be は, or a particle of the following class whose code is neither that of が
// and の nor that of と.
bool GojiDatujiFunc::isParticlesInRow(const PhraseIterator& phrase, MorphemeIterator& m) const {
    for (m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if (!isWordAttrMatchA(*m)) continue;
        if (!m.forward(1)) return false;
        if ((*m).posCode() != pos::kParticleMo) continue;
        const MorphemeIterator after = m + 1;
        if (!after.isValid() || !has(*after, kClassBase, kBaseParticle)) continue;
        const uint32_t code = (*after).posCode();
        if ((code == pos::kParticleWa && (*after).text() == u"は") ||
            (has(*after, kClassParticle, kParticleFollowing) && code != pos::kParticleGaNo &&
             code != pos::kParticleTo)) {
            return true;
        }
    }
    return false;
}

bool GojiDatujiFunc::isDoubledTe(const PhraseIterator& phrase, MorphemeIterator& m) const {
    for (m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        const uint32_t stem = (*m).posCode();
        if (stem != pos::kAuxTeruStem && stem != pos::kAuxDeruStem) continue;
        // The grouping puts an empty ending (code 0) after a one-step stem: step over it.
        MorphemeIterator p = m.offset(1);
        if (p.isValid() && (*p).posCode() == 0) p = p.offset(1);
        if (!p.isValid()) continue;
        const Morpheme& particle = *p;
        const Morpheme& iru = p.at(1);
        const bool voiced = stem == pos::kAuxDeruStem;
        // The particle must agree with the stem in voicing and in text. In 読んででいる the stem で needs
        // the particle で and then い; m has not moved from the stem, which is where reportDoubledTe
        // expects it.
        if (particle.posCode() == (voiced ? pos::kParticleDe : pos::kParticleTe) && particle.text() == (*m).text() &&
            iru.posCode() == pos::kHandbookFunctionFirst && iru.text() == u"い") {  // 215: the stem い of いる
            return true;
        }
    }
    return false;
}

bool GojiDatujiFunc::reportDoubledTe(EventManager& events, const MorphemeIterator& m) {
    counted_ptr<ProofElementImpl> element(createElement());
    MorphemeIterator particle = m.offset(1);
    // Steps over the empty ending just as isDoubledTe does, so the two must change together. That
    // check has already shown that the particle exists, hence no validity test here.
    if ((*particle).posCode() == 0) particle = particle.offset(1);
    element->setRange(m, particle);
    element->reason = ruleMessage("GojiDatujiFunc", "reason");
    element->detail = ruleMessage("GojiDatujiFunc", "detail");
    // The range covers both halves and the candidate is the stem's text alone, so てて is replaced
    // by one て.
    addCandidateWord(CandidateWordImpl((*m).text()), element->candidates);
    events.notifyElement(element);
    return !element->rejected;
}

bool GojiDatujiFunc::report(EventManager& events, const MorphemeIterator& m) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(m, m);
    element->reason = ruleMessage("GojiDatujiFunc", "reason");
    element->detail = ruleMessage("GojiDatujiFunc", "detail");
    events.notifyElement(element);
    // The flag is read after the notification, so a finding rejected there does not count as
    // reported.
    return !element->rejected;
}

}  // namespace zmprf
