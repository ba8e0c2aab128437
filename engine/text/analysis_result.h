// Analysis results: value snapshots of phrases and their morphemes that stay valid after the sentences they
// came from are gone; the phrase-sequence command hands them to clients.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

class MorphemeInfo {
public:
    virtual ~MorphemeInfo() = default;
    virtual const std::u16string& text() const = 0;
    virtual const std::u16string& reading() const = 0;
    virtual std::u16string baseText() const = 0;
    virtual std::uint32_t posCode() const = 0;
    virtual std::uint16_t baseClass() const = 0;
    virtual std::uint16_t taigenClass() const = 0;
    virtual std::uint16_t particleClass() const = 0;
    virtual std::uint16_t conjugationType() const = 0;
    virtual std::uint16_t unknownClass() const = 0;
    virtual std::uint16_t conjugationRow() const = 0;
    virtual std::uint16_t conjugationForm() const = 0;
};

class MorphemeInfoImpl : public MorphemeInfo {
public:
    explicit MorphemeInfoImpl(const Morpheme& morpheme);

    const std::u16string& text() const override { return text_; }
    const std::u16string& reading() const override { return reading_; }
    std::u16string baseText() const override { return baseText_; }
    std::uint32_t posCode() const override { return posCode_; }
    std::uint16_t baseClass() const override { return static_cast<std::uint16_t>(base_); }
    std::uint16_t taigenClass() const override { return static_cast<std::uint16_t>(taigen_); }
    std::uint16_t particleClass() const override { return static_cast<std::uint16_t>(particle_); }
    std::uint16_t conjugationType() const override { return static_cast<std::uint16_t>(conjugationType_); }
    std::uint16_t unknownClass() const override { return static_cast<std::uint16_t>(unknown_); }
    std::uint16_t conjugationRow() const override { return static_cast<std::uint16_t>(conjugationRow_); }
    std::uint16_t conjugationForm() const override { return static_cast<std::uint16_t>(conjugationForm_); }

private:
    std::u16string text_;
    std::u16string reading_;
    std::u16string baseText_;
    std::uint32_t posCode_;
    std::uint32_t base_;
    std::uint32_t taigen_;
    std::uint32_t particle_;
    std::uint32_t unknown_;
    std::uint32_t conjugationType_;
    std::uint32_t conjugationRow_;
    std::uint32_t conjugationForm_;
};

class PhraseInfo {
public:
    virtual ~PhraseInfo() = default;
    // The phrase's surface (all its morphemes), not its head word.
    virtual std::u16string text() const = 0;
    virtual std::uint32_t posCode() const = 0;
    virtual std::uint32_t morphemeCount() const = 0;
    // Null at or past the count.
    virtual const MorphemeInfo* morphemeAt(std::uint32_t i) const = 0;
};

class PhraseInfoImpl : public PhraseInfo {
public:
    // A snapshot of the phrase at the iterator, with every morpheme of it (the empty endings included).
    explicit PhraseInfoImpl(const PhraseIterator& phrase);

    std::u16string text() const override { return text_; }
    std::uint32_t posCode() const override { return posCode_; }
    std::uint32_t morphemeCount() const override { return static_cast<std::uint32_t>(morphemes_.size()); }
    const MorphemeInfo* morphemeAt(std::uint32_t i) const override {
        return i < morphemes_.size() ? &morphemes_[i] : nullptr;
    }

private:
    std::uint32_t posCode_;
    std::u16string text_;
    std::vector<MorphemeInfoImpl> morphemes_;
};

class PhraseInfoSequence {
public:
    virtual ~PhraseInfoSequence() = default;
    virtual std::uint32_t count() const = 0;
    // Null at or past the count. Pointers stay valid until the sequence changes.
    virtual const PhraseInfo* at(std::uint32_t i) const = 0;
};

class PhraseInfoSequenceImpl : public PhraseInfoSequence {
public:
    // Appends a snapshot of the phrase at the iterator.
    void addPhrase(const PhraseIterator& phrase) { phrases_.emplace_back(phrase); }
    void clear() { phrases_.clear(); }

    std::uint32_t count() const override { return static_cast<std::uint32_t>(phrases_.size()); }
    const PhraseInfo* at(std::uint32_t i) const override { return i < phrases_.size() ? &phrases_[i] : nullptr; }

private:
    std::vector<PhraseInfoImpl> phrases_;
};

}  // namespace zmprf
