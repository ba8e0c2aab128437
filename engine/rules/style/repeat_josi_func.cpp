/*
 * Finds a run of neighbouring phrases whose last morphemes are the same kind of particle and
 * reports it as one element. checkPhrases walks forward on a copy of the caller's iterator and
 * asks continuesRun about each phrase. The first phrase fixes the kind, and later phrases are
 * tested against that kind alone. The walk ends at the first phrase that does not fit or at the
 * end of the text.
 */
#include "engine/rules/style/repeat_josi_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {

constexpr uint16_t kTaigenFormal = 0x4000;

// A phrase of a nominal type (1-12, 46-52) that holds no として.
bool isNominalPhrase(const PhraseIterator& phrase) {
    const uint32_t code = (*phrase).posCode();
    if (!((code >= 1 && code <= 12) || (code >= 46 && code <= 52))) return false;
    for (MorphemeIterator it = phrase.firstMorpheme(); it.isValid(); it.forward(1)) {
        if ((*it).text() == u"として") return false;
    }
    return true;
}

// Whether the phrase's last morpheme ends a run of this kind; `nominal` (whether the phrase is nominal) is
// asked only for the kinds that need it.
template <class Nominal>
bool endsInKind(const Morpheme& last, uint32_t kind, Nominal&& nominal) {
    const uint32_t code = last.posCode();
    switch (kind) {
        case 1:
            return code == pos::kParticleNo || code == pos::kParticleNoFinal;
        case 2:
            return code == pos::kParticleWa && last.text() == u"は";
        case 3:
            return code == pos::kParticleGaNo && nominal();
        case 4:
            return code == pos::kParticleCaseDe && last.text() == u"で" && nominal();
        case 5:
            return code == pos::kParticleWo && last.text() == u"を" && nominal();
        default:
            return false;
    }
}

}  // namespace

RepeatJosiFunc::RepeatJosiFunc() : RepeatJosiFunc(rosterEntry("RepeatJosiFunc")) {}
RepeatJosiFunc::RepeatJosiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

bool RepeatJosiFunc::continuesRun(const PhraseIterator& phrase, uint32_t& kind, bool& uncounted) {
    // Whether the phrase is nominal walks its morphemes: it is found out once, when first needed.
    int nominalState = -1;
    auto nominal = [&] {
        if (nominalState < 0) nominalState = isNominalPhrase(phrase) ? 1 : 0;
        return nominalState == 1;
    };
    const Morpheme& last = (*phrase).lastMorpheme();
    bool continues = false;
    if (kind == 0) {
        // The kind is written only on a match, so a phrase that starts no run leaves it 0 and
        // checkPhrases reports nothing.
        for (uint32_t k = 1; k <= 5 && !continues; ++k) {
            if (endsInKind(last, k, nominal)) {
                kind = k;
                continues = true;
            }
        }
    } else {
        continues = endsInKind(last, kind, nominal);
    }
    // Such a phrase keeps the run going but adds nothing to its length: three の phrases with one
    // of them uncounted give a count of 2, below the 3 needed.
    uncounted = continues && nominal() && (*phrase).firstMorpheme().testClass(kClassTaigen, kTaigenFormal);
    return continues;
}

bool RepeatJosiFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    PhraseIterator q = phrase;
    uint32_t kind = 0;
    uint32_t count = 0;
    // Set by the first phrase that continues the run, and read only when the count is at least 1.
    PhraseIterator last;
    while (q.isValid()) {
        isWordAttrMatchC(q);
        bool uncounted = false;
        if (!continuesRun(q, kind, uncounted)) break;
        last = q;
        if (!uncounted) ++count;
        q.forward(1);
    }
    bool reported = false;
    // Kinds 4 and 5 are reported from two counted phrases, kinds 1 to 3 from three.
    const uint32_t needed = kind >= 4 ? 2 : 3;
    if (kind != 0 && count >= needed) {
        counted_ptr<ProofElementImpl> element(createElement());
        element->setRange(phrase, last);
        element->reason = ruleMessage("RepeatJosiFunc", "reason");
        element->detail = ruleMessage("RepeatJosiFunc", "detail");
        events.notifyElement(element);
        reported = true;
    }
    // This must follow setRange, which takes the run's start from phrase. A run too short to
    // report moves the caller too, so its later phrases are not tried as new starts; with a count
    // of 0 the iterator stays put.
    if (count >= 1) phrase = last;
    return reported;
}

}  // namespace zmprf
