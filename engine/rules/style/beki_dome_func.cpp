/*
 * Finds a phrase whose last morpheme ends in べき and reports it when only symbols stand between it
 * and the next punctuation mark or the end of the iteration. The check scans ahead on a copy of
 * the phrase iterator, so the caller's position changes only after a report. The reporting step
 * reads the phrase after べき once more, to choose between statement and question candidates. The
 * style setting read at configuration decides only the order of the candidates, not whether a
 * phrase is reported.
 */
#include "engine/rules/style/beki_dome_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {

constexpr uint16_t kTaigenModifier = 0x200;
constexpr uint16_t kBasePunctuation = 0x40;
constexpr uint16_t kBaseSymbolMask = 0xE0;
constexpr uint16_t kUnknownSymbolMask = 0x440;

bool endsInBeki(const Morpheme& last) {
    if (last.posCode() == pos::kAuxBekiAttributive) return true;
    const std::u16string& text = last.text();
    // The length test must come before compare: for a one-character text, size() - 2 would wrap
    // round and compare would throw out_of_range.
    return last.testClass(kClassTaigen, kTaigenModifier) && text.size() >= 2 &&
           text.compare(text.size() - 2, 2, u"べき") == 0;
}

}  // namespace

BekiDomeFunc::BekiDomeFunc() : BekiDomeFunc(rosterEntry("BekiDomeFunc")) {}
BekiDomeFunc::BekiDomeFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void BekiDomeFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    const bool enabled = integerOptionOr(options, u"べき止め") != 0;
    setEnabled(enabled);
    // A disabled rule holds style 0, whatever the option map says.
    styleOption_ = enabled ? integerOptionOr(options, u"文体の統一") : 0;
}

bool BekiDomeFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (!endsInBeki((*phrase).lastMorpheme())) return false;
    PhraseIterator q = phrase;
    q.forward(1);
    bool found = false;
    // Running out of phrases also ends the loop, so a べき with no closing mark is still reported.
    while (q.isValid() && !found) {
        for (MorphemeIterator m = q.firstMorpheme(); m.isValid(); m.forward(1)) {
            if ((*m).testClass(kClassBase, kBasePunctuation)) {
                found = true;
                break;
            }
            // Any ordinary word before the first punctuation mark means the sentence goes on, as
            // when べき modifies a noun, and phrase is left unmoved.
            if (!(*m).testClass(kClassBase, kBaseSymbolMask) && !(*m).testClass(kClassUnknown, kUnknownSymbolMask))
                return false;
        }
        if (!found) q.forward(1);
    }
    reportBekiEnding(events, phrase);
    // This must follow the report, which takes its range from phrase. The caller resumes at the
    // phrase holding the punctuation, or at an invalid iterator when none was found.
    phrase = q;
    return true;
}

void BekiDomeFunc::reportBekiEnding(EventManager& events, const PhraseIterator& phrase) {
    counted_ptr<ProofElementImpl> element(createElement());
    bool question = false;
    const PhraseIterator next = phrase + 1;
    if (next.isValid()) {
        const std::u16string after = (*next).partText(0);
        // The whole text must equal the mark: ？ followed by a closing bracket in the same phrase
        // counts as a statement.
        question = after == u"?" || after == u"？";
    }
    const std::u16string t = (*phrase).partText(0);
    const auto ending = [](const char* key) -> const std::u16string& { return ruleMessage("BekiDomeFunc", key); };
    // The last character gives way to the ending: すべき is cut to すべ first. The empty test keeps
    // size() - 1 from wrapping.
    const std::u16string beshi = t.substr(0, t.empty() ? 0 : t.size() - 1) + ending("ending.shi");
    const std::u16string& beshiComment = ruleMessage("BekiDomeFunc", "comment.beshi");
    CandidateList& list = element->candidates;
    if (styleOption_ == 1) {
        if (question) {
            addCandidateWord(CandidateWordImpl(t + ending("ending.desuka")), list);
            addCandidateWord(CandidateWordImpl(t + ending("ending.ka")), list);
        } else {
            addCandidateWord(CandidateWordImpl(t + ending("ending.desu")), list);
            addCandidateWord(CandidateWordImpl(t + ending("ending.da")), list);
            addCandidateWord(CandidateWordImpl(beshi, beshiComment), list);
        }
    } else if (question) {
        addCandidateWord(CandidateWordImpl(t + ending("ending.ka")), list);
        addCandidateWord(CandidateWordImpl(t + ending("ending.desuka")), list);
    } else {
        addCandidateWord(CandidateWordImpl(t + ending("ending.da")), list);
        addCandidateWord(CandidateWordImpl(beshi, beshiComment), list);
        addCandidateWord(CandidateWordImpl(t + ending("ending.desu")), list);
    }
    element->setRange(phrase, phrase);
    element->reason = ruleMessage("BekiDomeFunc", "reason");
    element->detail = ruleMessage("BekiDomeFunc", "detail");
    events.notifyElement(element);
}

}  // namespace zmprf
