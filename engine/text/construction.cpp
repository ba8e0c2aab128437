/*
 * Creates iterators over a construction's phrases and characters; firstPhrase equals phraseAt(0),
 * and the index is passed on unchecked.
 */
#include "engine/text/construction.h"

#include "engine/text/iterator.h"

namespace zmprf {

PhraseIterator ConstructionImpl::phraseAt(std::uint32_t index) const { return PhraseIterator(this, index); }

PhraseIterator ConstructionImpl::firstPhrase() const { return PhraseIterator(this, 0); }

CharIterator ConstructionImpl::chars() const { return CharIterator(offset_, text_, 0); }

}  // namespace zmprf
