/*
 * Reports a word either as an irregular reading or as one with untaught characters, the latter
 * listed from the word's dictionary record. configure turns the rule on for grades 1 to 6 and
 * copies the message texts into members. checkMorphemes then picks the message for each word and
 * sends one finding over the word and its trailing kana.
 */
#include "engine/rules/notation/haito_morph_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/rules/notation/kanji_support.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"学年別配当漢字";
}  // namespace

HaitoMorphFunc::HaitoMorphFunc() : HaitoMorphFunc(rosterEntry("HaitoMorphFunc")) {}
HaitoMorphFunc::HaitoMorphFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void HaitoMorphFunc::configure(ProofCommand& command, const OptionMap& options) {
    // The low four bits hold the grade and bit 8 the proper-noun switch: 0x103 gives grade 3 with
    // proper nouns checked.
    const uint32_t option = integerOptionOr(options, kOption, 0);
    grade_ = option & 15;
    widen_ = ((option >> 8) & 1) != 0;
    if (grade_ < 1 || grade_ > 6) {
        setEnabled(false);
        return;
    }
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    const TblInfoMessage* table = kanji::messageTable(*engine);
    const kanji::MessageTexts irregular = kanji::messageTexts(table, 9);
    irregularReason_ = irregular.text;
    irregularDetail_ = irregular.detail;
    untaughtDetail_ = kanji::messageTexts(table, 8).detail;
    // The engine can be released here because the texts needed later are already held in the
    // rule's own strings.
    releaseMorphEngine();
    setEnabled(true);
}

std::u16string HaitoMorphFunc::untaughtReason(const std::u16string& text,
                                              const std::vector<uint32_t>& positions) const {
    // Positions come from the dictionary: those outside the word are not shown.
    std::vector<char16_t> shown;
    for (uint32_t k : positions) {
        // Testing k >= 1 first keeps a position of 0 from wrapping round in k - 1.
        if (k >= 1 && k <= text.size()) shown.push_back(text[k - 1]);
    }
    std::u16string reason = ruleMessage("HaitoMorphFunc", "untaught.before");
    // Up to five characters are listed in full; six or more are cut to the first three and an
    // ellipsis.
    const bool cut = shown.size() > 5;
    const size_t n = cut ? 3 : shown.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) reason += u'・';
        reason += shown[i];
    }
    if (cut) reason += u'…';
    return reason + ruleMessage("HaitoMorphFunc", "untaught.after");
}

bool HaitoMorphFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    const uint32_t p = (*it).posCode();
    // Kept before matchContentWord is handed the iterator, so that the finding starts at the first
    // morpheme even if the match moves on.
    const MorphemeIterator s = it;
    std::u16string prefix;
    if (isContentPosCode(p) && !matchContentWord(it, prefix)) return false;
    if (!widen_ && p >= 18 && p <= 23) return false;
    const MorphemeIterator w = it;
    MorphemeIterator e = w;
    std::u16string trailing;
    collectTrailingKana(e, trailing, true);
    const Morpheme& word = *w;
    counted_ptr<ProofElementImpl> element;
    // The irregular-reading mark is tested first, so such a word needs no record of positions.
    if (word.hasWordId(0x3100)) {
        element.reset(createElement());
        element->reason = irregularReason_;
        element->detail = irregularDetail_;
    } else {
        AddInfoHaitouMigakusyu record;
        std::vector<uint32_t> positions;
        if (!word.getAddInfo(record)) return false;
        record.getNumbers(positions);
        if (positions.empty()) return false;
        element.reset(createElement());
        element->reason = untaughtReason(word.text(), positions);
        element->detail = untaughtDetail_;
    }
    element->setRange(s, e);
    element->key.textKey = word.baseText();
    events.notifyElement(element);
    // Read after the notification, so a finding rejected during it counts as none.
    return !element->rejected;
}

}  // namespace zmprf
