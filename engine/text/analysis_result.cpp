/*
 * Copies morphemes and phrases into plain values: a phrase takes its code and surface text from
 * the iterator, then builds one MorphemeInfoImpl per morpheme, in order.
 */
#include "engine/text/analysis_result.h"

namespace zmprf {

MorphemeInfoImpl::MorphemeInfoImpl(const Morpheme& morpheme)
    : text_(morpheme.text()),
      reading_(morpheme.reading()),
      baseText_(morpheme.baseText()),
      posCode_(morpheme.posCode()),
      base_(morpheme.baseClass()),
      taigen_(morpheme.taigenClass()),
      particle_(morpheme.particleClass()),
      unknown_(morpheme.unknownClass()),
      conjugationType_(morpheme.conjugationType()),
      conjugationRow_(morpheme.conjugationRow()),
      conjugationForm_(morpheme.conjugationForm()) {}

PhraseInfoImpl::PhraseInfoImpl(const PhraseIterator& phrase)
    : posCode_((*phrase).posCode()), text_((*phrase).partText(0)) {
    // Walks with an iterator of its own; a phrase without morphemes leaves the list empty.
    for (MorphemeIterator it = phrase.firstMorpheme(); it.isValid(); it.forward(1)) {
        morphemes_.emplace_back(*it);
    }
}

}  // namespace zmprf
