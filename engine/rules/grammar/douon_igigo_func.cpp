/*
 * Reports a word that has a usage-example number together with the alternatives of its homonym
 * group. checkMorphemes finds the number, looking past a ご or お prefix, and reportExamples fetches
 * the group, builds the text to match and sends one finding. locateExample and locateByFirstChar
 * work out which part of the written word the alternatives replace; what surrounds that part goes
 * into a prefix and a suffix that are put around each candidate. table_ has to be set first,
 * normally by configure, since without it nothing is reported.
 */
#include "engine/rules/grammar/douon_igigo_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/dicstore/info_tables.h"
#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/pos_codes.h"

namespace zmprf {

namespace {

constexpr char16_t kExampleTableName[] = u"同音用例テーブル";

// Shifts the entries before i back by one and keeps their order, so a loop by index can go on at i
// + 1 without skipping or repeating an entry.
void moveToFront(std::vector<DouonIgigoFunc::Example>& examples, std::size_t i) {
    if (i == 0) return;
    DouonIgigoFunc::Example chosen = std::move(examples[i]);
    examples.erase(examples.begin() + static_cast<std::ptrdiff_t>(i));
    examples.insert(examples.begin(), std::move(chosen));
}

// Joins what the key holds before the found part to the prefix, and after it to the suffix.
void takeKeyAround(const std::u16string& key, std::size_t at, std::size_t length, std::u16string& prefix,
                   std::u16string& suffix) {
    prefix += key.substr(0, at);
    // The rest of the key goes in front of what suffix already holds, because those kana come
    // later in the sentence: key 計り, stem 計 at 0 and suffix ます give the suffix ります.
    if (at + length < key.size()) suffix = key.substr(at + length) + suffix;
}

}  // namespace

DouonIgigoFunc::DouonIgigoFunc() : DouonIgigoFunc(rosterEntry("DouonIgigoFunc")) {}

DouonIgigoFunc::DouonIgigoFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void DouonIgigoFunc::configure(ProofCommand& command, const OptionMap& options) {
    if (optionValue(options) == 0) {
        setEnabled(false);
        return;
    }
    MorphEngine* engine = bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName,
                                                            kMorphEngineHolderFunction, kMorphEngineTypeName);
    // The cast gives null when the table is of another type; the rule is still enabled, but
    // reportExamples then returns false.
    table_ = dynamic_cast<const TblInfoDouonYourei*>(engine->getDictionaryTable(kExampleTableName));
    setEnabled(true);
}

void DouonIgigoFunc::release() {
    // The table is borrowed from the engine, so the pointer is dropped before the engine is
    // released.
    table_ = nullptr;
    releaseMorphEngine();
}

bool DouonIgigoFunc::checkMorphemes(MorphemeIterator& morpheme, EventManager& events) {
    // This test is made on the morpheme passed in, which is the prefix itself when there is one;
    // the number is read from the word after it.
    if (!(*morpheme).testClass(0, 0xCC00)) return false;
    MorphemeIterator probe = morpheme;
    const uint32_t code = (*morpheme).posCode();
    const bool prefixed = code == pos::kPrefixGo || code == pos::kPrefixO;
    if (prefixed) probe.forward(1);
    AddInfoDouonYoureiNo number;
    if (!(*probe).getAddInfo(number) || number.getNumber() == 0) return false;
    return reportExamples(morpheme, number.getNumber(), prefixed, events);
}

bool DouonIgigoFunc::reportExamples(MorphemeIterator& it, uint32_t number, bool prefixed, EventManager& events) {
    std::vector<Example> examples;
    if (table_ == nullptr || !table_->getExamples(number, examples) || examples.empty()) return false;
    // The iterator moves on from here, so the start is kept for the finding's range, which
    // includes the prefix.
    const MorphemeIterator start = it;
    std::u16string prefix;
    if (prefixed) {
        prefix = (*it).text();
        it.forward(1);
    }
    const Morpheme& word = *it;
    std::u16string key = word.text();
    AddInfoOkuriganaHonsoku okurigana;
    // With okurigana information present, its last replacement string becomes the key, and the
    // stems are searched in that instead of the written text.
    if (word.getAddInfo(okurigana) && okurigana.getCount() != 0)
        okurigana.getReplaceString(okurigana.getCount() - 1, key);
    std::u16string suffix;
    collectTrailingKana(it, suffix, false);

    std::u16string listing;
    if (!locateExample(examples, key, prefix, suffix, listing)) return false;

    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(start, it);
    // A matched example has been moved to the front, so it gives the first candidate.
    for (const Example& e : examples) {
        addCandidateWord(CandidateWordImpl(prefix + e.first + suffix, e.second), element->candidates);
    }
    element->reason = ruleMessage("DouonIgigoFunc", "reason");
    element->detail = ruleMessage("DouonIgigoFunc", "detail");
    element->key.textKey = listing;
    events.notifyElement(element);
    return !element->rejected;
}

bool DouonIgigoFunc::locateExample(std::vector<Example>& examples, const std::u16string& key, std::u16string& prefix,
                                   std::u16string& suffix, std::u16string& listing) {
    bool matched = false;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        // A head 【計-る】 loses its first bracket, then everything from the closing one, leaving 計-る.
        // Removing the dash gives 計る for the listing, and the dash's position 1 gives the stem 計.
        // The key 計る then leaves る for the suffix, so a stem 測 becomes the candidate 測る.
        std::u16string head = examples[i].first;
        const auto open = head.find(u'【');
        if (open != std::u16string::npos) head.erase(open, 1);
        const auto close = head.find(u'】');
        if (close != std::u16string::npos) head.erase(close);
        const auto dash = head.find(u'-');
        if (dash != std::u16string::npos) head.erase(dash, 1);
        listing += head + u"、";
        const std::u16string stem = dash != std::u16string::npos ? head.substr(0, dash) : head;
        std::u16string& example = examples[i].second;
        const auto space = example.find(u'　');
        if (space != std::u16string::npos) example.erase(space, 1);
        examples[i].first = stem;
        // Only the first stem found is used, as a second call would add parts of the key to prefix
        // and suffix again. The loop still runs on, because the later heads need cutting and
        // listing too.
        if (!matched && !stem.empty()) {
            const auto p = key.find(stem);
            if (p != std::u16string::npos) {
                takeKeyAround(key, p, stem.size(), prefix, suffix);
                matched = true;
                moveToFront(examples, i);
            }
        }
    }
    if (!listing.empty()) listing.pop_back();
    // A word written in kana (はかる) is replaced whole by each written form.
    if (!matched && isKanaString(key)) return true;
    return matched || locateByFirstChar(examples, key, prefix, suffix);
}

bool DouonIgigoFunc::locateByFirstChar(std::vector<Example>& examples, const std::u16string& key,
                                       std::u16string& prefix, std::u16string& suffix) {
    // The heads are left as they are unless this test passes. After it, stems 表す and 現す are cut to
    // 表 and 現, so the key 表わす matches at 表 and leaves わす for the suffix, giving 表わす and 現わす.
    if (examples.size() < 2 || examples[0].first.size() <= 1 || examples[1].first == examples[0].first.substr(0, 1)) {
        return false;
    }
    bool located = false;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        std::u16string& head = examples[i].first;
        if (!head.empty()) head.erase(1);
        if (located || head.empty()) continue;
        const auto p = key.find(head);
        if (p == std::u16string::npos) continue;
        takeKeyAround(key, p, 1, prefix, suffix);
        located = true;
        moveToFront(examples, i);
    }
    return located;
}

}  // namespace zmprf
