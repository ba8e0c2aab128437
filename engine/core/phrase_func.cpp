/*
 * Takes a snapshot of a text's phrases: configure empties the sequence left by an earlier run,
 * then each checkPhrases call appends the phrases its iterator still has.
 */
#include "engine/core/phrase_func.h"

#include "engine/text/iterator.h"

namespace zmprf {

PhraseFunc::PhraseFunc(PhraseInfoSequenceImpl& sequence)
    : ProofFunctionImpl(6, u"文節列生成", 1, CheckPhrases), sequence_(sequence) {}

void PhraseFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command, (void)options;
    setEnabled(true);
    if (sequence_.count() != 0) sequence_.clear();
}

bool PhraseFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    (void)events;
    // The sequence is only appended to, so calls must come in text order.
    while (phrase.isValid()) {
        sequence_.addPhrase(phrase);
        phrase.forward(1);
    }
    return false;
}

}  // namespace zmprf
