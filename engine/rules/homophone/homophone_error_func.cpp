/*
 * Runs the homophone checker on the clauses of a sentence and turns each hit into a proof element
 * with candidate words, a comment for each and an ignore key. The option value sets up the checker
 * and decides whether the dictionary engines are bound. Binding a sentence fills the clause list
 * that the checker's cursors read, so it has to come before any phrase is checked; a phrase of
 * another sentence is turned away.
 */
#include "engine/rules/homophone/homophone_error_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr char kHolderFunction[] =
    "zmprf::DictionaryEngineHolder<class zmprf::CoOccurrenceDicEngine,class zmprf::CoOccurrenceGetter>::set";
constexpr char kEngineTypeName[] = "class zmprf::CoOccurrenceDicEngine";

}  // namespace

HomophoneErrorFunc::HomophoneErrorFunc() : HomophoneErrorFunc(rosterEntry("HomophoneErrorFunc")) {}

HomophoneErrorFunc::HomophoneErrorFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level),
      clauses_(new ConcreteClauseListImpl),
      checker_(new HomophoneChecker) {}

HomophoneErrorFunc::~HomophoneErrorFunc() { release(); }

// The low four bits of the option value are the mode and bit 8 admits kana candidates: 0x102 gives
// mode 2 with kana on, so merging by class is on and strict matching off. Modes other than 1 and 2
// disable the rule before an engine is looked up.
void HomophoneErrorFunc::configure(ProofCommand& command, const OptionMap& options) {
    const uint32_t value = optionValue(options);
    const uint32_t mode = value & 0xF;
    const bool kana = (value >> 8 & 1) != 0;
    if (mode != 1 && mode != 2) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    HomophoneChecker& checker = *checker_;
    // Each checker option is set here, so nothing carries over from an earlier configuration.
    checker.setOption(6, true, 0xFFFFFFFF);
    checker.setOption(1, mode == 1, 0);
    checker.setOption(2, false, 0);
    checker.setOption(3, kana, 0);
    checker.setOption(4, false, 0);
    checker.setOption(5, mode == 2, 0);

    bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName, kMorphEngineHolderFunction,
                                      kMorphEngineTypeName);
    checker.setMorphEngine(getMorphEngine());

    // The checker lets go of the old engine, and of the searches made with it, before the release.
    // The member is cleared so that a throw below can't lead to a second release.
    if (coOccurrenceEngine_ != nullptr) {
        checker.setEngine(nullptr);
        coOccurrenceEngine_->release();
        coOccurrenceEngine_ = nullptr;
    }
    DictionaryEngine* engine = command.getDictionary(kCoOccurrenceEngineName);
    auto* getter = dynamic_cast<CoOccurrenceGetter*>(engine);
    // The cast gives null for a missing engine and for one of the wrong type; the latter is
    // released here because the member doesn't hold it yet.
    if (getter == nullptr) {
        if (engine != nullptr) engine->release();
        throw Exception(kHolderFunction, 1, formatString(u"辞書エンジン(%S)へのキャスト失敗", kEngineTypeName));
    }
    coOccurrenceEngine_ = engine;
    checker.setEngine(getter);
}

void HomophoneErrorFunc::release() {
    checker_->setMorphEngine(nullptr);
    releaseMorphEngine();
    checker_->setEngine(nullptr);
    if (coOccurrenceEngine_ != nullptr) {
        DictionaryEngine* engine = coOccurrenceEngine_;
        coOccurrenceEngine_ = nullptr;
        engine->release();
    }
}

bool HomophoneErrorFunc::checkSentence(Construction* sentence, EventManager& events) {
    clauses_->bind(sentence);
    // Kept searches are keyed by list and clause index, and the same list object serves every
    // sentence: without this, clause 2 would get the search of the previous sentence's clause 2.
    checker_->forgetQueries();
    return ProofFunctionImpl::checkSentence(sentence, events);
}

// Part 3 of the phrase is used if some morpheme has a part-of-speech code from 57 to 60,
// otherwise, or if that part is empty, the whole text. The listing follows in brackets, as in
// （意志-固い）.
std::u16string HomophoneErrorFunc::homophoneKeyText(const PhraseIterator& phrase, const std::u16string& listing) {
    const Phrase& p = *phrase;
    std::u16string text;
    for (uint32_t i = 0; i < p.morphemeCount(); ++i) {
        const uint32_t code = p.morphemeAt(i).posCode();
        if (code >= 57 && code <= 60) {
            text = p.partText(3);
            break;
        }
    }
    if (text.empty()) text = p.text();
    return text + u"（" + listing + u"）";
}

bool HomophoneErrorFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (checker_->engine() == nullptr || clauses_->sentence() != phrase.sentence()) return false;
    // A clause in a potential form without its ら (映画を見れる) would hand that form on to every candidate
    // (観れる): the potential-form rule reports it with the right candidate, so it is left to that rule.
    for (MorphemeIterator it = phrase.firstMorpheme(); it.isValid(); it.forward(1)) {
        if (isDroppedRaPotential(it)) return false;
    }
    const ClauseCursor clause(clauses_.get(), static_cast<int>(phrase.index()));
    if (!checker_->check(clause)) return false;
    // This refers to the checker's own lists, which the next check clears.
    const HomophoneResultManager& results = checker_->results();
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(phrase, phrase);
    element->reason = ruleMessage("HomophoneErrorFunc", "reason");
    element->detail = ruleMessage("HomophoneErrorFunc", "detail");
    for (const auto& [word, comment] : results.pairs) {
        CandidateWordImpl candidate(word);
        candidate.addComment(comment);
        addCandidateWord(candidate, element->candidates);
    }
    element->key.textKey = homophoneKeyText(phrase, results.listing);
    events.notifyElement(element);
    // Read after the notification, so a rejection made during it counts.
    return !element->rejected;
}

}  // namespace zmprf
