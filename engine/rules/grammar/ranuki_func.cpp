/*
 * Walks the morphemes of a phrase and judges each in two ways: first by the word ids recorded for
 * a verb, then, if that gave no accepted finding, by the test for a dropped-ra potential. Both
 * ways end in reportPotentialForm, which edits the phrase text into candidates and passes the
 * element to the event manager. An accepted finding stops the walk; after a rejected one the walk
 * goes on, so one phrase can be reported more than once. The post-check kind set by configure is
 * copied into each element, so configure has to run before the check.
 */
#include "engine/rules/grammar/ranuki_func.h"
#include "engine/core/rule_messages.h"
#include "engine/core/rule_roster.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseConjugableStem = 0x6000;
constexpr uint16_t kConjugateVerb = 0xC000;

constexpr uint32_t kFirstDecidingId = 0x2000;
constexpr uint32_t kLastDecidingId = 0x2007;

// The finding texts of the three kinds (1 ら抜き, 2 れ足す, 3 both).
constexpr const char* kKindKeys[] = {"ranuki", "retasu", "both"};

bool inRange(uint32_t code, uint32_t first, uint32_t last) { return code >= first && code <= last; }

}  // namespace

RanukiFunc::RanukiFunc() : RanukiFunc(rosterEntry("RanukiFunc")) {}

RanukiFunc::RanukiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void RanukiFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    optionValue_ = optionValue(options);
    setEnabled((optionValue_ & 1) != 0);
    // The two bits are independent: 0x8001 enables the rule with PostCheckOutsideBrackets, 1
    // enables it with PostCheckNone, and 0x8000 alone leaves it disabled.
    postCheckKind_ = ((optionValue_ >> 15) & 1) != 0 ? PostCheckOutsideBrackets : PostCheckNone;
}

bool RanukiFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    for (MorphemeIterator it = phrase.firstMorpheme(); it.isValid(); it.forward(1)) {
        const Morpheme& m = *it;
        if (m.testClass(kClassBase, kBaseConjugableStem) && m.testClass(kClassConjugationType, kConjugateVerb) &&
            decideByWordIds(it, events)) {
            return true;
        }
        if (isDroppedRaPotential(it) && reportPotentialForm(events, it, DroppedRa, true)) return true;
    }
    return false;
}

// Answers false both when no id decides and when the finding was rejected; the caller then tries
// its second test on the same morpheme.
bool RanukiFunc::decideByWordIds(const MorphemeIterator& verb, EventManager& events) {
    AddInfoTangoID record;
    if (!(*verb).getAddInfo(record)) return false;
    std::vector<uint32_t> ids;
    record.getNumbers(ids);
    // Descending order makes the first id in range the largest one: of 0x2003, 0x2006 and 0x3000,
    // the last is out of range and 0x2006 decides.
    std::sort(ids.begin(), ids.end(), std::greater<uint32_t>());
    const auto deciding = std::find_if(ids.begin(), ids.end(),
                                       [](uint32_t id) { return inRange(id, kFirstDecidingId, kLastDecidingId); });
    if (deciding == ids.end()) return false;
    const bool potential = isFollowedByPotential(verb);
    switch (*deciding) {
        // Ids 0x2000 to 0x2004 report only when a potential follows the verb; 0x2005 to 0x2007
        // report in either case.
        case 0x2000:
        case 0x2002:
            return potential && reportPotentialForm(events, verb, InsertedRe, true);
        case 0x2001:
        case 0x2004:
            return potential && reportPotentialForm(events, verb, Both, true);
        case 0x2003:
            return potential && reportPotentialForm(events, verb, DroppedRa, true);
        case 0x2005:
            // `potential` doubles as the edit position: after the verb when the potential is a
            // morpheme of its own, otherwise inside the verb, before its last unit.
            return reportPotentialForm(events, verb, InsertedRe, potential);
        case 0x2006:
            return potential ? reportPotentialForm(events, verb, InsertedRe, true)
                             : reportPotentialForm(events, verb, DroppedRa, false);
        default:  // 0x2007
            return potential ? reportPotentialForm(events, verb, InsertedRe, true)
                             : reportPotentialForm(events, verb, Both, false);
    }
}

// Both edits use one offset into the phrase text. For 見 + れる it is 1, and inserting ら gives 見られる;
// for 行け + れる it is 2, and erasing one unit gives 行ける. With `afterMorpheme` false and a morpheme
// 見れ it is 2 - 1 = 1, again the place before れ. Kind Both adds the two candidates, the one with ら
// first.
bool RanukiFunc::reportPotentialForm(EventManager& events, const MorphemeIterator& at, uint32_t kind,
                                     bool afterMorpheme) {
    const PhraseIterator& phrase = at.phraseIterator();
    const MorphemeIterator first = phrase.firstMorpheme();
    std::u16string upTo;
    getText(upTo, first, at);
    // The edit point: right after the morpheme, or before its last unit.
    const std::size_t edit = afterMorpheme ? upTo.size() : (upTo.empty() ? 0 : upTo.size() - 1);

    counted_ptr<ProofElementImpl> element(createElement());
    const std::u16string whole = (*phrase).partText(0);
    if ((kind & DroppedRa) != 0) {
        std::u16string candidate = whole;
        // std::u16string::insert throws for a position past the end, hence the clamp.
        candidate.insert(std::min(edit, candidate.size()), 1, u'ら');
        addCandidateWord(CandidateWordImpl(candidate), element->candidates);
    }
    if ((kind & InsertedRe) != 0) {
        std::u16string candidate = whole;
        if (edit < candidate.size()) candidate.erase(edit, 1);
        addCandidateWord(CandidateWordImpl(candidate), element->candidates);
    }
    element->setRange(phrase, phrase);
    // `kind` must be 1 to 3, since it indexes the key table directly; 0 would read before its
    // start.
    const std::string kindKey = kKindKeys[kind - 1];
    element->reason = ruleMessage("RanukiFunc", "reason." + kindKey);
    element->detail = ruleMessage("RanukiFunc", "detail." + kindKey);

    // The key leaves out a leading honorific prefix, so the verb gets the same key with and
    // without it. It ends in a fixed れる or る, whatever inflection the phrase has.
    MorphemeIterator keyStart = first;
    const uint32_t firstCode = (*keyStart).posCode();
    if (firstCode == pos::kPrefixGo || firstCode == pos::kPrefixO) keyStart.forward(1);
    getText(element->key.textKey, keyStart, at);
    element->key.textKey += afterMorpheme ? u"れる" : u"る";
    element->postCheckKind = postCheckKind_;

    events.notifyElement(element);
    // Read after the notification, so that a rejection made while the element is being handled
    // counts.
    return !element->rejected;
}

}  // namespace zmprf
