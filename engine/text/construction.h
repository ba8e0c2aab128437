// A sentence as every check sees it: its text, its offset in the paragraph text, and the morpheme and
// phrase sequences that the sequence generators attach to it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/counted_ptr.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf {

class PhraseIterator;
class CharIterator;

// The morphemes of one sentence in sentence order; shared with the phrases that hold them.
class MorphemeSequence {
public:
    std::uint32_t count() const { return static_cast<std::uint32_t>(morphemes_.size()); }
    // Bounds-checked access: an index at or past the count throws std::out_of_range.
    const MorphemeImplPtr& at(std::uint32_t i) const { return morphemes_.at(i); }
    const MorphemeImplPtr& operator[](std::uint32_t i) const { return morphemes_[i]; }
    void append(const MorphemeImplPtr& morpheme) { morphemes_.push_back(morpheme); }
    void append(MorphemeImplPtr&& morpheme) { morphemes_.push_back(std::move(morpheme)); }
    // Room for n morphemes before they are appended.
    void reserve(std::uint32_t n) { morphemes_.reserve(n); }
    void clear() { morphemes_.clear(); }
    const std::vector<MorphemeImplPtr>& items() const { return morphemes_; }

private:
    std::vector<MorphemeImplPtr> morphemes_;
};

using MorphemeSequencePtr = counted_ptr<MorphemeSequence>;

class Construction {
public:
    virtual std::uint32_t phraseCount() const = 0;
    // An iterator on phrase index of this sentence (not checked here; the iterator tells its validity).
    virtual PhraseIterator phraseAt(std::uint32_t index) const = 0;
    virtual PhraseIterator firstPhrase() const = 0;
    // The characters of the sentence text; positions start at the sentence offset.
    virtual CharIterator chars() const = 0;
    virtual const std::u16string& text() const = 0;
    // Position of the sentence's first unit in the paragraph text.
    virtual std::uint32_t offset() const = 0;
    // The phrases the iterators walk; null for a sentence that keeps none. The phrase walk asks this for every
    // phrase and morpheme it visits, so it is a stored pointer, not a virtual call or a cast.
    const PhraseSequence* phraseSequence() const { return phraseSequence_; }
    virtual ~Construction() = default;

protected:
    // A sentence that keeps its phrases here answers phraseCount() with their count.
    void setPhraseSequence(const PhraseSequence* phrases) { phraseSequence_ = phrases; }

private:
    const PhraseSequence* phraseSequence_ = nullptr;
};

class ConstructionImpl : public Construction {
public:
    ConstructionImpl(std::uint32_t offset, std::u16string text) : offset_(offset), text_(std::move(text)) {}

    std::uint32_t phraseCount() const override { return phrases_ ? phrases_->count() : 0; }
    PhraseIterator phraseAt(std::uint32_t index) const override;
    PhraseIterator firstPhrase() const override;
    CharIterator chars() const override;
    const std::u16string& text() const override { return text_; }
    std::uint32_t offset() const override { return offset_; }

    // The sequences; empty until the generators have run.
    const MorphemeSequencePtr& morphemes() const { return morphemes_; }
    const PhraseSequencePtr& phrases() const { return phrases_; }
    void setMorphemes(const MorphemeSequencePtr& morphemes) { morphemes_ = morphemes; }
    void setPhrases(const PhraseSequencePtr& phrases) {
        phrases_ = phrases;
        setPhraseSequence(phrases_.get());
    }

private:
    std::uint32_t offset_;
    std::u16string text_;
    MorphemeSequencePtr morphemes_;
    PhraseSequencePtr phrases_;
};

}  // namespace zmprf
