/*
 * Reports punctuation that opens a sentence and runs of punctuation morphemes inside a phrase.
 * checkPhrases deals with the opening of the sentence's first phrase, then hands the rest to
 * checkPunctuationRuns, which steps from run to run with findPunctuationRun and judges each by its
 * text. Both routes end in reportPunctuation, which offers no candidate.
 */
#include "engine/rules/grammar/kutouten_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr uint16_t kUnknownHalfFullStopComma = 0x80;  // the mark before ".," belongs to the word
constexpr uint16_t kUnknownFullFullStopComma = 0x1000;

// An iterator past the phrase's end is no punctuation, and that is what ends the run loop in
// findPunctuationRun.
bool isPunctuation(const MorphemeIterator& it) {
    const uint32_t code = (*it).posCode();
    return it.isValid() && (code == pos::kFullStop || code == pos::kComma);
}

}  // namespace

KutoutenFunc::KutoutenFunc() : KutoutenFunc(rosterEntry("KutoutenFunc")) {}

KutoutenFunc::KutoutenFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void KutoutenFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(optionValue(options) != 0);
}

bool KutoutenFunc::findPunctuationRun(MorphemeIterator& b, MorphemeIterator& e) {
    while (b.isValid() && !isPunctuation(b)) b.forward(1);
    if (!b.isValid()) return false;
    e = b;
    while (isPunctuation(e + 1)) e.forward(1);
    return true;
}

bool KutoutenFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    MorphemeIterator f = phrase.firstMorpheme();
    // A leading run is reported whatever its marks or length: a single 、 counts here, while
    // elsewhere a single mark passes.
    if (phrase.isFirst() && isPunctuation(f)) {
        MorphemeIterator e;
        findPunctuationRun(f, e);
        reportPunctuation(events, f, e);
        MorphemeIterator w = e;
        // Starting after the reported run keeps it from being reported twice; the result is true
        // whatever the rest holds.
        if (w.forward(1)) checkPunctuationRuns(events, w);
        return true;
    }
    return checkPunctuationRuns(events, f);
}

bool KutoutenFunc::checkPunctuationRuns(EventManager& events, MorphemeIterator w) {
    bool reported = false;
    MorphemeIterator e;
    while (w.isValid() && findPunctuationRun(w, e)) {
        std::u16string text;
        getText(text, w, e);
        bool report = false;
        if (text.size() == 2) {
            const Morpheme& before = w.at(-1);
            if (text == u".,") {
                report = !before.testClass(kClassUnknown, kUnknownHalfFullStopComma);
            } else if (text == u"．，") {
                report = !before.testClass(kClassUnknown, kUnknownFullFullStopComma);
            } else {
                // Two equal marks are reported too: 。。 is a finding just as 。、 is.
                report = true;
            }
        } else if (text.size() == 3) {
            report = true;
        } else if (text.size() >= 4) {
            // From four marks on only a mixed run counts: 。。。。 passes, 。。。、 is reported.
            report = text.find_first_not_of(text.front()) != std::u16string::npos;
        }
        if (report) {
            reportPunctuation(events, w, e);
            reported = true;
        }
        w = e;
        if (!w.forward(1)) break;
    }
    return reported;
}

void KutoutenFunc::reportPunctuation(EventManager& events, const MorphemeIterator& b, const MorphemeIterator& e) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(b, e);
    element->reason = ruleMessage("KutoutenFunc", "reason");
    element->detail = ruleMessage("KutoutenFunc", "detail");
    events.notifyElement(element);
}

}  // namespace zmprf
