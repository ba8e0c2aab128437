/*
 * Finds a verb followed by a run of さ and a causative form, and offers the phrase without the run.
 * findInsertedSa does the search and hands back three iterators: the verb, the last morpheme
 * before the run and the last さ. checkPhrases cuts the phrase text at the latter two and joins the
 * outer parts, so 休ま + さ + せ becomes 休ませ.
 */
#include "engine/rules/grammar/saire_func.h"
#include "engine/core/rule_messages.h"
#include "engine/core/rule_roster.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseConjugableStem = 0x6000;
constexpr uint16_t kBaseEnding = 0x1004 | 0x100;
constexpr uint16_t kConjugateFiveStep = 0x8000;
constexpr uint16_t kFormIrrealis = 0x80;
// Verbs whose stem morpheme already ends in the irrealis: さ may follow it directly.
constexpr uint32_t kIrrealisStemId = 0x2100;

struct InsertedSa {
    MorphemeIterator verb;
    MorphemeIterator stemEnd;  // S: the last morpheme before the さ run
    MorphemeIterator lastSa;   // T
};

bool findInsertedSa(const PhraseIterator& phrase, InsertedSa& found) {
    MorphemeIterator v = phrase.firstMorpheme();
    // Only the first five-step verb stem of the phrase is examined; if the tests below fail for
    // it, later verbs are not tried.
    while (v.isValid() && !((*v).testClass(kClassBase, kBaseConjugableStem) &&
                            (*v).testClass(kClassConjugationType, kConjugateFiveStep))) {
        v.forward(1);
    }
    if (!v.isValid()) return false;
    MorphemeIterator s = v;
    // With the irrealis stem id, the verb morpheme itself is the stem end. Otherwise the next
    // morpheme must be an irrealis ending, as ま is after 休.
    if (!(*v).hasWordId(kIrrealisStemId)) {
        if (!s.forward(1)) return false;
        if (!(*s).testClass(kClassBase, kBaseEnding) || !(*s).testClass(kClassConjugationForm, kFormIrrealis)) {
            return false;
        }
    }
    MorphemeIterator n = s;
    // `t` stays invalid until a さ is met, which is how a missing run is told. Afterwards `n`
    // stands on the first morpheme past the run; for さ + さ + せ, `t` is the second さ and both are
    // dropped.
    MorphemeIterator t;
    while (n.forward(1) && (*n).text() == u"さ") t = n;
    if (!t.isValid()) return false;
    if (!n.isValid()) return false;
    const uint32_t code = (*n).posCode();
    // The analyser gives the forms of せる whole (せ, せる, せれ …, 324-329), and さ itself is 324 too.
    const bool se = !(*n).text().empty() && (*n).text().front() == u'せ' && code >= 324 && code <= 329;
    if (!se && !(code >= 330 && code <= 335)) return false;
    found = {v, s, t};
    return true;
}

}  // namespace

SaireFunc::SaireFunc() : SaireFunc(rosterEntry("SaireFunc")) {}

SaireFunc::SaireFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void SaireFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(optionValue(options) != 0);
}

bool SaireFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    InsertedSa found;
    if (!findInsertedSa(phrase, found)) return false;

    std::u16string head;
    getText(head, phrase.firstMorpheme(), found.stemEnd);
    std::u16string tail;
    // `lastSa + 1` exists, because the search fails when nothing follows the run.
    getText(tail, found.lastSa + 1, phrase.lastMorpheme());

    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(phrase, phrase);
    element->reason = ruleMessage("SaireFunc", "reason");
    element->detail = ruleMessage("SaireFunc", "detail");
    addCandidateWord(CandidateWordImpl(head + tail), element->candidates);
    // The key keeps the さ and ends in the fixed せる, so the inflected forms of one verb share it:
    // 休まさせて and 休まさせた both give 休まさせる.
    getText(element->key.textKey, found.verb, found.lastSa);
    element->key.textKey += u"せる";
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
