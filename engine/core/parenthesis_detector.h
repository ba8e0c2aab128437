// The bracket check of the parenthesis command: the rule function that broadcasts every opening and closing
// bracket, the detector that pairs them across the sentences of a paragraph and records brackets of the
// wrong kind, without a partner or nested too deep, its collector, and the issues the result hands out.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/text/iterator.h"
#include "engine/text/paragraph_manager.h"

namespace zmprf {

// What the bracket rule broadcasts for one bracket character.
struct ParenthesisCandidate {
    CharIterator chars;
    uint8_t isOpen = 0;
};

struct BracketEntry {
    CharIterator chars;
    char16_t pairKey = 0;  // the opening bracket itself, or a closing bracket's opening partner; 0 for none
    uint8_t isOpen = 0;
    uint32_t position = 0;
};

enum ParenthesisIssueKind : uint32_t {
    kBracketKindMismatch = 1,
    kBracketWithoutPartner = 2,
    kBracketTooDeep = 3,
};

struct ParenthesisIssue {
    uint32_t kind = 0;
    int32_t openPosition = -1;   // -1: no opening bracket
    int32_t closePosition = -1;  // -1: no closing bracket
};

// The opening partner of a closing bracket from the 24 pairs the check knows; 0 for any other character.
char16_t openingPartner(char16_t closing);

// Labels ordered longer first, equal lengths by code units.
struct LongerFirst {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    }
};

class KakkoDetector {
public:
    bool checkPairs = false;
    uint32_t maxDepth = 0;  // 0: no limit

    void add(const CharIterator& chars, uint8_t isOpen, uint32_t position);
    // End of a paragraph: the brackets still open have no partner (when pairs are checked).
    void flush();
    // flush, then the issues ordered by their opening bracket (or closing, without one) into out.
    void takeIssues(std::vector<ParenthesisIssue>& out);
    void clear();
    // The built-in labels (例, 注, Roman numerals) and the comma-separated labels of the text.
    void setHeadingMarkers(const std::u16string& text);
    const std::set<std::u16string, LongerFirst>& headingMarkers() const { return headingMarkers_; }
    const std::vector<ParenthesisIssue>& issues() const { return issues_; }

private:
    // Whether a lone closing parenthesis ends an enumeration label such as 1), (ii), 例).
    bool endsLabel(const CharIterator& chars) const;

    std::vector<BracketEntry> openStack_;
    std::vector<ParenthesisIssue> issues_;
    std::set<std::u16string, LongerFirst> headingMarkers_;
};

class ParenthesisElement {
public:
    virtual ~ParenthesisElement() = default;
    // True only when both brackets exist.
    virtual bool getPositions(int32_t& open, int32_t& close) const = 0;
    virtual std::u16string getReason() const = 0;
};

class ParenthesisElementImpl : public ParenthesisElement {
public:
    explicit ParenthesisElementImpl(const ParenthesisIssue* issue) : issue_(issue) {}
    bool getPositions(int32_t& open, int32_t& close) const override;
    std::u16string getReason() const override;

private:
    const ParenthesisIssue* issue_;
};

class ParenthesisResult : public Resultable {
public:
    virtual uint32_t count() const = 0;
    virtual const ParenthesisElement* at(uint32_t index) const = 0;
};

class ParenthesisResultImpl : public ParenthesisResult {
public:
    uint32_t count() const override { return static_cast<uint32_t>(elements_.size()); }
    const ParenthesisElement* at(uint32_t index) const override {
        return index < elements_.size() ? &elements_[index] : nullptr;
    }
    void build(KakkoDetector& detector);

private:
    std::vector<ParenthesisIssue> issues_;
    std::vector<ParenthesisElementImpl> elements_;
};

class ParenthesisElementCollector : public EventListener {
public:
    explicit ParenthesisElementCollector(const counted_ptr<KakkoDetector>& detector) : detector_(detector) {}
    void setParagraphManager(const counted_ptr<ParagraphManager>& paragraphs) { paragraphs_ = paragraphs; }
    void onParenthesisElement(const ParenthesisCandidate& candidate) override;
    void flush(uint8_t endOfParagraphKind) override;

private:
    counted_ptr<KakkoDetector> detector_;
    counted_ptr<ParagraphManager> paragraphs_;
};

class ParenthesisFunc : public ProofFunctionImpl {
public:
    ParenthesisFunc();
    // Enabled when "括弧（対応）" or "括弧（深さ）" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;
};

}  // namespace zmprf
