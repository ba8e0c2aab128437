/*
 * Reports a parallel たり that nothing later in its sentence pairs with or completes. The check
 * starts at a phrase ending in たり or だり, looks at the first word of the next phrase, then searches
 * the remaining phrases for another たり. The caller's iterator is also an output: once the search
 * has run it stands past the last phrase, whether or not something was reported.
 */
#include "engine/rules/style/tari_heiretu_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kConjugateSuru = 0x400;

bool isTari(const Morpheme& m) { return m.posCode() == pos::kParticleTari || m.posCode() == pos::kParticleDari; }

// The word after the たり that makes the single たり an accepted pattern (〜たりする, 〜たりできる, …).
bool completesTari(const Morpheme& first) {
    // する is recognised by class bits, not text, so its inflected forms count as well; the verbs
    // below are matched by code and stem spelling.
    if (first.testClass(kClassBase, kBaseEnding) && first.testClass(kClassConjugationType, kConjugateSuru)) return true;
    const uint32_t code = first.posCode();
    const std::u16string& text = first.text();
    if (code == pos::kOneStepVerbStem) return text == u"でき" || text == u"出来";
    if (code == pos::kFiveStepSaStem) return text == u"いた" || text == u"致";
    if (code == pos::kStem5S) return text == u"なさ";
    return false;
}

}  // namespace

TariHeiretuFunc::TariHeiretuFunc() : TariHeiretuFunc(rosterEntry("TariHeiretuFunc")) {}
TariHeiretuFunc::TariHeiretuFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void TariHeiretuFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(integerOptionOr(options, u"たりの並列誤り") != 0);
}

bool TariHeiretuFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    // Only the last morpheme counts: a たり with another morpheme after it in the phrase does not
    // start a check.
    if (!isTari((*phrase).lastMorpheme())) return false;
    PhraseIterator q = phrase;
    q.forward(1);
    if (completesTari((*q).firstMorpheme())) return false;
    for (; q.isValid(); q.forward(1)) {
        // Reads every morpheme, since the answering たり may stand inside its phrase, as in 食べたりする.
        for (MorphemeIterator m = q.firstMorpheme(); m.isValid(); m.forward(1)) {
            if (isTari(*m)) {
                while (q.isValid()) q.forward(1);
                // In 飲んだり、歌ったり踊る the second たり answers the first; moving the caller to the end
                // keeps that second one from being checked as a lone たり.
                phrase = q;
                return false;
            }
        }
    }
    // Must come before the assignment below: the finding covers the たり phrase, and afterwards the
    // iterator no longer points at it.
    reportLoneTari(events, phrase);
    phrase = q;
    return true;
}

void TariHeiretuFunc::reportLoneTari(EventManager& events, const PhraseIterator& phrase) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(phrase, phrase);
    element->reason = ruleMessage("TariHeiretuFunc", "reason");
    element->detail = ruleMessage("TariHeiretuFunc", "detail");
    events.notifyElement(element);
}

}  // namespace zmprf
