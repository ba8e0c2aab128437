/*
 * Reports a word whose dictionary entry carries okurigana replacement forms, with those forms as
 * candidates. configure turns the option into mode_ and fills title_, text_ and detail_, which
 * checkMorphemes later copies into each finding, so it has to run first. checkMorphemes takes its
 * candidates from the main-rule record in mode 1 and from the official record in the other modes,
 * where the main-rule record serves only for comparison.
 */
#include "engine/rules/notation/okurigana_func.h"

#include <algorithm>
#include <string>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/rules/notation/kanji_support.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"送り仮名";

std::vector<std::u16string> forms(const AddInfoReplaceBase& record) {
    std::vector<std::u16string> out;
    std::u16string f;
    // The record is read by index until getReplaceString returns false; a record without forms
    // gives an empty vector. The order of the record is kept and becomes the order of the
    // candidates.
    for (uint32_t i = 0; record.getReplaceString(i, f); ++i) out.push_back(f);
    return out;
}
}  // namespace

OkuriganaFunc::OkuriganaFunc() : OkuriganaFunc(rosterEntry("OkuriganaFunc")) {}
OkuriganaFunc::OkuriganaFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void OkuriganaFunc::configure(ProofCommand& command, const OptionMap& options) {
    mode_ = integerOptionOr(options, kOption, 0);
    if (mode_ == 0) {
        setEnabled(false);
        return;
    }
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    const TblInfoMessage* table = kanji::messageTable(*engine);
    // With the dictionary's message table, mode 1 reads message 2, mode 3 has texts of its own and every
    // other mode reads message 3 (each part the table lacks from the built-in twin). Without the table, the
    // built-in texts of the mode; a mode above 4 takes those of the extended setting rather than none.
    auto fixed = [&](const std::string& key) {
        title_ = ruleMessage("OkuriganaFunc", "title." + key);
        text_ = ruleMessage("OkuriganaFunc", "reason." + key);
        detail_ = ruleMessage("OkuriganaFunc", "detail." + key);
    };
    auto message = [&](uint32_t id) {
        const kanji::MessageTexts t = kanji::messageTexts(table, id);
        title_ = t.title;
        text_ = t.text;
        detail_ = t.detail;
    };
    if (mode_ == 1)
        message(2);
    else if (mode_ == 2)
        message(3);
    else if (mode_ == 3)
        fixed("explanations");
    else if (table != nullptr)
        message(3);
    else
        fixed("extended");
    // The table was obtained from the engine, so the release comes after the last read from it; by
    // now the texts are held in the members.
    releaseMorphEngine();
    setEnabled(true);
}

bool OkuriganaFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    // The start is copied before matchContentWord can move the iterator. The range runs from here,
    // so the prefix is part of the replaced text and has to be part of each candidate too.
    const MorphemeIterator start = it;
    std::u16string prefix;
    if (!matchContentWord(it, prefix)) return false;
    const MorphemeIterator word = it;
    MorphemeIterator end = word;
    AddInfoOkuriganaHonsoku mainRule;
    const bool hasMain = (*word).getAddInfo(mainRule);
    std::vector<std::u16string> mainForms = hasMain ? forms(mainRule) : std::vector<std::u16string>{};
    std::u16string trailing;
    counted_ptr<ProofElementImpl> element;
    if (mode_ == 1) {
        if (!hasMain) return false;
        // Kana after the word are taken into both the range and the candidates: prefix P, forms A
        // and B and trailing kana T give PAT and PBT.
        collectTrailingKana(end, trailing, true);
        element.reset(createElement());
        for (const auto& f : mainForms) addCandidateWord(CandidateWordImpl(prefix + f + trailing), element->candidates);
    } else {
        AddInfoOkuriganaKouyou official;
        if (!(*word).getAddInfo(official)) return false;
        // In mode 3 alone, a word with this id is left unreported even though it has an official
        // record.
        if (mode_ == 3 && (*word).hasWordId(0x3500)) return false;
        collectTrailingKana(end, trailing, true);
        element.reset(createElement());
        const std::u16string both = ruleMessage("OkuriganaFunc", "comment.both");
        for (const auto& f : forms(official)) {
            const bool shared =
                (mode_ == 2 || mode_ == 3) && std::find(mainForms.begin(), mainForms.end(), f) != mainForms.end();
            // In modes 2 and 3, a form also found among the main-rule forms gets the "both"
            // comment; from mode 4 on the comment stays empty.
            addCandidateWord(CandidateWordImpl(prefix + f + trailing, shared ? both : std::u16string()),
                             element->candidates);
        }
    }
    element->key.functionName = title_;
    element->reason = text_;
    element->detail = detail_;
    element->setRange(start, end);
    element->key.textKey = (*word).baseText();
    events.notifyElement(element);
    // The flag is read after notifyElement, so a finding rejected during the notification counts
    // as no match.
    return !element->rejected;
}

}  // namespace zmprf
