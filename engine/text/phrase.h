// The phrase model: a run of consecutive morphemes of one sentence (a content word with the words attached to
// it), its parts, its phrase type code and its head word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "engine/foundation/counted_ptr.h"
#include "engine/text/morpheme.h"

namespace zmprf {

// Part kinds of Phrase::partText and Phrase::partReading, by the part indices P0-P5 of a finished phrase
// (P0 first morpheme of class 0xC088, P1 of 0x0800, P2 of 0x0400, P3 first of 0x1000 and P4 first of 0x2304
// after the last of 0x0400, P5 first of 0x0060):
//   0 the whole phrase; 1 [0, min(P3, P4)) when P0 or P1 is set; 2 [P1, P0); 3 [P2, min(P3, P4));
//   4 [P3, P4) (to the end when P4 < P3); 5 [min(P3, P4), end). A missing part gives an empty string.
class Phrase {
public:
    virtual ~Phrase() = default;

    virtual std::uint32_t morphemeCount() const = 0;
    // The i-th morpheme; the null morpheme at or past the count.
    virtual const Morpheme& morphemeAt(std::uint32_t i) const = 0;
    virtual const Morpheme& firstMorpheme() const = 0;
    virtual const Morpheme& lastMorpheme() const = 0;
    // The surfaces (readings) of the morphemes of one part, joined; empty when there is no such part.
    virtual std::u16string partText(std::uint32_t kind) const = 0;
    virtual std::u16string partReading(std::uint32_t kind) const = 0;
    // The phrase type code (0 to 52).
    virtual std::uint32_t posCode() const = 0;
    // The head word in dictionary form.
    virtual std::u16string text() const = 0;

protected:
    Phrase() = default;
};

class PhraseImpl final : public Phrase {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    PhraseImpl();

    // Adds a morpheme at the end (while grouping a sentence).
    void appendMorpheme(const MorphemeImplPtr& morpheme);
    // Room for n morphemes before they are appended.
    void reserveMorphemes(std::uint32_t n) { morphemes_.reserve(n); }
    // Finishes the phrase: inserts the empty endings after one-step verb stems, sets the part indices, stores
    // the surface and computes the type code. Called once, after the last morpheme is appended.
    void finalize();

    std::uint32_t morphemeCount() const override { return static_cast<std::uint32_t>(morphemes_.size()); }
    const Morpheme& morphemeAt(std::uint32_t i) const override;
    const Morpheme& firstMorpheme() const override { return morphemeAt(0); }
    const Morpheme& lastMorpheme() const override { return morphemeAt(morphemeCount() - 1); }
    std::u16string partText(std::uint32_t kind) const override;
    std::u16string partReading(std::uint32_t kind) const override;
    std::uint32_t posCode() const override { return typeCode_; }
    std::u16string text() const override;

    // The morpheme object at i, or null past the end.
    const MorphemeImpl* morphemeImplAt(std::uint32_t i) const {
        return i < morphemes_.size() ? morphemes_[i].get() : nullptr;
    }
    // The surface of the finished phrase.
    const std::u16string& surface() const { return surface_; }
    // Part index 0 to 5 (kNone when unset).
    std::uint32_t partIndex(std::uint32_t n) const { return parts_[n]; }

private:
    void insertEmptyEndings();
    void setPartIndices();
    std::uint32_t computeTypeCode() const;
    bool partRange(std::uint32_t kind, std::uint32_t& first, std::uint32_t& last) const;
    template <class Field>
    std::u16string joinPart(std::uint32_t kind, Field field) const;

    // Most phrases are 1 to 4 morphemes long: those need no block of their own.
    boost::container::small_vector<MorphemeImplPtr, 4> morphemes_;
    std::uint32_t parts_[6];
    std::u16string surface_;
    std::uint32_t typeCode_ = 0;
};

using PhraseImplPtr = counted_ptr<PhraseImpl>;

// The phrase that stands for no phrase; one shared object.
class NullPhrase : public Phrase {
public:
    static const Phrase& instance();

    std::uint32_t morphemeCount() const override { return 0; }
    const Morpheme& morphemeAt(std::uint32_t) const override { return NullMorpheme::instance(); }
    const Morpheme& firstMorpheme() const override { return NullMorpheme::instance(); }
    const Morpheme& lastMorpheme() const override { return NullMorpheme::instance(); }
    std::u16string partText(std::uint32_t) const override { return {}; }
    std::u16string partReading(std::uint32_t) const override { return {}; }
    std::uint32_t posCode() const override { return 0; }
    std::u16string text() const override { return {}; }

private:
    NullPhrase() = default;
};

// The phrases of one sentence, in sentence order.
class PhraseSequence {
public:
    std::uint32_t count() const { return static_cast<std::uint32_t>(phrases_.size()); }
    // Bounds-checked access: an index at or past the count throws std::out_of_range.
    const PhraseImpl& at(std::uint32_t i) const { return *phrases_.at(i); }
    // Unchecked access.
    const PhraseImpl& operator[](std::uint32_t i) const { return *phrases_[i]; }
    void append(const PhraseImplPtr& phrase) { phrases_.push_back(phrase); }
    void reserve(std::uint32_t n) { phrases_.reserve(n); }
    void clear() { phrases_.clear(); }

private:
    std::vector<PhraseImplPtr> phrases_;
};

using PhraseSequencePtr = counted_ptr<PhraseSequence>;

}  // namespace zmprf
