/*
 * Looks at one phrase at a time for two particle errors: a と followed by が, に or を with no earlier
 * と to pair with, and a noun phrase in の standing right before a predicate. Both checks start from
 * the phrase's kind and spelling, then run through a chain of exceptions, and create a finding
 * only once nothing has ruled it out. The second leans on two helpers: one decides whether the
 * next phrase is a predicate at all, the other whether it closes its clause instead of leading
 * into what follows. Nothing is remembered from one phrase to the next; neighbours are reached
 * through iterator copies, so the caller's position stays put.
 */
#include "engine/rules/grammar/josi_ayamari_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

bool isOneOf(std::u16string_view text, std::initializer_list<std::u16string_view> words) {
    for (std::u16string_view w : words) {
        if (text == w) return true;
    }
    return false;
}

// The function part (or the whole) of a phrase that holds the parallel と: と alone, or after a closing bracket
// or a blank the phrase starts with (… (unsigned char) と その外部表現とを).
bool isParallelTo(const std::u16string& tail) {
    // The empty test must come first, because back() needs at least one character.
    if (tail.empty() || tail.back() != u'と') return false;
    // The bound leaves out the final と, so for と alone the body does not run and the answer is
    // true. "）と" passes too, while "などと" fails at its first character.
    for (std::size_t i = 0; i + 1 < tail.size(); ++i) {
        if (!isOneOf(std::u16string_view(&tail[i], 1), {u")", u"）", u"」", u"』", u"]", u"］", u" ", u"　"}))
            return false;
    }
    return true;
}

// Phrase part kinds.
constexpr uint32_t kPartWhole = 0;
constexpr uint32_t kPartContent = 1;
constexpr uint32_t kPartFunction = 5;

// Classification bits.
constexpr uint16_t kBaseNoun = 0x8000;
constexpr uint16_t kBaseParticle = 0x200;
constexpr uint16_t kBaseSuffix = 0x400;
constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseAuxiliary = 0x100;
// Compared for equality with baseClass(), not used as a mask. It contains the 0x400 of
// kBaseSuffix, so a plain suffix shares a bit with it without being equal to it.
constexpr uint16_t kBaseSuffixStem = 0x4400;
constexpr uint16_t kTaigenFormal = 0x4000;
constexpr uint16_t kParticleNo = 0x4000;
constexpr uint16_t kParticleConjunctive = 0x3800;
// The bits of kParticleConjunctive without 0x2000, so what matches here is a subset of what
// matches there.
constexpr uint16_t kParticleConjunctiveNarrow = 0x1800;
constexpr uint16_t kParticleFinal = 0x8000;
constexpr uint16_t kConjugateBoth = 0x440;
constexpr uint16_t kConjformAttributiveOrFinal = 0x30;
constexpr uint16_t kConjformAttributive = 0x10;
constexpr uint16_t kConjformContinuative = 0x40;
constexpr uint16_t kConjformContinuativeOrHypothetical = 0x48;
constexpr uint16_t kConjformSoundChange = 0x2;

// Part-of-speech codes the rule tests (the analyser's numbers).
constexpr uint32_t kNounFirst = 1, kNounLast = 46;
// Both codes lie outside 1 to 46, so a phrase of kind 12 that opens with one of them is a target
// only in the wide reading.
constexpr uint32_t kNounCounterA = 122, kNounCounterB = 133;
constexpr uint32_t kAdverbNounA = 195, kAdverbNounB = 196, kAdverbNounC = 286, kAdverbNounD = 294;
constexpr uint32_t kPassiveStems[] = {325, 331, 337, 343};
constexpr uint32_t kAuxNaiStemAdverbial = 350;
constexpr uint32_t kAuxExclusionFirst = 376, kAuxExclusionLast = 382;
constexpr uint32_t kAuxDaFirst = 383, kAuxDaLastCode = 388;
// でしょ, でし and です: the polite copula.
constexpr uint32_t kAuxDesuFirst = 396, kAuxDesuLast = 398;
constexpr uint32_t kParticleAttributiveNo = 493;
constexpr uint32_t kParticleCaseWo = 494, kParticleCaseNi = 501, kParticleKara = 532, kParticleNode = 544;
constexpr uint32_t kParticleNodeOther = 549, kParticleKeredo = 564, kParticleNoCase = 568;
constexpr uint32_t kParticleShi = 584, kParticleGa2 = 585, kParticleDa = 597, kParticleTara = 604;
constexpr uint32_t kParticleTo2 = 608, kParticleNode2 = 613;
constexpr uint32_t kAuxVolitionalA = pos::kAuxYou, kAuxVolitionalB = pos::kAuxYouAttributive;

// Phrase codes.
bool inRange(uint32_t c, uint32_t first, uint32_t last) { return c >= first && c <= last; }
bool has(const Morpheme& m, uint16_t field, uint16_t mask) { return m.testClass(field, mask); }
bool isPassiveStem(uint32_t code) {
    for (uint32_t c : kPassiveStems)
        if (c == code) return true;
    return false;
}
bool isConjugating(const Morpheme& m) { return has(m, kClassBase, kBaseEnding) || has(m, kClassBase, kBaseAuxiliary); }
bool isTeFamily(uint32_t code) {
    return code == pos::kParticleTe || code == pos::kParticleChaa || code == pos::kParticleDe || code == kParticleDa;
}
// An invalid iterator gives 0, which is in none of the ranges or codes tested below. Callers may
// therefore ask about the phrase before the first or after the last without checking it
// themselves.
uint32_t phraseCode(const PhraseIterator& p) { return p.isValid() ? (*p).posCode() : 0; }

}  // namespace

JosiAyamariFunc::JosiAyamariFunc() : JosiAyamariFunc(rosterEntry("JosiAyamariFunc")) {}

JosiAyamariFunc::JosiAyamariFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void JosiAyamariFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(optionValue(options) != 0);
}

bool JosiAyamariFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    counted_ptr<ProofElementImpl> finding;
    // The order matters: the second check runs only when the first finds nothing, which keeps it
    // to one finding per phrase. Each check sets `finding` just before it returns true, so the
    // event manager is not handed an empty pointer.
    if (checkParallelTo(phrase, finding) || checkNoBeforePredicate(phrase, finding)) {
        events.notifyElement(finding);
        return true;
    }
    return false;
}

bool JosiAyamariFunc::isParticleTargetPhrase(const PhraseIterator& p, bool wide) {
    const uint32_t c = phraseCode(p);
    if (inRange(c, 1, 11) || c == 41 || c == 44) return true;
    // Needed only in the narrow reading, since the wide range 46 to 52 below already holds 47 and
    // 49.
    if (!wide && (c == 47 || c == 49)) return true;
    if (wide) {
        if (inRange(c, 46, 52)) return true;
        // A counter anywhere in the phrase is enough here. Without one, the phrase still gets the
        // test on its first morpheme at the end, as in the narrow reading.
        if (c == 12) {
            for (MorphemeIterator m = p.lastMorpheme(); m.isValid(); m.backward(1)) {
                const uint32_t code = (*m).posCode();
                if (code == kNounCounterA || code == kNounCounterB) return true;
            }
        }
    }
    if (c == 12) return inRange((*p.firstMorpheme()).posCode(), kNounFirst, kNounLast);
    return false;
}

bool JosiAyamariFunc::checkParallelTo(const PhraseIterator& it, counted_ptr<ProofElementImpl>& finding) const {
    if (!isParticleTargetPhrase(it, false)) return false;
    const std::u16string tail = (*it).partText(kPartFunction);
    // The function part must be exactly two characters, as in ミカンとを with とを. Longer tails, and と
    // before other particles such as は or も, are not looked at.
    if (tail.size() != 2 || tail[0] != u'と' || (tail[1] != u'が' && tail[1] != u'に' && tail[1] != u'を'))
        return false;
    const std::u16string content = (*it).partText(kPartContent);
    // てことが can be read as て and ことが, where the と is the end of こと and not a particle. The たこ and
    // だこ tests below deal with the same reading.
    if (content == u"てこ") return false;
    if (content == u"たこ") {
        const PhraseIterator before = it - 1;
        // The wide target test is false for an invalid iterator, so the phrase before is read only
        // when there is one.
        if (isParticleTargetPhrase(before, true) && (*before).partText(kPartFunction).empty()) return false;
    } else {
        for (MorphemeIterator m = it.lastMorpheme(); m.isValid(); m.backward(1)) {
            if (!has(*m, kClassBase, kBaseSuffix)) continue;
            if ((*m).text() == u"だこ") return false;
            // Only the suffix nearest the end of the phrase counts; earlier ones are not examined.
            break;
        }
    }
    // Searches back to the first phrase with no limit on distance. In リンゴとミカンとを the と of リンゴと is
    // the partner, so ミカンとを is left alone.
    for (PhraseIterator p = it - 1; p.isValid(); p.backward(1)) {
        if (isParticleTargetPhrase(p, true) && isParallelTo((*p).partText(kPartFunction))) return false;
        if (isParallelTo((*p).partText(kPartWhole))) return false;  // と alone after a bracket or a blank
        if (p.isFirst()) break;
    }
    finding = counted_ptr<ProofElementImpl>(createElement());
    finding->setRange(it, it);
    const std::u16string whole = (*it).partText(kPartWhole);
    std::u16string candidate;
    const Morpheme& before = it.firstMorpheme().at(-1);
    if ((content == u"たこ" || content == u"とこ") && before.elementCount() != 0 && isConjugating(before) &&
        has(before, kClassConjugationForm, kConjformAttributive)) {
        finding->reason = ruleMessage("JosiAyamariFunc", "reason.misuse");
        finding->detail = ruleMessage("JosiAyamariFunc", "detail.misuse");
        // The stray character is the first one: たことを after an attributive form becomes ことを. The
        // other branch would remove the と of こと instead.
        candidate = whole.substr(1);
    } else {
        finding->reason = ruleMessage("JosiAyamariFunc", "reason.parallel");
        finding->detail = ruleMessage("JosiAyamariFunc", "detail.parallel");
        candidate = whole;
        // Searching from the end finds the particle even when the noun itself contains と: おとうととを
        // becomes おとうとを.
        const std::size_t to = candidate.rfind(u'と');
        if (to != std::u16string::npos) candidate.erase(to, 1);
    }
    addCandidateWord(CandidateWordImpl(candidate), finding->candidates);
    return true;
}

bool JosiAyamariFunc::checkNoBeforePredicate(const PhraseIterator& it, counted_ptr<ProofElementImpl>& finding) const {
    if (!isParticleTargetPhrase(it, false)) return false;
    // The particle の: the analyser gives it as a case particle (which shares its code with が) or, mostly,
    // as the attributive の.
    const Morpheme& no = *it.lastMorpheme();
    if (no.text() != u"の" || (no.posCode() != pos::kParticleGaNo && no.posCode() != kParticleAttributiveNo))
        return false;
    if ((*it).partText(kPartFunction) == u"での") return false;
    const Morpheme& first = *it.firstMorpheme();
    if (has(first, kClassBase, kBaseNoun) && has(first, kClassTaigen, kTaigenFormal) && first.reading() == u"モノ") {
        return false;
    }
    const PhraseIterator next = it + 1;
    if (!next.isValid() || !isPredicateAfterNo(next)) return false;
    // A full stop right after the predicate settles the matter, so the clause test is skipped.
    // 本の読む。 depends on this, because the clause test turns away a phrase that ends in a final
    // form.
    if ((*(next + 1).firstMorpheme()).posCode() != pos::kFullStop && !isClauseFinalPredicate(next)) return false;
    std::u16string text;
    getText(text, it, next);
    const CharClassMask classes = makeCharClassMask(text);
    if (classes.isSubsetOf(CharClassMask::of(1, 10, 14, 15)) && classes.contains(1)) {
        // Either exception is enough to go on: the pair is dropped only when the first phrase is
        // not ことの and the second is not とって.
        if ((*it).partText(kPartWhole) != u"ことの" && (*next).partText(kPartWhole) != u"とって") return false;
    }
    finding = counted_ptr<ProofElementImpl>(createElement());
    // The range covers both phrases, and no candidate is added, so this finding marks the place
    // without proposing a text.
    finding->setRange(it, next);
    finding->reason = ruleMessage("JosiAyamariFunc", "reason.misuse");
    finding->detail = ruleMessage("JosiAyamariFunc", "detail.misuse");
    return true;
}

// Works by exclusion: a phrase of kind 16 to 33 is a predicate unless one of the tests finds a
// reason against it. Kinds 31 and 33 skip the first two blocks and meet only the tests at the end.
bool JosiAyamariFunc::isPredicateAfterNo(const PhraseIterator& p) {
    const uint32_t c = phraseCode(p);
    if (!inRange(c, 16, 33)) return false;
    if (inRange(c, 16, 30)) {
        for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
            const Morpheme& x = *m;
            if (has(x, kClassBase, kBaseEnding) && has(x, kClassConjugationForm, kConjformContinuative)) {
                // A continuative before the copula is the verb's noun (処理のできあがりです, 作業の終わりだ).
                const uint32_t following = m.at(1, false).posCode();
                if (m.isLast() || inRange(following, kAuxDaFirst, kAuxDaLastCode) ||
                    inRange(following, kAuxDesuFirst, kAuxDesuLast)) {
                    return false;
                }
                // A continuative before a case particle is the verb's noun (これらの置き換えとして, 設定の変更に).
                const Morpheme& after = m.at(1, false);
                if (has(after, kClassBase, kBaseParticle) &&
                    isOneOf(after.text(), {u"として", u"に", u"を", u"が", u"は", u"も", u"の", u"へ", u"から", u"まで",
                                           u"より", u"で"})) {
                    return false;
                }
            }
            if (x.baseClass() == kBaseSuffixStem) return false;
        }
        const MorphemeIterator lastIt = p.lastMorpheme();
        const Morpheme& last = *lastIt;
        // A phrase that stops at one of these stems is judged by what comes next, whereas a stem
        // followed by a conjunctive particle, tested below, is turned away whatever follows.
        if (isPassiveStem(last.posCode())) {
            const PhraseIterator after = p + 1;
            const uint32_t ac = phraseCode(after);
            if (isParticleTargetPhrase(after, true) || ac == 36 || ac == 37) return false;
        }
        if (has(last, kClassBase, kBaseParticle) && has(last, kClassParticle, kParticleConjunctive) &&
            isPassiveStem(lastIt.at(-1, false).posCode())) {
            return false;
        }
    }
    if (c == 32) {
        for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
            const uint16_t conj = (*m).conjugationType();
            // The first morpheme with either bit decides: 0x440 rejects the phrase, 0x400 or 0x40
            // alone ends the search, and 0x2000 has neither, so the loop moves on.
            if ((conj & kConjugateBoth) == 0) continue;
            if ((conj & kConjugateBoth) == kConjugateBoth) return false;
            break;
        }
    }
    for (MorphemeIterator m = p.lastMorpheme(); m.isValid(); m.backward(1)) {
        const uint32_t code = (*m).posCode();
        if (inRange(code, kAuxExclusionFirst, kAuxExclusionLast) || code == kAdverbNounA || code == kAdverbNounB ||
            code == kAdverbNounC || code == kAdverbNounD) {
            return false;
        }
    }
    // A phrase of a single UTF-16 unit is not taken as a predicate.
    return (*p).partText(kPartWhole).size() >= 2;
}

// Expects the phrase directly after the の phrase. The tests on the last morpheme come first and
// mostly reject; only what they leave is judged by the particle that follows the first attributive
// or final form.
bool JosiAyamariFunc::isClauseFinalPredicate(const PhraseIterator& p) {
    const MorphemeIterator lastIt = p.lastMorpheme();
    const Morpheme& l = *lastIt;
    const MorphemeIterator l1It = lastIt.offset(-1, false);
    const Morpheme& l1 = *l1It;
    const uint32_t pc = phraseCode(p);
    const PhraseIterator after = p + 1;
    const uint32_t qc = phraseCode(after);
    // Such a form may modify the noun after it, as in 私の読む本, where の marks the subject of a
    // relative clause and is correct.
    if (isConjugating(l) && has(l, kClassConjugationForm, kConjformAttributiveOrFinal)) return false;
    // Has to come before the tests on て below, which can turn away a phrase ending in it.
    if ((*p).partText(kPartWhole) == u"よって") return true;
    const uint32_t lc = l.posCode();
    if (has(l, kClassBase, kBaseParticle) && has(l, kClassParticle, kParticleConjunctive)) {
        if (has(l1, kClassBase, kBaseParticle) && has(l1, kClassParticle, kParticleNo)) return false;
        if (inRange(pc, 16, 28) && has(l1, kClassBase, kBaseEnding) &&
            has(l1, kClassConjugationForm, kConjformContinuative)) {
            return false;
        }
        if ((pc == 29 || pc == 30) && l1It.isValid() && l1.text().empty()) return false;
        if (lc == pos::kParticleGaNo && isParticleTargetPhrase(after, true)) return false;
        // Here と leads into another phrase of the predicate kinds, the same range
        // isPredicateAfterNo starts from, so the clause goes on.
        if (lc == pos::kParticleTo && inRange(qc, 16, 33)) return false;
        if (isTeFamily(l1.posCode())) {
            if (lc == kParticleCaseNi) {
                if (isWordAttrMatchAAt(after)) return false;
                for (MorphemeIterator m = after.firstMorpheme(); m.isValid(); m.forward(1)) {
                    if ((*m).posCode() == kParticleNodeOther) return false;
                }
            } else if (has(l, kClassParticle, kParticleConjunctiveNarrow) && inRange(qc, 16, 35)) {
                return false;
            }
        }
    } else {
        if (lc == kAuxNaiStemAdverbial) return false;
        if (inRange(qc, 46, 50) || qc == 52) return false;
        if ((isConjugating(l) && has(l, kClassConjugationForm, kConjformContinuative)) ||
            (has(l, kClassBase, kBaseParticle) && has(l, kClassParticle, kParticleFinal) &&
             has(l, kClassConjugationForm, kConjformContinuativeOrHypothetical))) {
            if (inRange(qc, 16, 35) || qc == 11 || qc == 12) return false;
        }
        if (isTeFamily(lc)) {
            if (inRange(pc, 16, 28) && pc != 19 && has(l1, kClassBase, kBaseEnding) &&
                has(l1, kClassConjugationForm, kConjformContinuative) &&
                !has(l1, kClassConjugationForm, kConjformSoundChange)) {
                return false;
            }
            if (isParticleTargetPhrase(after, true)) {
                const std::u16string tail = (*after).partText(kPartFunction);
                if (tail == u"の" || tail == u"に") return false;
            }
            // Seen from the caller, p - 1 is the の phrase itself, so this spares noun phrases of
            // kind 12 before a te-form.
            if (phraseCode(p - 1) == 12) return false;
        }
    }
    MorphemeIterator m = p.firstMorpheme();
    while (m.isValid() && !(isConjugating(*m) && has(*m, kClassConjugationForm, kConjformAttributiveOrFinal)))
        m.forward(1);
    // No attributive or final form anywhere in the phrase means that nothing in it can modify a
    // following noun, and it counts as closing its clause.
    if (!m.isValid()) return true;
    const MorphemeIterator nIt = m + 1;
    const Morpheme& n = *nIt;
    // A phrase ending in such a form has already been turned away, so a morpheme is expected after
    // m; unless that is a particle, the phrase is not taken as clause-final.
    if (!nIt.isValid() || !has(n, kClassBase, kBaseParticle)) return false;
    switch (n.posCode()) {
        case kParticleCaseWo:
        case pos::kParticleTo:
        case pos::kParticleWa:
        case kParticleKara:
        case kParticleKeredo:
        case kParticleShi:
        case kParticleGa2:
            return true;
        case kParticleNode:
            return !nIt.isLast();
        case kParticleNoCase:
            // の counts only as the last morpheme of the phrase and with a target phrase after it,
            // in contrast to the case above, which needs something more behind the particle.
            return nIt.isLast() && n.text() == u"の" && isParticleTargetPhrase(after, true);
        case kParticleTara:
            return nIt.isLast();
        case kParticleTo2:
            // After a volitional form, as in しようと, this と does not close the clause.
            return (*m).posCode() != kAuxVolitionalA && (*m).posCode() != kAuxVolitionalB;
        case kParticleNode2:
            // The code alone does not decide here; the spelling must be ので or its spoken form んで.
            return n.text() == u"ので" || n.text() == u"んで";
        default:
            return false;
    }
}

}  // namespace zmprf
