// The notation-variant check of the variation command: the candidate its rule function broadcasts, the
// detector that gathers the candidates of a whole text and groups words written in more than one way, the
// collector that feeds it, and the groups and elements the command's result hands out.
//
// A candidate carries the dictionary's variant numbers (words of one variant set share a number) and its
// flags. The detector files every candidate under each of its numbers and under its normalised key (kana
// folded to half-width katakana, case and width folded, middle dots and final long marks dropped), so that
// 行う/行なう meet through their number and コンピュータ/コンピューター through their key. After the run it
// reports the sets that show more than one written form, ranks the forms of each set by frequency and sorts
// the sets into reading order.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_command.h"
#include "engine/text/iterator.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/text_range.h"

namespace zmprf {

// Candidate and entry flags.
namespace variation {
inline constexpr uint32_t HasAnnotated = 0x1;
inline constexpr uint32_t Numbered = 0x10;
inline constexpr uint32_t Unnumbered = 0x20;
inline constexpr uint32_t CategoryC = 0x40;
inline constexpr uint32_t KindPlain = 0x100;
inline constexpr uint32_t KindFunction = 0x200;
inline constexpr uint32_t KindReplace = 0x400;
inline constexpr uint32_t KindMask = 0x700;
inline constexpr uint32_t Covered = 0x800;
inline constexpr uint32_t Dirty = 0x4000;
inline constexpr uint32_t NumberMode = 0x8000;
// Bit 30 of a variant number: the word is the notation to replace within its set.
inline constexpr uint32_t ReplaceNumber = 0x40000000;
// Bit 31: the number counts in the narrow check mode.
inline constexpr uint32_t NarrowNumber = 0x80000000;
// Bit 29, on a verb's stem: the number of the group of the noun its continuative spells (振込み of 振込む, beside
// 振り込み and 振込), which counts only where the continuative stands as a noun (振込みの手続き, not 振込みました).
inline constexpr uint32_t ContinuativeNounNumber = 0x20000000;
}  // namespace variation

// What the variation rule broadcasts for one candidate word.
struct VariationCandidate {
    MorphemeIterator first;
    MorphemeIterator last;
    // The word a kana reading in brackets explains (漢字（かんじ）); invalid otherwise.
    MorphemeIterator annotated;
    // Sorted ascending, without duplicates.
    const std::vector<uint32_t>* numbers = nullptr;
    uint32_t flags = 0;
};

// One occurrence of a candidate word.
struct VariationEntry {
    uint32_t start = 0;
    uint32_t length = 0;
    std::u16string surface;
    std::u16string reading;  // the morphemes' readings; empty in reported entries
    uint32_t flags = 0;
    uint32_t annotatedStart = 0;
    int32_t variantIndex = -1;  // rank of the entry's form in its reported group; -1 when unranked
    uint32_t breakOffset = 0;   // where the blanks before the word's first line break begin; 0 without one
    std::u16string breakText;   // those blanks, the line break and the blanks after it
};

// A set of entries; removing one leaves its slot empty, so the rest keep the order they were added in.
class VariationBucket {
public:
    void add(VariationEntry* entry);
    // Empties the slot of the entry (by identity); the flags are recomputed on their next reading.
    void remove(const VariationEntry* entry);
    std::vector<VariationEntry*> live() const;
    uint32_t liveCount() const { return live_; }
    uint32_t flags();

    std::u16string key;  // the group's sort key, set on reported groups

private:
    std::vector<VariationEntry*> slots_;
    uint32_t live_ = 0;
    uint32_t flags_ = 0;
};

class YureDetector;

// The reported groups of one build, in their final order, with the entries they own.
struct VariationGroupList {
    std::vector<VariationBucket*> groups;
    std::deque<VariationEntry> entries;
    std::deque<VariationBucket> buckets;
    const void* detector = nullptr;

    void clear() {
        groups.clear();
        entries.clear();
        buckets.clear();
        detector = nullptr;
    }
};

class YureDetector {
public:
    // Bit 0: full-width and half-width forms are the same; bit 1: upper and lower case are the same.
    uint32_t optionFlags = 0;

    // One candidate with its document range, the document's text over that range (it may hold the line
    // break the paragraph joined), its numbers, flags and the annotated word's document start (0 for none).
    void addElement(const MorphemeIterator& first, const MorphemeIterator& last, const TextRange& documentRange,
                    const std::u16string& documentText, const std::vector<uint32_t>& numbers, uint32_t flags,
                    uint32_t annotatedStart);
    void buildGroups(VariationGroupList& out);
    // Empties the buckets and the entries; optionFlags stays.
    void clear();

    // The key entries are filed under: kana as half-width katakana, small kana as large, digits and Latin
    // letters as lower-case ASCII, middle dots and half-width symbols dropped, a final long mark or hyphen
    // dropped.
    static std::u16string normalizedKey(std::u16string_view text);

private:
    VariationEntry* newEntry() { return &entries_.emplace_back(); }
    VariationBucket* newBucket() { return &buckets_.emplace_back(); }

    std::map<uint32_t, VariationBucket*> numberBuckets_;
    std::map<std::u16string, VariationBucket*> keyBuckets_;
    std::deque<VariationEntry> entries_;
    std::deque<VariationBucket> buckets_;
};

// One occurrence in a reported group, as results hand it out.
class VariationElement {
public:
    virtual ~VariationElement() = default;
    virtual TextRange getRange() const = 0;
    virtual std::u16string getText() const = 0;
    // 0 for the most frequent form of the group.
    virtual int32_t getVariantIndex() const = 0;
    // The blanks and line break inside the word (out), and their offset in the word's document text.
    virtual uint32_t getLineBreak(std::u16string& out) const = 0;
    virtual bool isReplaceTarget() const = 0;
};

class VariationElementImpl : public VariationElement {
public:
    explicit VariationElementImpl(const VariationEntry* entry) : entry_(entry) {}
    TextRange getRange() const override { return {entry_->start, entry_->length}; }
    std::u16string getText() const override { return entry_->surface; }
    int32_t getVariantIndex() const override { return entry_->variantIndex; }
    uint32_t getLineBreak(std::u16string& out) const override {
        out = entry_->breakText;
        return entry_->breakOffset;
    }
    bool isReplaceTarget() const override { return (entry_->flags & variation::KindMask) == variation::KindReplace; }

private:
    const VariationEntry* entry_;
};

class VariationGroup {
public:
    virtual ~VariationGroup() = default;
    virtual uint32_t count() const = 0;
    // Not owning; null at or past count.
    virtual const VariationElement* at(uint32_t index) const = 0;
};

class VariationGroupImpl : public VariationGroup {
public:
    uint32_t count() const override { return static_cast<uint32_t>(elements_.size()); }
    const VariationElement* at(uint32_t index) const override {
        return index < elements_.size() ? &elements_[index] : nullptr;
    }
    void append(const VariationEntry* entry) { elements_.emplace_back(entry); }

private:
    std::vector<VariationElementImpl> elements_;
};

class VariationResult : public Resultable {
public:
    virtual uint32_t count() const = 0;
    virtual const VariationGroup* at(uint32_t index) const = 0;
};

class VariationResultImpl : public VariationResult {
public:
    uint32_t count() const override { return static_cast<uint32_t>(groups_.size()); }
    const VariationGroup* at(uint32_t index) const override {
        return index < groups_.size() ? &groups_[index] : nullptr;
    }
    // Drops the previous groups and takes the detector's.
    void build(YureDetector& detector);

private:
    VariationGroupList list_;
    std::vector<VariationGroupImpl> groups_;
};

// The variation command's listener: candidates to the detector, in document coordinates.
class VariationElementCollector : public EventListener {
public:
    explicit VariationElementCollector(const counted_ptr<YureDetector>& detector) : detector_(detector) {}
    void setParagraphManager(const counted_ptr<ParagraphManager>& paragraphs) { paragraphs_ = paragraphs; }
    void onVariationElement(const VariationCandidate& candidate) override;

private:
    counted_ptr<YureDetector> detector_;
    counted_ptr<ParagraphManager> paragraphs_;
};

}  // namespace zmprf
