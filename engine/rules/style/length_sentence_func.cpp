/*
 * Counts the characters of a sentence without its white space and reports it when they exceed the
 * configured limit. A question or exclamation mark before a blank ends the count early, and the
 * next call of checkChars measures the rest. A long tail of full stops is taken off both the count
 * and the reported range, and text that the tally finds to be notation is not reported.
 */
#include "engine/rules/style/length_sentence_func.h"

#include <cstdlib>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/options/option_map.h"
#include "engine/rules/style/length_func_base.h"
#include "engine/text/iterator.h"

namespace zmprf {

LengthSentenceFunc::LengthSentenceFunc() : LengthSentenceFunc(rosterEntry("LengthSentenceFunc")) {}
LengthSentenceFunc::LengthSentenceFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void LengthSentenceFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    limit_ = optionValue(options);
    setEnabled(limit_ >= 1 && limit_ <= 999);
}

bool LengthSentenceFunc::checkChars(CharIterator& chars, EventManager& events) {
    // After a question or exclamation mark that ended the sentence before, the next one starts at its first
    // character that is not white space.
    if (!chars.isFirst()) {
        while (chars.isValid() && isLengthWhiteSpace(*chars.text())) {
            // Only white space is left up to the end, so there is nothing to measure.
            if (chars.isLast() || !chars.forward(1)) return false;
        }
    }
    const CharIterator start = chars;
    uint32_t count = 0;
    uint32_t run = 0;
    CharIterator last;
    CharIterator runStart;
    bool haveLast = false;
    NotationTally tally;
    while (chars.isValid()) {
        const char16_t c = *chars.text();
        tally.add(c);
        if (!isLengthWhiteSpace(c)) {
            ++count;
            if (std::abs(classifyChar(c)) == charclass::kFullStop) {
                ++run;
                // Remembers the character before the first stop, where the range will end if the
                // tail is dropped. A text that opens with stops has none, so the stop itself is
                // kept.
                if (run == 1) runStart = chars.isFirst() || !haveLast ? chars : last;
            } else {
                // White space does not get here, so stops with blanks between them still form one
                // run.
                run = 0;
            }
            last = chars;
            haveLast = true;
        }
        if (endsSentenceBeforeBlank(chars)) break;  // the walk calls again after it
        if (chars.isLast() || !chars.forward(1)) break;
    }
    uint32_t excluded = 0;
    // Only the run that closes the text is left in run. Ten characters and six stops give 16 - 6 =
    // 10 to compare with the limit; four stops would be counted like other characters.
    if (run >= 5) {
        excluded = run;
        last = runStart;
    }
    if (!haveLast || count - excluded <= limit_ || tally.isNotation()) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(start, last);
    element->reason = ruleMessage("LengthSentenceFunc", "reason");
    element->detail = ruleMessage("LengthSentenceFunc", "detail");
    setLengthComment(*element, "LengthSentenceFunc", limit_, count - excluded);
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
