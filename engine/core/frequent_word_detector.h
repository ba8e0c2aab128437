// The frequent-word check of the frequent-word command: the rule function that reports the words of every
// phrase (content words by their base form, auxiliary parts as "～" and their base form, noun runs, whole
// phrases), the detector that counts them by key with the number of the sentence they stand in, its
// collector, and the groups of words that recur within a window of sentences.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/text/iterator.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/text_range.h"

namespace zmprf {

struct FrequentWordCandidate {
    MorphemeIterator first;
    MorphemeIterator last;
    std::u16string key;    // what the occurrence is counted as
    uint32_t kind = 0x10;  // 0x20: a noun run of more than one morpheme
};

struct FrequentWordEntry {
    uint32_t sentenceNumber = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    std::u16string surface;
    int32_t clusterIndex = -1;
    uint32_t kind = 0;
};

struct FrequentWordBucket {
    std::vector<FrequentWordEntry*> entries;
    uint32_t flags = 0;
    uint32_t firstStart = 0xFFFFFFFF;
    std::u16string key;
};

struct FrequentWordGroupList {
    std::vector<FrequentWordBucket*> groups;
    std::deque<FrequentWordEntry> entries;
    std::deque<FrequentWordBucket> buckets;
    void clear() {
        groups.clear();
        entries.clear();
        buckets.clear();
    }
};

class FrequentWordDetector {
public:
    // 0 is ignored (false); any other value becomes the window.
    bool setWindow(uint32_t window);
    uint32_t window() const { return window_; }
    void setSentenceNumber(uint32_t n) { sentenceNumber_ = n; }
    void nextSentence() { ++sentenceNumber_; }
    uint32_t sentenceNumber() const { return sentenceNumber_; }

    void addElement(const MorphemeIterator& first, const MorphemeIterator& last, const TextRange& documentRange,
                    const std::u16string& key, uint32_t kind);
    // The buckets with occurrences closer than the window, cut into clusters, by their first occurrence.
    void buildGroups(FrequentWordGroupList& out);
    void clear();

private:
    uint32_t window_ = 5;
    uint32_t sentenceNumber_ = 0;
    std::map<std::u16string, FrequentWordBucket> buckets_;
    std::deque<FrequentWordEntry> entries_;
};

class FrequentWordElement {
public:
    virtual ~FrequentWordElement() = default;
    virtual TextRange getRange() const = 0;
    virtual std::u16string getText() const = 0;
    virtual int32_t getClusterIndex() const = 0;
};

class FrequentWordElementImpl : public FrequentWordElement {
public:
    explicit FrequentWordElementImpl(const FrequentWordEntry* entry) : entry_(entry) {}
    TextRange getRange() const override { return {entry_->start, entry_->length}; }
    std::u16string getText() const override { return entry_->surface; }
    int32_t getClusterIndex() const override { return entry_->clusterIndex; }

private:
    const FrequentWordEntry* entry_;
};

class FrequentWordGroup {
public:
    virtual ~FrequentWordGroup() = default;
    virtual uint32_t count() const = 0;
    virtual const FrequentWordElement* at(uint32_t index) const = 0;
    virtual std::u16string getBaseText() const = 0;
};

class FrequentWordGroupImpl : public FrequentWordGroup {
public:
    uint32_t count() const override { return static_cast<uint32_t>(elements_.size()); }
    const FrequentWordElement* at(uint32_t index) const override {
        return index < elements_.size() ? &elements_[index] : nullptr;
    }
    std::u16string getBaseText() const override { return baseText_; }
    void append(const FrequentWordEntry* entry) { elements_.emplace_back(entry); }
    void setBaseText(const std::u16string& text) { baseText_ = text; }

private:
    std::vector<FrequentWordElementImpl> elements_;
    std::u16string baseText_;
};

class FrequentWordResult : public Resultable {
public:
    virtual uint32_t count() const = 0;
    virtual const FrequentWordGroup* at(uint32_t index) const = 0;
};

class FrequentWordResultImpl : public FrequentWordResult {
public:
    uint32_t count() const override { return static_cast<uint32_t>(groups_.size()); }
    const FrequentWordGroup* at(uint32_t index) const override {
        return index < groups_.size() ? &groups_[index] : nullptr;
    }
    void build(FrequentWordDetector& detector);

private:
    FrequentWordGroupList list_;
    std::vector<FrequentWordGroupImpl> groups_;
};

class FrequentWordElementCollector : public EventListener {
public:
    explicit FrequentWordElementCollector(const counted_ptr<FrequentWordDetector>& detector) : detector_(detector) {}
    void setParagraphManager(const counted_ptr<ParagraphManager>& paragraphs) { paragraphs_ = paragraphs; }
    void onFrequentWordElement(const FrequentWordCandidate& candidate) override;

private:
    counted_ptr<FrequentWordDetector> detector_;
    counted_ptr<ParagraphManager> paragraphs_;
};

class FrequentWordFunc : public ProofFunctionImpl {
public:
    explicit FrequentWordFunc(FrequentWordDetector* detector);
    // targetMask = "頻出語（対象品詞）"; enabled when it is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;
    uint32_t targetMask() const { return targetMask_; }

private:
    void report(const MorphemeIterator& first, const MorphemeIterator& last, const std::u16string& key, uint32_t kind,
                EventManager& events);
    void predicatePhrase(PhraseIterator& phrase, bool on, EventManager& events);
    void nounPhrase(PhraseIterator& phrase, EventManager& events);
    void wholePhrase(PhraseIterator& phrase, EventManager& events);
    void leadingWords(PhraseIterator& phrase, EventManager& events);

    uint32_t targetMask_ = 0;
    FrequentWordDetector* detector_;
};

}  // namespace zmprf
