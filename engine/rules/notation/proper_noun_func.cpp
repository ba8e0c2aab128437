/*
 * Offers readings in brackets for words that the dictionary lists as proper nouns. checkMorphemes
 * first drops words that need no reading, then compares the reading written beside the word with
 * that of each dictionary entry while collecting the proper-noun readings for the candidates.
 * configure only switches the rule on or off; nothing is kept between words.
 */
#include "engine/rules/notation/proper_noun_func.h"

#include <algorithm>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "platform/string_map.h"

namespace zmprf {

namespace {

constexpr uint32_t kHiraganaFullWidth = 0x900000;  // hiragana | full width
constexpr uint32_t kCommonWordEntry = 0x3200;      // a proper-noun entry not used for a common word

bool isProperNounCode(uint32_t code) { return code >= pos::kProperNounFirst && code <= pos::kProperNounLast; }

// Written and dictionary readings both pass through this mapping, so a difference between katakana
// and hiragana, or in width, does not make them unequal.
std::u16string fullWidthHiragana(const std::u16string& text) {
    std::u16string out;
    mapStringByLocale(text, out, kHiraganaFullWidth);
    return out;
}

}  // namespace

ProperNounFunc::ProperNounFunc() : ProperNounFunc(rosterEntry("ProperNounFunc")) {}

ProperNounFunc::ProperNounFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void ProperNounFunc::configure(ProofCommand&, const OptionMap& options) { setEnabled(optionValue(options) != 0); }

bool ProperNounFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    const Morpheme& word = *it;
    if (!word.testClass(0, 0x8C00)) return false;
    if (isSystemReplaceTarget(word) || isKanaString(word.text())) return false;
    MorphemeIterator runEnd;
    if (isSingleKanjiNounPair(it, runEnd)) {
        // Moving to the end of the run keeps the caller from starting again on a noun inside it.
        it = runEnd;
        return false;
    }
    const std::u16string written = fullWidthHiragana(matchProperNounReading(it));
    const bool ownProperCode = isProperNounCode(word.posCode());
    bool properNoun = false;
    std::vector<std::u16string> readings;
    for (int32_t i = 0; i < word.elementCount(); ++i) {
        const Morpheme& entry = word.elementAt(i);
        const std::u16string reading = fullWidthHiragana(entry.reading());
        // This comes before the proper-noun test, so a match with any entry's reading is enough to
        // leave the word alone. The empty check keeps an entry without a reading from matching a
        // word that has none written beside it.
        if (!reading.empty() && reading == written) return false;  // the reading is given already
        if (!isProperNounCode(entry.posCode())) continue;
        properNoun = true;
        // One such entry drops the whole word, not just that entry, unless the word's own code is
        // that of a proper noun.
        if (!ownProperCode && entry.hasWordId(kCommonWordEntry)) return false;
        if (!reading.empty()) readings.push_back(reading);
    }
    if (!properNoun) return false;

    counted_ptr<ProofElementImpl> finding(createElement());
    finding->setRange(it, it);
    finding->reason = ruleMessage("ProperNounFunc", "reason");
    finding->detail = ruleMessage("ProperNounFunc", "detail");
    finding->key.textKey = word.text();
    // Sorting makes the order of the candidates independent of the order of the dictionary
    // entries.
    std::stable_sort(readings.begin(), readings.end());
    for (const std::u16string& reading : readings) {
        addCandidateWord(CandidateWordImpl(word.text() + u"（" + reading + u"）"), finding->candidates);
    }
    events.notifyElement(finding);
    return !finding->rejected;
}

}  // namespace zmprf
