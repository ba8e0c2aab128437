/*
 * Reports a run of phrases in which nominals are joined both by coordination and by choice.
 * checkPhrases walks on from the caller's phrase, gets each phrase's bits from phraseClass, and
 * lets the previous phrase's bits decide whether the next one continues the chain. The joining
 * kinds gather in a two-bit mask, and one element is sent when both bits are set.
 */
#include "engine/rules/style/aimai_heiretu_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"

namespace zmprf {

namespace {

bool base(const Morpheme& m, uint16_t mask) { return m.testClass(kClassBase, mask); }

bool isSlash(const Morpheme& m) { return m.text() == u"/" || m.text() == u"／"; }

// および/または, 及び/又は: "and/or" says outright that both readings are meant.
bool andOr(const MorphemeIterator& m) {
    if ((*m).hasWordId(0x4200)) return isSlash(m.at(1)) && m.at(2).hasWordId(0x4201);
    if ((*m).hasWordId(0x4201)) return isSlash(m.at(-1)) && m.at(-2).hasWordId(0x4200);
    return false;
}

}  // namespace

AimaiHeiretuFunc::AimaiHeiretuFunc() : AimaiHeiretuFunc(rosterEntry("AimaiHeiretuFunc")) {}
AimaiHeiretuFunc::AimaiHeiretuFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

uint32_t AimaiHeiretuFunc::phraseClass(const PhraseIterator& p) {
    MorphemeIterator m = p.firstMorpheme();
    while (m.isValid() && base(*m, 0x0800)) m.forward(1);
    if (!m.isValid()) return isWordAttrMatchAAt(p) ? 0x40 : 0;
    bool seen4202 = false;
    bool seen4203 = false;
    bool nominal = false;
    bool verbal = false;
    const uint32_t phraseCode = (*p).posCode();
    for (; m.isValid(); m.forward(1)) {
        const Morpheme& mm = *m;
        if (base(mm, 0x00E0) && !base(mm, 0x0008)) return 0;
        if (base(mm, 0x1004) || base(mm, 0x0100)) {
            verbal = true;
            break;
        }
        if (andOr(m)) return 0;
        if (mm.hasWordId(0x4200)) return 0x11;
        if (mm.hasWordId(0x4201)) return 0x12;
        if (mm.hasWordId(0x4202)) {
            seen4202 = true;
            if (m.at(1).hasWordId(0x4203)) seen4203 = true;
        }
        if (isWordAttrMatchB(mm, 0x0800)) {
            nominal = !(phraseCode >= 16 && phraseCode <= 33) && phraseCode != 36 && phraseCode != 37;
        }
    }
    uint32_t c = 0;
    const Morpheme& last = (*p).lastMorpheme();
    if (nominal) c = base(last, 0x8408) ? 0x80 : 0x100;
    // A morpheme of class 0x1004 or 0x0100 ends the scan, so such a phrase can keep its nominal
    // bit but gets no joining-particle bit.
    if (nominal && !verbal) {
        // 0x4202 followed by 0x4203 rules out both particles, as seen4203 implies seen4202; 0x4202
        // alone rules out only kParticleKa.
        if (!seen4203 && last.posCode() == pos::kParticleTo)
            c |= 0x21;
        else if (!seen4202 && last.posCode() == pos::kParticleKa)
            c |= 0x22;
    }
    if (isWordAttrMatchAAt(p)) c |= 0x40;
    return c;
}

bool AimaiHeiretuFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    const PhraseIterator a = phrase;
    PhraseIterator e = phrase;
    uint32_t previous = 0;
    uint32_t kinds = 0;
    while (true) {
        isWordAttrMatchC(phrase);
        const uint32_t c = phraseClass(phrase);
        if (c == 0) break;
        if ((c & 0x10) != 0) {
            // A joining word needs a phrase with 0x40 or 0x80 before it, so it cannot open a
            // chain.
            if ((previous & 0xC0) == 0) break;
            kinds |= c & 0x0F;
            e = phrase;
        } else if ((previous & 0x20) != 0) {
            // The particle's kind counts only once a nominal phrase follows: after 0x121, a 0x80
            // adds 0x01 to kinds and moves e, while a bare 0x40 ends the chain uncounted.
            if ((c & 0x180) == 0) break;
            kinds |= previous & 0x0F;
            e = phrase;
        } else if ((c & 0x20) == 0) {
            e = phrase;
        }
        // A bare 0x100 may close the chain but not carry it on: 0x80, 0x11, 0x80, 0x12, 0x100
        // stops here with kinds at 0x03 and e on the last phrase.
        if ((c & 0xF0) == 0) break;
        previous = c;
        if (!phrase.forward(1)) break;
    }
    if ((kinds & 0x03) != 0x03) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(a, e);
    element->reason = ruleMessage("AimaiHeiretuFunc", "reason");
    element->detail = ruleMessage("AimaiHeiretuFunc", "detail");
    events.notifyElement(element);
    return true;
}

}  // namespace zmprf
