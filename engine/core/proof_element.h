// Findings, their ignore keys and their correction candidates.
//
// A rule creates a finding through ProofFunctionImpl::createElement, fills its fields, sets its range from two
// sentence-element iterators and reports it with EventManager::notifyElement. Collectors place and sort it,
// results and the component layer read it through the ProofElement interface.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/text/text_range.h"

namespace zmprf {

// What the collector checks of a finding before it keeps it (ProofElementImpl::postCheckKind).
enum PostCheckKind : uint32_t {
    PostCheckNone = 0,
    PostCheckOutsideBrackets = 1,        // dropped when its range lies in brackets
    PostCheckMarkedPosition = 2,         // dropped when the paragraph manager marks its start
    PostCheckFullStopBeforeClosing = 3,  // a closing bracket after a full stop: the finding starts at the stop
    PostCheckBlanksBeforeClosing = 4,    // a closing bracket after blanks: the finding takes in the blanks
    PostCheckIndentedOpening = 5,        // an opening bracket indented by blanks: the finding takes in the blanks
};

class SentenceElementIterator;

// The ignore key of a finding.
class ProofElementKey {
public:
    virtual ~ProofElementKey() = default;
    virtual const std::u16string& getFunctionName() const = 0;
    virtual const std::u16string& getTextKey() const = 0;
};

class ProofElementKeyImpl : public ProofElementKey {
public:
    ProofElementKeyImpl() = default;

    const std::u16string& getFunctionName() const override { return functionName; }
    const std::u16string& getTextKey() const override { return textKey; }

    // The key serialised as function name, text key, 16-bit value and record text (strings as a count
    // followed by UTF-16LE units); equal fields give equal bytes.
    std::vector<uint8_t> toBytes() const;

    std::u16string functionName;
    std::u16string textKey;
    uint16_t value = 0;
    std::u16string recordText;
};

// A correction candidate: a word with comments.
class CandidateWord {
public:
    virtual ~CandidateWord() = default;
    virtual const std::u16string& getHyoki() const = 0;
    virtual uint32_t commentCount() const = 0;
    // A copy of comment `index`; an index out of range raises zmprf::Exception (code 2).
    virtual void commentAt(std::u16string& out, uint32_t index) const = 0;
    // The comments in order with `separator` between two of them.
    virtual void joinedComments(std::u16string& out, char16_t separator) const = 0;
};

class CandidateWordImpl : public CandidateWord {
public:
    explicit CandidateWordImpl(const std::u16string& word);
    CandidateWordImpl(const std::u16string& word, const std::u16string& comment);

    const std::u16string& getHyoki() const override { return word_; }
    uint32_t commentCount() const override { return static_cast<uint32_t>(comments_.size()); }
    void commentAt(std::u16string& out, uint32_t index) const override;
    void joinedComments(std::u16string& out, char16_t separator) const override;

    // Appends a comment unless it is empty or already held; true when it was appended.
    bool addComment(const std::u16string& comment);
    const std::vector<std::u16string>& comments() const { return comments_; }

private:
    std::u16string word_;
    std::vector<std::u16string> comments_;  // a vector: most candidates have none, and an empty deque allocates
};

using CandidateList = std::vector<CandidateWordImpl>;

// Adds a candidate to a list so that each word stands once: a word already in the list gains the candidate's
// new, non-empty comments in order; any other word is appended as a copy.
void addCandidateWord(const CandidateWord& candidate, CandidateList& list);

// A finding as the results and the component layer see it.
class ProofElement {
public:
    virtual ~ProofElement() = default;
    virtual uint16_t getFunctionId() const = 0;
    virtual const TextRange& getRange() const = 0;
    virtual const std::u16string& getText() const = 0;
    // The first line break of the finding's document text with the blanks on both sides; empty without one, and
    // for blanks removed before a closing bracket (their candidates hold the line break themselves).
    virtual void makeTextForReplace(std::u16string& out) const = 0;
    virtual uint32_t getLevel() const = 0;
    virtual const std::u16string& getReason() const = 0;
    virtual const std::u16string& getDetail() const = 0;
    virtual const std::u16string& getComment() const = 0;
    // Candidates of the first list, then those of the further list.
    virtual uint32_t candidateCount() const = 0;
    // Null for an index out of range.
    virtual const CandidateWord* candidateAt(uint32_t index) const = 0;
    virtual const ProofElementKey* getKey() const = 0;
    virtual bool isIgnorable() const = 0;
    // True when both keys serialise to the same bytes.
    virtual bool isSimilarTo(const ProofElement& other) const = 0;
    // Similar, and the same text.
    virtual bool isSameAs(const ProofElement& other) const = 0;
};

// The finding record. Rules write the fields directly after creation.
class ProofElementImpl : public ProofElement {
public:
    ProofElementImpl(uint16_t functionId, const std::u16string& functionName);

    uint16_t getFunctionId() const override { return functionId; }
    const TextRange& getRange() const override { return range; }
    const std::u16string& getText() const override { return text; }
    void makeTextForReplace(std::u16string& out) const override;
    uint32_t getLevel() const override { return level; }
    const std::u16string& getReason() const override { return reason; }
    const std::u16string& getDetail() const override { return detail; }
    const std::u16string& getComment() const override { return comment; }
    uint32_t candidateCount() const override;
    const CandidateWord* candidateAt(uint32_t index) const override;
    const ProofElementKey* getKey() const override { return &key; }
    bool isIgnorable() const override { return !key.textKey.empty(); }
    bool isSimilarTo(const ProofElement& other) const override;
    bool isSameAs(const ProofElement& other) const override;

    // Range and text from the first unit of `begin` to the last unit of `end`; raises zmprf::Exception
    // (code 3) when `end` ends before `begin` starts.
    void setRange(const SentenceElementIterator& begin, const SentenceElementIterator& end);

    uint16_t functionId;
    TextRange range;
    std::u16string text;
    std::u16string documentText;
    uint32_t level = 0;
    std::u16string reason;
    std::u16string detail;
    std::u16string comment;
    CandidateList candidates;
    CandidateList furtherCandidates;
    ProofElementKeyImpl key;
    bool rejected = false;
    uint32_t postCheckKind = 0;
    uint32_t placed = 0;
};

// {begin's start, up to the end of end's range}; raises zmprf::Exception from "zmprf::getRange" (code 3) when
// end's range ends at or before begin's start.
TextRange getRange(const SentenceElementIterator& begin, const SentenceElementIterator& end);

// The text from begin's start to the end of end's range; empty when either iterator is invalid; raises
// zmprf::Exception from "zmprf::getText" (code 3) when end's range ends before begin's start.
void getText(std::u16string& out, const SentenceElementIterator& begin, const SentenceElementIterator& end);

// Function object for std::for_each over word lists: once matched it stays matched.
struct StringMatcher {
    explicit StringMatcher(const std::u16string& target) : target(target) {}
    void operator()(const std::u16string& candidate) {
        if (!matched) matched = (candidate == target);
    }
    std::u16string target;
    bool matched = false;
};

}  // namespace zmprf
