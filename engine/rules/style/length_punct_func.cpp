/*
 * Measures the text between two punctuation marks and reports a stretch with more characters than
 * the configured limit. checkChars skips leading marks and blanks, then counts up to the next
 * character that isPunctuationMark accepts or to the end of the sentence. While counting it feeds
 * the same characters to a notation tally, which can drop the finding, and to a path counter,
 * which lowers the count. White space is not counted.
 */
#include "engine/rules/style/length_punct_func.h"

#include <cstdlib>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/options/option_map.h"
#include "engine/rules/style/length_func_base.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {

// The class of the unit n places away inside the sentence; 0 outside it.
int32_t classNear(const CharIterator& chars, int32_t n) {
    const int64_t index = static_cast<int64_t>(chars.index()) + n;
    // Tested before the text is read, so that a neighbour is not taken from beyond either end of
    // the sentence.
    if (index < 0 || index >= static_cast<int64_t>(chars.index() + chars.restLength())) return 0;
    return classifyChar(chars.text()[n]);
}

}  // namespace

LengthPunctFunc::LengthPunctFunc() : LengthPunctFunc(rosterEntry("LengthPunctFunc")) {}
LengthPunctFunc::LengthPunctFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void LengthPunctFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    limit_ = optionValue(options);
    setEnabled(limit_ >= 1 && limit_ <= 999);
}

bool LengthPunctFunc::isPunctuationMark(const CharIterator& chars) {
    if (!chars.isValid()) return false;
    const char16_t c = *chars.text();
    switch (c) {
        case u'。':
        case u'｡':
            return true;
        case u'、':
        case u'，':
        case u',':
        case u'､':
            // In 1,000 both neighbours are digits and the comma stays inside the stretch. At an
            // edge of the sentence one neighbour has class 0, so the comma is a mark.
            return !(std::abs(classNear(chars, -1)) == charclass::kDigit &&
                     std::abs(classNear(chars, 1)) == charclass::kDigit);
        case u'．':
        case u'.': {
            const int32_t before = std::abs(classNear(chars, -1));
            // The period in 3.14 or file.txt does not end a stretch; after a letter or digit it
            // does so only as the last character of the sentence.
            if (before == charclass::kLatin || before == charclass::kDigit) return chars.isLast();
            return true;
        }
        case u'?':
        case u'!':
        case u'？':
        case u'！':
            return endsSentenceBeforeBlank(chars);
        default:
            return false;
    }
}

bool LengthPunctFunc::checkChars(CharIterator& chars, EventManager& events) {
    while (isPunctuationMark(chars) || (chars.isValid() && isLengthWhiteSpace(*chars.text()))) {
        if (!chars.forward(1)) return false;
    }
    if (!chars.isValid()) return false;
    const CharIterator start = chars;
    uint32_t count = 0;
    NotationTally tally;
    PathRuns paths;
    while (chars.isValid() && !isPunctuationMark(chars)) {
        if (!isLengthWhiteSpace(*chars.text())) ++count;
        tally.add(*chars.text());
        paths.add(*chars.text());
        chars.forward(1);
    }
    // /usr/bin を使う counts 8 + 3 = 11; the path has an excess of 7, which leaves 4.
    count -= paths.excess();
    if (count <= limit_ || tally.isNotation()) return false;
    // The scan stopped one past the stretch, so step back for the range to close on its last
    // character.
    chars.backward(1);
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(start, chars);
    element->reason = ruleMessage("LengthPunctFunc", "reason");
    element->detail = ruleMessage("LengthPunctFunc", "detail");
    setLengthComment(*element, "LengthPunctFunc", limit_, count);
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
