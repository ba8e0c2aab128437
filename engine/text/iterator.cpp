/*
 * Implements the lookups and moves behind the phrase, morpheme and character iterators. Phrase and
 * morpheme iterators hold only a sentence pointer and indexes, and resolve them through phrase()
 * and morpheme() on access; a null result there leads to the empty answers. Ranges add the
 * sentence offset to give paragraph positions, while text pointers and rest lengths are taken
 * inside the sentence text. Character moves and look-aheads share stepForward() and
 * stepBackward(), which may leave the index outside the text.
 */
#include "engine/text/iterator.h"

#include <algorithm>

#include "engine/text/construction.h"

namespace zmprf {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Offset of a phrase's first morpheme in its sentence (0 without morphemes).
std::uint32_t phraseStart(const PhraseImpl& phrase) {
    const MorphemeImpl* first = phrase.morphemeImplAt(0);
    return first != nullptr ? first->start() : 0;
}

}  // namespace

// ---- PhraseIterator ----

ElementRange PhraseIterator::range() const {
    // An iterator past the end answers {0, 0} like any other invalid iterator, never an exception.
    const PhraseImpl* current = phrase();
    if (current == nullptr) {
        return {};
    }
    // A phrase without morphemes is still a valid position, so it answers the sentence offset with
    // length 0 and not the {0, 0} of an invalid iterator.
    if (current->morphemeCount() == 0) {
        return {sentence_->offset(), 0};
    }
    return {sentence_->offset() + phraseStart(*current), static_cast<std::uint32_t>(current->surface().size())};
}

const char16_t* PhraseIterator::text() const {
    const PhraseImpl* current = phrase();
    if (current == nullptr) {
        return nullptr;
    }
    const std::u16string& text = sentence_->text();
    // The clamp keeps the pointer no further than the text's terminating 0 unit when a morpheme's
    // start lies past the end.
    return text.data() + std::min<std::size_t>(phraseStart(*current), text.size());
}

std::uint32_t PhraseIterator::restLength() const {
    const PhraseImpl* current = phrase();
    if (current == nullptr) {
        return 0;
    }
    const std::uint32_t size = static_cast<std::uint32_t>(sentence_->text().size());
    const std::uint32_t start = phraseStart(*current);
    return start < size ? size - start : 0;
}

const Phrase& PhraseIterator::operator[](std::int32_t n) const {
    // The negation is done in 64 bits because the int32 minimum has no positive counterpart. The
    // comparison keeps index_ + n from wrapping below 0: at index 1, n = -2 gives 2 > 1 and so the
    // null phrase. A positive n needs no test here, since the dereference checks the upper end.
    if (sentence_ == nullptr || (n < 0 && static_cast<std::uint32_t>(-static_cast<std::int64_t>(n)) > index_)) {
        return NullPhrase::instance();
    }
    return *PhraseIterator(sentence_, index_ + static_cast<std::uint32_t>(n));
}

MorphemeIterator PhraseIterator::findMorpheme(MorphemePredicate predicate) const {
    MorphemeIterator it = firstMorpheme();
    while (it.isValid()) {
        if (predicate(*it)) return it;
        it.forward(1);
    }
    return it;
}

MorphemeIterator PhraseIterator::findMorphemeBackward(MorphemePredicate predicate) const {
    MorphemeIterator it = lastMorpheme();
    // A step back from index 0 gives -1, for which morpheme() answers null, so the loop ends at
    // the phrase's start.
    while (it.isValid()) {
        if (predicate(*it)) return it;
        it.backward(1);
    }
    return it;
}

// ---- MorphemeIterator ----

const Morpheme& MorphemeIterator::operator[](std::int32_t n) const { return *(*this + n); }

ElementRange MorphemeIterator::range() const {
    const MorphemeImpl* current = morpheme();
    if (current == nullptr) {
        return {};
    }
    return {phrase_.sentence()->offset() + current->start(), current->length()};
}

const char16_t* MorphemeIterator::text() const {
    const MorphemeImpl* current = morpheme();
    if (current == nullptr) {
        return nullptr;
    }
    const std::u16string& text = phrase_.sentence()->text();
    return text.data() + std::min<std::size_t>(current->start(), text.size());
}

std::uint32_t MorphemeIterator::restLength() const {
    const MorphemeImpl* current = morpheme();
    if (current == nullptr) {
        return 0;
    }
    const std::uint32_t size = static_cast<std::uint32_t>(phrase_.sentence()->text().size());
    return current->start() < size ? size - current->start() : 0;
}

MorphemeIterator MorphemeIterator::locate(std::int32_t n, bool crossing) const {
    // The sum is taken in 64 bits, so a large n cannot overflow the signed index before the walk
    // brings it down.
    std::int64_t k = static_cast<std::int64_t>(index_) + n;
    if (!crossing) return MorphemeIterator(phrase_, static_cast<std::int32_t>(k));
    // The morphemes of a phrase; 0 for the null phrase.
    const auto countOf = [](const PhraseIterator& p) -> std::int64_t {
        const PhraseImpl* impl = p.phrase();
        return impl != nullptr ? impl->morphemeCount() : 0;
    };
    PhraseIterator phrase = phrase_;
    // Going back, each phrase entered adds its count until k is an index inside it. From index 1
    // with n = -3, k is -2; a previous phrase of 4 morphemes makes it 2, its third morpheme. An
    // empty phrase adds 0 and the walk goes on.
    if (k < 0) {
        do {
            phrase.backward(1);
            if (!phrase.isValid()) break;
            k += countOf(phrase);
        } while (k < 0);
    } else {
        std::int64_t count = countOf(phrase);
        while (k >= count) {
            k -= count;
            phrase.forward(1);
            // Off the end, the invalid phrase keeps the rest of k. One step past the last morpheme
            // leaves k at 0, and a step back from there makes it -1 and finds that morpheme again.
            if (!phrase.isValid()) break;
            count = countOf(phrase);
        }
    }
    return MorphemeIterator(phrase, static_cast<std::int32_t>(k));
}

const Morpheme& MorphemeIterator::at(std::int32_t n, bool crossing) const { return *locate(n, crossing); }

MorphemeIterator MorphemeIterator::offset(std::int32_t n, bool crossing) const {
    MorphemeIterator located = locate(n, crossing);
    return located.standsOnMorpheme() ? located : MorphemeIterator();
}

// Unlike offset(), this moves the iterator even when it lands on no morpheme, so after false the
// old position is gone.
bool MorphemeIterator::nextInSentence(std::int32_t n) {
    *this = locate(n, true);
    return standsOnMorpheme();
}

CharIterator MorphemeIterator::charIterator(bool wholeSentence) const {
    const Construction* sentence = phrase_.sentence();
    if (sentence == nullptr) {
        return CharIterator();
    }
    const MorphemeImpl* current = morpheme();
    const std::uint32_t start = current != nullptr ? current->start() : 0;
    if (wholeSentence) {
        return CharIterator(sentence->offset(), sentence->text(), start);
    }
    // The base takes in the morpheme's start, so both forms give the same paragraph position: with
    // sentence offset 10 and start 4, it is 14 either way.
    return CharIterator(sentence->offset() + start, (**this).text(), 0);
}

// ---- CharIterator ----

const std::u16string& CharIterator::emptyString() {
    // Default-constructed iterators point here, which lets isValid() read text_ without a null
    // test.
    static const std::u16string empty;
    return empty;
}

CharIterator::CharIterator() : text_(&emptyString()) {}

std::uint32_t CharIterator::charLengthAt(std::uint32_t index) const {
    const std::u16string& text = *text_;
    // The addition is widened because an index of 0xFFFFFFFF, left by a step back from 0, would
    // wrap to 0 in 32 bits, pass the bounds test and read outside the text.
    if (static_cast<std::uint64_t>(index) + 1 < text.size() && isHighSurrogate(text[index]) &&
        isLowSurrogate(text[index + 1])) {
        return 2;
    }
    return 1;
}

ElementRange CharIterator::range() const {
    if (!isValid()) {
        return {};
    }
    return {base_ + index_, charLengthAt(index_)};
}

const char16_t* CharIterator::text() const { return isValid() ? text_->data() + index_ : emptyString().c_str(); }

std::uint32_t CharIterator::restLength() const {
    return isValid() ? static_cast<std::uint32_t>(text_->size()) - index_ : 0;
}

bool CharIterator::isLast() const {
    // A surrogate pair that closes the text is last at size - 2, so the character's length is
    // added, not 1.
    return isValid() && static_cast<std::uint64_t>(index_) + charLengthAt(index_) == text_->size();
}

std::uint32_t CharIterator::stepForward(const std::u16string& text, std::uint32_t index, std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
        if (index >= text.size()) {
            // every further step adds 1
            return index + static_cast<std::uint32_t>(n - i);
        }
        const bool pair = static_cast<std::uint64_t>(index) + 1 < text.size() && isHighSurrogate(text[index]) &&
                          isLowSurrogate(text[index + 1]);
        index += pair ? 2 : 1;
    }
    return index;
}

std::uint32_t CharIterator::stepBackward(const std::u16string& text, std::uint32_t index, std::uint64_t n) {
    std::uint64_t remaining = n;
    while (remaining > 0) {
        // With size 5 and index 7, toInside is 3 and the index lands on 4, the last unit. Only the
        // steps left over after that look for pairs.
        if (index >= text.size()) {
            // steps of 1 until the index is back inside the text (or the steps run out)
            const std::uint64_t toInside = static_cast<std::uint64_t>(index) - text.size() + 1;
            const std::uint64_t take = std::min(remaining, toInside);
            index -= static_cast<std::uint32_t>(take);
            remaining -= take;
            continue;
        }
        // The pair looked for is the one just before the index: after a pair at units 1 and 2, a
        // step from 3 goes to 1. The test for 2 keeps the reads inside the text.
        const bool pair = index >= 2 && isHighSurrogate(text[index - 2]) && isLowSurrogate(text[index - 1]);
        index -= pair ? 2 : 1;  // from 0 wraps to a large, invalid index
        --remaining;
    }
    return index;
}

bool CharIterator::forward(std::uint32_t n) {
    index_ = stepForward(*text_, index_, n);
    return isValid();
}

bool CharIterator::backward(std::uint32_t n) {
    index_ = stepBackward(*text_, index_, n);
    return isValid();
}

const char16_t* CharIterator::charAt(std::int32_t n) const {
    const std::uint32_t index =
        n >= 0 ? stepForward(*text_, index_, static_cast<std::uint64_t>(n))
               : stepBackward(*text_, index_, static_cast<std::uint64_t>(-static_cast<std::int64_t>(n)));
    return index < text_->size() ? text_->data() + index : emptyString().c_str();
}

CharIterator CharIterator::operator+(std::int32_t n) const {
    CharIterator copy = *this;
    // An n of 0 takes the backward branch with no steps and leaves the index as it is.
    copy.index_ = n > 0 ? stepForward(*text_, index_, static_cast<std::uint64_t>(n))
                        : stepBackward(*text_, index_, static_cast<std::uint64_t>(-static_cast<std::int64_t>(n)));
    return copy;
}

CharIterator CharIterator::operator-(std::int32_t n) const {
    CharIterator copy = *this;
    copy.index_ = n > 0 ? stepBackward(*text_, index_, static_cast<std::uint64_t>(n))
                        : stepForward(*text_, index_, static_cast<std::uint64_t>(-static_cast<std::int64_t>(n)));
    return copy;
}

}  // namespace zmprf
