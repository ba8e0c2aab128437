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
    // Modes 1 and 2 read messages 2 and 3 (built-in twins when the table lacks them); mode 3 has texts of
    // its own; every higher mode the extended texts. A mode above 4 behaves as 4.
    if (mode_ == 1 || mode_ == 2) {
        const kanji::MessageTexts t = kanji::messageTexts(table, mode_ == 1 ? 2 : 3);
        title_ = t.title;
        text_ = t.text;
        detail_ = t.detail;
    } else {
        const std::string key = mode_ == 3 ? "explanations" : "extended";
        title_ = ruleMessage("OkuriganaFunc", "title." + key);
        text_ = ruleMessage("OkuriganaFunc", "reason." + key);
        detail_ = ruleMessage("OkuriganaFunc", "detail." + key);
    }
    releaseMorphEngine();
    setEnabled(true);
}

bool OkuriganaFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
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
        collectTrailingKana(end, trailing, true);
        element.reset(createElement());
        for (const auto& f : mainForms) addCandidateWord(CandidateWordImpl(prefix + f + trailing), element->candidates);
    } else {
        AddInfoOkuriganaKouyou official;
        if (!(*word).getAddInfo(official)) return false;
        if (mode_ == 3 && (*word).hasWordId(0x3500)) return false;
        collectTrailingKana(end, trailing, true);
        element.reset(createElement());
        const std::u16string both = ruleMessage("OkuriganaFunc", "comment.both");
        for (const auto& f : forms(official)) {
            const bool shared = (mode_ == 2 || mode_ == 3) && std::find(mainForms.begin(), mainForms.end(), f) != mainForms.end();
            addCandidateWord(CandidateWordImpl(prefix + f + trailing, shared ? both : std::u16string()), element->candidates);
        }
    }
    element->key.functionName = title_;
    element->reason = text_;
    element->detail = detail_;
    element->setRange(start, end);
    element->key.textKey = (*word).baseText();
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
