// Sentence element iterators: over the phrases of a sentence, the morphemes of a phrase (with moves that cross
// into neighbouring phrases) and the characters of a text (a surrogate pair is one character).
//
// Moving never fails: an iterator that has left its sequence is invalid, and every access through an invalid
// iterator gives a null object (NullPhrase, NullMorpheme), an empty text or zero.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/construction.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf {

class MorphemeIterator;
class CharIterator;

// A position and a length in UTF-16 units of the paragraph text.
struct ElementRange {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    bool operator==(const ElementRange&) const = default;
};

class SentenceElementIterator {
public:
    virtual ~SentenceElementIterator() = default;

    virtual ElementRange range() const = 0;
    // The current element's first unit inside the walked text.
    virtual const char16_t* text() const = 0;
    // Units from text() to the end of the walked text.
    virtual std::uint32_t restLength() const = 0;
    virtual bool isFirst() const = 0;
    virtual bool isLast() const = 0;
    virtual bool isValid() const = 0;
    // Move n elements, then answer isValid.
    virtual bool forward(std::uint32_t n) = 0;
    virtual bool backward(std::uint32_t n) = 0;

protected:
    SentenceElementIterator() = default;
    SentenceElementIterator(const SentenceElementIterator&) = default;
    SentenceElementIterator& operator=(const SentenceElementIterator&) = default;
};

using MorphemePredicate = bool (*)(const Morpheme&);

class PhraseIterator final : public SentenceElementIterator {
public:
    PhraseIterator() = default;
    PhraseIterator(const Construction* sentence, std::uint32_t index) : sentence_(sentence), index_(index) {}
    PhraseIterator(const PhraseIterator&) = default;
    PhraseIterator& operator=(const PhraseIterator&) = default;

    // {sentence offset + offset of the first morpheme, surface length}; {0, 0} for an invalid iterator.
    ElementRange range() const override;
    const char16_t* text() const override;
    std::uint32_t restLength() const override;
    bool isFirst() const override { return index_ == 0; }
    bool isLast() const override;
    bool isValid() const override;
    bool forward(std::uint32_t n) override {
        index_ += n;
        return isValid();
    }
    bool backward(std::uint32_t n) override {
        index_ -= n;
        return isValid();
    }

    // The current phrase, or the null phrase.
    const Phrase& operator*() const;
    // The phrase n places away, or the null phrase.
    const Phrase& operator[](std::int32_t n) const;
    PhraseIterator operator+(std::int32_t n) const {
        return PhraseIterator(sentence_, index_ + static_cast<std::uint32_t>(n));
    }
    PhraseIterator operator-(std::int32_t n) const {
        return PhraseIterator(sentence_, index_ - static_cast<std::uint32_t>(n));
    }

    MorphemeIterator firstMorpheme() const;
    // The last morpheme; the empty morpheme iterator for a phrase without morphemes.
    MorphemeIterator lastMorpheme() const;
    // The first (last) morpheme of the phrase that satisfies the predicate; the invalid iterator past the end
    // (before the start) when none does.
    MorphemeIterator findMorpheme(MorphemePredicate predicate) const;
    MorphemeIterator findMorphemeBackward(MorphemePredicate predicate) const;

    const Construction* sentence() const { return sentence_; }
    std::uint32_t index() const { return index_; }
    // The current phrase object, or null when invalid.
    const PhraseImpl* phrase() const;

private:
    const Construction* sentence_ = nullptr;
    std::uint32_t index_ = 0;
};

class MorphemeIterator final : public SentenceElementIterator {
public:
    MorphemeIterator() = default;
    MorphemeIterator(const PhraseIterator& phrase, std::int32_t index) : phrase_(phrase), index_(index) {}
    MorphemeIterator(const MorphemeIterator&) = default;
    MorphemeIterator& operator=(const MorphemeIterator&) = default;

    ElementRange range() const override;
    const char16_t* text() const override;
    std::uint32_t restLength() const override;
    // First or last morpheme of its phrase (not of the sentence).
    bool isFirst() const override { return index_ == 0; }
    bool isLast() const override;
    bool isValid() const override {
        const MorphemeImpl* current = morpheme();
        return current != nullptr && current->elementCount() != 0;
    }
    // Moves inside the same phrase; never changes the phrase.
    bool forward(std::uint32_t n) override {
        index_ += static_cast<std::int32_t>(n);
        return standsOnMorpheme();
    }
    bool backward(std::uint32_t n) override {
        index_ -= static_cast<std::int32_t>(n);
        return standsOnMorpheme();
    }

    // The current morpheme, or the null morpheme.
    const Morpheme& operator*() const;
    // The morpheme n places away inside the same phrase, or the null morpheme.
    const Morpheme& operator[](std::int32_t n) const;
    MorphemeIterator operator+(std::int32_t n) const { return MorphemeIterator(phrase_, index_ + n); }
    MorphemeIterator operator-(std::int32_t n) const { return MorphemeIterator(phrase_, index_ - n); }

    // The position n morphemes away; with crossing, through the neighbouring phrases (phrases without
    // morphemes are passed over), otherwise inside this phrase.
    MorphemeIterator locate(std::int32_t n, bool crossing = true) const;
    // The morpheme at locate(n, crossing), or the null morpheme.
    const Morpheme& at(std::int32_t n, bool crossing = true) const;
    // An iterator at locate(n, crossing) when it stands on a morpheme, else the empty morpheme iterator.
    MorphemeIterator offset(std::int32_t n, bool crossing = true) const;
    // Moves n morphemes through the sentence; answers whether it now stands on a morpheme.
    bool nextInSentence(std::int32_t n = 1);
    bool prevInSentence(std::int32_t n = 1) { return nextInSentence(-n); }
    // Characters of the current morpheme: with wholeSentence over the sentence text starting at the morpheme,
    // otherwise over the morpheme's own surface.
    CharIterator charIterator(bool wholeSentence) const;

    const PhraseIterator& phraseIterator() const { return phrase_; }
    std::int32_t index() const { return index_; }
    // The current morpheme object, or null when there is none.
    const MorphemeImpl* morpheme() const {
        const PhraseImpl* phrase = phrase_.phrase();
        if (phrase == nullptr || index_ < 0) return nullptr;
        return phrase->morphemeImplAt(static_cast<std::uint32_t>(index_));
    }
    bool operator==(const MorphemeIterator& other) const {
        return phrase_.sentence() == other.phrase_.sentence() && phrase_.index() == other.phrase_.index() &&
               index_ == other.index_;
    }

private:
    bool standsOnMorpheme() const {
        const PhraseImpl* phrase = phrase_.phrase();
        return phrase != nullptr && static_cast<std::uint32_t>(index_) < phrase->morphemeCount();
    }

    PhraseIterator phrase_;
    std::int32_t index_ = 0;
};

class CharIterator final : public SentenceElementIterator {
public:
    // The empty character iterator: base 0, index 0, over the shared empty string.
    CharIterator();
    // Over text (which must outlive the iterator); base is the paragraph position of text's unit 0.
    CharIterator(std::uint32_t base, const std::u16string& text, std::uint32_t index)
        : base_(base), text_(&text), index_(index) {}
    CharIterator(const CharIterator&) = default;
    CharIterator& operator=(const CharIterator&) = default;

    ElementRange range() const override;
    // Never null: the shared empty string when invalid.
    const char16_t* text() const override;
    std::uint32_t restLength() const override;
    bool isFirst() const override { return index_ == 0; }
    bool isLast() const override;
    bool isValid() const override { return index_ < text_->size(); }
    bool forward(std::uint32_t n) override;
    bool backward(std::uint32_t n) override;

    // The character n characters away (never null; the empty string outside the text).
    const char16_t* charAt(std::int32_t n) const;
    CharIterator operator+(std::int32_t n) const;
    CharIterator operator-(std::int32_t n) const;

    std::uint32_t base() const { return base_; }
    std::uint32_t index() const { return index_; }
    // 2 for a surrogate pair at the index, else 1.
    std::uint32_t charLength() const { return charLengthAt(index_); }

    // The shared empty string (lives until library unload).
    static const std::u16string& emptyString();

private:
    std::uint32_t charLengthAt(std::uint32_t index) const;
    static std::uint32_t stepForward(const std::u16string& text, std::uint32_t index, std::uint64_t n);
    static std::uint32_t stepBackward(const std::u16string& text, std::uint32_t index, std::uint64_t n);

    std::uint32_t base_ = 0;
    const std::u16string* text_;
    std::uint32_t index_ = 0;
};

// ---- the accessors every walk calls for each phrase and morpheme ----

inline const PhraseImpl* PhraseIterator::phrase() const {
    const PhraseSequence* phrases = sentence_ != nullptr ? sentence_->phraseSequence() : nullptr;
    if (phrases == nullptr || index_ >= phrases->count()) return nullptr;
    return &(*phrases)[index_];
}

// A sentence that keeps its phrases counts them there; any other answers phraseCount() itself.
inline bool PhraseIterator::isValid() const {
    if (sentence_ == nullptr) return false;
    const PhraseSequence* phrases = sentence_->phraseSequence();
    return index_ < (phrases != nullptr ? phrases->count() : sentence_->phraseCount());
}

inline bool PhraseIterator::isLast() const {
    if (sentence_ == nullptr) return false;
    const PhraseSequence* phrases = sentence_->phraseSequence();
    return index_ + 1 == (phrases != nullptr ? phrases->count() : sentence_->phraseCount());
}

inline const Phrase& PhraseIterator::operator*() const {
    const PhraseImpl* current = phrase();
    return current != nullptr ? static_cast<const Phrase&>(*current) : NullPhrase::instance();
}

inline MorphemeIterator PhraseIterator::firstMorpheme() const { return MorphemeIterator(*this, 0); }

inline MorphemeIterator PhraseIterator::lastMorpheme() const {
    const PhraseImpl* current = phrase();
    const std::uint32_t count = current != nullptr ? current->morphemeCount() : 0;
    if (count == 0) return MorphemeIterator();
    return MorphemeIterator(*this, static_cast<std::int32_t>(count - 1));
}

inline const Morpheme& MorphemeIterator::operator*() const {
    const MorphemeImpl* current = morpheme();
    return current != nullptr ? static_cast<const Morpheme&>(*current) : NullMorpheme::instance();
}

inline bool MorphemeIterator::isLast() const {
    const PhraseImpl* phrase = phrase_.phrase();
    return static_cast<std::int64_t>(index_) + 1 ==
           static_cast<std::int64_t>(phrase != nullptr ? phrase->morphemeCount() : 0);
}

}  // namespace zmprf
