/*
 * Turns a CharFinding into a proof element, passes it to the event manager and tells the calling
 * rule whether it was kept; a small helper strips trailing blanks.
 */
#include "engine/rules/style/char_finding.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"

namespace zmprf {

bool reportCharFinding(const ProofFunctionImpl& rule, EventManager& events, const SentenceElementIterator& begin,
                       const SentenceElementIterator& end, const CharFinding& finding) {
    counted_ptr<ProofElementImpl> element(rule.createElement());
    element->setRange(begin, end);
    element->reason = finding.reason;
    element->detail = finding.detail;
    element->comment = finding.comment;
    for (std::size_t i = 0; i < finding.candidates.size(); ++i) {
        // candidateComments may be shorter than candidates: with three candidates and one comment,
        // the last two get an empty comment.
        const std::u16string comment = i < finding.candidateComments.size() ? finding.candidateComments[i] : u"";
        addCandidateWord(CandidateWordImpl(finding.candidates[i], comment), element->candidates);
    }
    element->key.textKey = finding.textKey.empty() ? element->text : finding.textKey;
    element->postCheckKind = finding.postCheck;
    events.notifyElement(element);
    // Read after notifyElement, since the flag carries the collector's answer.
    return !element->rejected;
}

std::u16string trimTrailingBlanks(std::u16string text) {
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\u3000')) text.pop_back();
    return text;
}

}  // namespace zmprf
