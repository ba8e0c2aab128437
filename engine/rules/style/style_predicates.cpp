/*
 * Answers yes-or-no questions about one morpheme, from which the style conversion rows recognise
 * how a predicate ends. The evidence is a range of codes, classification bits, a word id or the
 * exact text, alone or combined. The helper from the header succeeds when a single bit of the mask
 * matches, so 0x1004 means either bit, and a test that needs two bits asks twice. The tests only
 * read their argument and keep no state, so they can be asked in any order.
 */
#include "engine/rules/style/style_predicates.h"

#include <string_view>

#include "engine/foundation/pos_codes.h"
#include "engine/text/morpheme_predicates.h"

namespace zmprf::style {

namespace {

// Both ends are included, so a group's last code must be its real last member, not one past it.
bool codeIn(const Morpheme& m, std::uint32_t low, std::uint32_t high) {
    return m.posCode() >= low && m.posCode() <= high;
}

// Compares the whole text, never a prefix: する matches only する, not し or すれ.
bool textIs(const Morpheme& m, std::u16string_view text) { return m.text() == text; }

// Base class of a conjugating word (0x1004) or of an auxiliary (0x0100).
bool conjugates(const Morpheme& m) { return has(m, kClassBase, 0x1004) || has(m, kClassBase, 0x0100); }

// Needs a bit in each of two fields: 0x0400 is read from the particle field and counts only when
// the base class is 0x0200.
bool finalParticleClass(const Morpheme& m) { return has(m, kClassBase, 0x0200) && has(m, kClassParticle, 0x0400); }

}  // namespace

bool hasBase1004(const Morpheme& m) { return has(m, kClassBase, 0x1004); }
// Two separate runs of codes: 399-406 and the pair 598, 599. One range from 399 to 599 would also
// take in the て codes 591-597.
bool isCode399Group(const Morpheme& m) {
    return codeIn(m, pos::kAuxTaFirst, pos::kAuxTaLast) || codeIn(m, pos::kParticleTari, pos::kParticleDari);
}
bool isCode383Group(const Morpheme& m) { return codeIn(m, pos::kAuxDaro, pos::kAuxDaLast); }
// 467 lies outside the run 407-412, so it has to be tested by itself.
bool isCode407Group(const Morpheme& m) { return codeIn(m, pos::kAuxNuFirst, pos::kAuxNuLast) || m.posCode() == 467; }
bool isCode413Group(const Morpheme& m) { return codeIn(m, pos::kAuxU, pos::kAuxUAttributive); }
// Starts at the same code as isCode413Group but runs on to 416, so whatever passes that test
// passes this one too.
bool isCode413to416(const Morpheme& m) { return codeIn(m, pos::kAuxU, pos::kAuxYouAttributive); }
bool isCode417Group(const Morpheme& m) { return codeIn(m, pos::kAuxMai, pos::kAuxMaiAttributive); }
bool isCode348Group(const Morpheme& m) {
    return codeIn(m, pos::kAuxNaiFirst, pos::kAuxNaiLast) || m.posCode() == pos::kAuxAdjectiveNa;
}
bool isCode389Group(const Morpheme& m) { return codeIn(m, pos::kAuxMasuFirst, pos::kAuxMasuLast); }
bool isCode591Group(const Morpheme& m) {
    const std::uint32_t c = m.posCode();
    return c == pos::kParticleTe || c == pos::kParticleChaa || c == pos::kParticleDe || c == 597 ||
           c == pos::kParticleTemo || c == pos::kParticleDemo;
}

// Built on isCode591Group, so a code added there is accepted here as well.
bool isTeOrTari(const Morpheme& m) {
    return isCode591Group(m) || m.posCode() == pos::kParticleTari || m.posCode() == pos::kParticleDari;
}
bool isCode95Group(const Morpheme& m) { return codeIn(m, pos::kPrefixGo, pos::kPrefixO); }
bool isCode758(const Morpheme& m) { return m.posCode() == pos::kAuxGozaruStem; }
// Narrower than isCode591Group: ても and でも (600, 601) are left out, so the two cannot be swapped.
bool isHinCodeIn591Set(const Morpheme& m) {
    const std::uint32_t c = m.posCode();
    return c == pos::kParticleTe || c == pos::kParticleChaa || c == pos::kParticleDe || c == 597;
}
// Three characters starting with であ: である, であり, であっ and であろ pass, while であ alone and であった do not.
bool isDearu(const Morpheme& m) {
    return has(m, kClassBase, 0x0100) && m.text().size() == 3 && m.text().starts_with(u"であ");
}
bool isKanaQuestion(const Morpheme& m) {
    return finalParticleClass(m) &&
           (textIs(m, u"かな") || textIs(m, u"かなぁ") || textIs(m, u"かなあ") || textIs(m, u"かしら"));
}
// Reads the particle bits directly, whereas isNaFinal asks isFinalParticle; keep the two apart
// unless both definitions have been compared.
bool isNaParticle(const Morpheme& m) { return finalParticleClass(m) && textIs(m, u"な"); }
bool isNaFinal(const Morpheme& m) { return isFinalParticle(m) && textIs(m, u"な"); }
bool isNanoka(const Morpheme& m) { return isFinalParticle(m) && textIs(m, u"なのか"); }
// Not the plain opposite of isFinalParticle: a noun or verb without the particle base fails both.
bool isNonFinalParticle(const Morpheme& m) { return has(m, kClassBase, 0x0200) && !isFinalParticle(m); }
bool isNoParticle(const Morpheme& m) {
    return has(m, kClassBase, 0x0200) && has(m, kClassParticle, 0x4000) && textIs(m, u"の");
}
// Any of three word ids or a ない code is enough. The ぬ/ん codes are not looked at here;
// isCode407Group covers them.
bool isNegativeWord(const Morpheme& m) {
    return m.hasWordId(0x43C2) || m.hasWordId(0x43C1) || m.hasWordId(0x43C0) || isCode348Group(m);
}
// The text ん does not settle what the morpheme is: base 0x0100 makes it the auxiliary here, base
// 0x0200 the particle in isParticleN.
bool isNAux(const Morpheme& m) { return has(m, kClassBase, 0x0100) && textIs(m, u"ん"); }
bool isConjType2000(const Morpheme& m) { return conjugates(m) && has(m, kClassConjugationType, 0x2000); }
bool testJoinAttributes(const Morpheme& m) { return conjugates(m) && has(m, kClassConjugationType, 0x1000); }
// 0xCFFF is every type bit except 0x1000 and 0x2000, the two tested just above. A word with only
// type 0x2000 fails; one that also carries 0x0400 passes.
bool isConjTypeOther(const Morpheme& m) { return conjugates(m) && has(m, kClassConjugationType, 0xCFFF); }
// Works by exclusion, so it is also true for words that are no adjective; callers must establish
// the class themselves, as isPlainAdjVerb does. The first 0x2000 is a word id, the second a base
// class bit.
bool isPlainAdjectiveStem(const Morpheme& m) {
    return !m.hasWordId(0x2000) && (!has(m, kClassBase, 0x2000) || !has(m, kClassConjugationType, 0x10));
}
bool isPlainAdjVerb(const Morpheme& m) {
    return has(m, kClassBase, 0x6000) && has(m, kClassConjugationType, 0x4000) && isPlainAdjectiveStem(m);
}
bool isSuru(const Morpheme& m) {
    return has(m, kClassBase, 0x1004) && has(m, kClassConjugationType, 0x0400) && textIs(m, u"する");
}
bool hasWordId4380(const Morpheme& m) { return m.hasWordId(0x4380) || m.hasWordId(0x4381); }
bool hasWordId1107(const Morpheme& m) { return m.hasWordId(0x1107); }
bool isSumimasen(const Morpheme& m) {
    return has(m, kClassTaigen, 0x0040) &&
           (textIs(m, u"すみません") || textIs(m, u"済みません") || textIs(m, u"すいません"));
}
bool isParticle8000(const Morpheme& m) { return has(m, kClassBase, 0x0200) && has(m, kClassParticle, 0x8000); }
bool isKure(const Morpheme& m) {
    return has(m, kClassBase, 0x6000) && has(m, kClassConjugationType, 0x4000) && textIs(m, u"くれ");
}
// Either type bit will do, and 0x0400 is the one isSuru asks for, so each morpheme isSuru accepts
// passes here too.
bool isConj440(const Morpheme& m) { return has(m, kClassBase, 0x1004) && has(m, kClassConjugationType, 0x0440); }
bool isBase4000Id1301(const Morpheme& m) { return has(m, kClassBase, 0x4000) && m.hasWordId(0x1301); }
bool isBase2000Id1301(const Morpheme& m) { return has(m, kClassBase, 0x2000) && m.hasWordId(0x1301); }
bool isBase2000Id1302(const Morpheme& m) { return has(m, kClassBase, 0x2000) && m.hasWordId(0x1302); }
// Two calls on the base field because both bits are required; a single mask 0xC000 would accept
// either one.
bool isBase8000And4000Conj440(const Morpheme& m) {
    return has(m, kClassBase, 0x8000) && has(m, kClassBase, 0x4000) && has(m, kClassConjugationType, 0x0440);
}
bool hasTaigen40(const Morpheme& m) { return has(m, kClassTaigen, 0x0040); }
bool hasBase8000(const Morpheme& m) { return has(m, kClassBase, 0x8000); }
bool hasBase200(const Morpheme& m) { return has(m, kClassBase, 0x0200); }
bool isNounOrNaStem(const Morpheme& m) {
    return hasBase8000(m) || (has(m, kClassBase, 0x4000) && has(m, kClassConjugationType, 0x1000));
}
bool isAruStem(const Morpheme& m) {
    return has(m, kClassBase, 0x2000) && has(m, kClassBase, 0x6000) && has(m, kClassConjugationType, 0x8000) &&
           has(m, kClassConjugationRow, 0x0080) && textIs(m, u"あ");
}
bool isSouWord(const Morpheme& m) {
    return has(m, kClassBase, 0x0100) && has(m, kClassConjugationForm, 0x0001) && textIs(m, u"そう");
}
bool isNe(const Morpheme& m) { return isFinalParticle(m) && textIs(m, u"ね"); }

// かしら and かい are listed by text in addition to what isQuestionFinalParticle accepts, and count
// only as final particles.
bool isAskingParticle(const Morpheme& m) {
    return isQuestionFinalParticle(m) || (isFinalParticle(m) && (textIs(m, u"かしら") || textIs(m, u"かい")));
}
bool isParticleN(const Morpheme& m) {
    return has(m, kClassBase, 0x0200) && has(m, kClassParticle, 0x4000) && textIs(m, u"ん");
}
// Takes the cursor rather than a morpheme, so a row can ask whether a neighbour exists before
// reading it.
bool isPresent(const MorphemeCursor& c) { return c.isValid(); }
bool isAbsent(const MorphemeCursor& c) { return !c.isValid(); }

}  // namespace zmprf::style
