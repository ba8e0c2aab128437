/*
 * Reports phrases whose sentence ending is not in the chosen style, polite or plain. The option
 * sets the mode, and a fresh converter per phrase makes the finding that goes to the event
 * manager. One flag carries over between sentences: whether the last one closed in polite form.
 */
#include "engine/rules/style/style_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/rules/style/style_converter.h"

namespace zmprf {

StyleFunc::StyleFunc() : StyleFunc(rosterEntry("StyleFunc")) {}

StyleFunc::StyleFunc(const RosterEntry& entry)
    : StyleFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

StyleFunc::StyleFunc(std::uint16_t functionId, const std::u16string& name, std::uint32_t needsMorphAnalysis,
                     CheckRuleID level)
    : ProofFunctionImpl(functionId, name, needsMorphAnalysis, level) {}

void StyleFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    const std::uint32_t value = integerOptionOr(options, u"文体の統一");
    // Any value other than the two styles, such as an unknown number, becomes kOff and disables
    // the rule.
    styleMode_ = (value == kPolite || value == kPlain) ? value : kOff;
    afterPoliteFragment_ = false;
    setEnabled(styleMode_ != kOff);
}

bool StyleFunc::checkSentence(Construction* sentence, EventManager& events) {
    const bool reported = ProofFunctionImpl::checkSentence(sentence, events);
    // Updated only after the base check, so that check runs with the previous sentence's flag; an
    // empty sentence or plain mode leaves it false.
    afterPoliteFragment_ = false;
    if (styleMode_ == kPolite && sentence != nullptr && sentence->phraseCount() > 0) {
        // A sentence without its full stop ends in its last phrase; in polite form the plain style's
        // conversion finds it.
        StyleConverter converter;
        // Used only as a test: the finding made here is never sent to events.
        afterPoliteFragment_ = converter.convert(false, sentence->phraseAt(sentence->phraseCount() - 1), *this);
    }
    return reported;
}

bool StyleFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    StyleConverter converter;
    converter.setFragmentsExempt(!afterPoliteFragment_);
    // The converter makes the finding only for a phrase in the other style.
    if (!converter.convert(styleMode_ == kPolite, phrase, *this)) return false;
    const counted_ptr<ProofElementImpl>& element = converter.element();
    events.notifyElement(element);
    // Read after notifying, so a rejection set during the notification makes the answer false.
    return !element->rejected;
}

}  // namespace zmprf
