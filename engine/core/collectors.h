// The finding collectors: the listeners a command registers for a run to receive what its rule functions
// report. ProofElementCollector (normal proofreading command) drops ignored findings and those that fail
// their context check, places the rest in document coordinates, sorts each paragraph's findings and hands
// them to the command's finding list up to its limit; it also answers the rules' text queries.
// SimpleProofElementCollector (regular-expression command) appends findings as they come.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proof_command.h"
#include "engine/text/paragraph_manager.h"

namespace zmprf {

class MorphEngine;

// Holds the morphological engine a command lends its collector for one run: the engine's ignore-word
// search tells which findings the user has chosen to ignore.
class LearningManager {
public:
    LearningManager() = default;
    ~LearningManager() { release(); }
    LearningManager(const LearningManager&) = delete;
    LearningManager& operator=(const LearningManager&) = delete;

    // Gives back an engine already held, then acquires the command's morphological engine. An engine of
    // another class is given back and zmprf::Exception (code 1, "辞書エンジン(%S)へのキャスト失敗") is raised.
    void bind(ProofCommand& command);
    // Gives the engine back (if one is held).
    void release();
    bool isBound() const { return engine_ != nullptr; }
    // Whether the engine holds an ignore record equal to the key for the text; false without an engine.
    bool isIgnored(const std::u16string& textKey, const std::vector<uint8_t>& key);

private:
    DictionaryEngine* engine_ = nullptr;
    MorphEngine* query_ = nullptr;
};

class ProofElementCollector : public EventListener {
public:
    ProofElementCollector(const counted_ptr<ProofElementManager>& list, const counted_ptr<LearningManager>& learning);

    void setParagraphManager(const counted_ptr<ParagraphManager>& paragraphs) { paragraphs_ = paragraphs; }

    void onProofElement(const counted_ptr<ProofElementImpl>& element) override;
    // Sorts the paragraph's findings and appends them to the finding list up to its limit.
    void flush(uint8_t endOfParagraphKind) override;
    // Findings reported at the end of the text (after the last paragraph) join the list the same way; a
    // failed run drops them.
    void onEnd(uint32_t status) override;
    // The nearest source character before position within the paragraph's source (blanks and line breaks the
    // paragraph text dropped included): characters below U+0020 are passed over, and with skipSpaces also
    // U+3000 and U+0020. Character 0 at position 0 when there is none.
    void getPrecedingChar(uint32_t position, char16_t& found, uint32_t& foundPosition, bool skipSpaces) override;
    // Whether the document character right before the paragraph position is U+3000 or U+0020.
    bool isSpaceBefore(uint32_t position) override;
    // Whether the document character right after the paragraph position is CR or LF.
    bool isLineBreakAfter(uint32_t position) override;
    // Places the finding now (its paragraph is current) and marks it placed.
    void locateElement(const counted_ptr<ProofElementImpl>& element) override;

    const std::vector<counted_ptr<ProofElementImpl>>& pending() const { return pending_; }

private:
    // Converts the finding's range to document coordinates and reads its document text, unless placed.
    void place(ProofElementImpl& element);
    // False when the finding's post-check rejects it (it may be widened).
    bool postCheck(ProofElementImpl& element);
    // The document range of a paragraph range.
    TextRange documentRange(const TextRange& range) const { return paragraphs_->convertRange(range); }
    // The document character at a document position; 0 past the end.
    char16_t documentChar(uint32_t position) const;
    // The nearest source character before a paragraph position that is not a control character (nor U+3000 or
    // U+0020 with skipSpaces), within the paragraph's source text: with what the paragraph dropped around its
    // line breaks. Its paragraph position is its own, or the next paragraph character's for a dropped one.
    struct PrecedingChar {
        char16_t character = 0;
        uint32_t documentPosition = 0;
        uint32_t paragraphPosition = 0;
    };
    bool precedingSourceChar(uint32_t position, bool skipSpaces, PrecedingChar& out) const;

    std::vector<counted_ptr<ProofElementImpl>> pending_;
    counted_ptr<ProofElementManager> list_;
    counted_ptr<LearningManager> learning_;
    counted_ptr<ParagraphManager> paragraphs_;
};

class SimpleProofElementCollector : public EventListener {
public:
    explicit SimpleProofElementCollector(const counted_ptr<ProofElementManager>& list) : list_(list) {}
    // Appends the finding unless the list holds its limit already (then limitReached is set).
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override;

private:
    counted_ptr<ProofElementManager> list_;
};

}  // namespace zmprf
