#include "engine/core/collectors.h"

#include <algorithm>

#include "engine/core/morph_engine.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

namespace {

bool isBlankChar(char16_t c) { return c == u'\u3000' || c == u' '; }
bool isControlChar(char16_t c) { return c < u' '; }

int32_t charClass(const std::u16string& text) { return text.empty() ? 0 : classifyChar(text[0]); }
bool isOpeningBracket(int32_t cls) { return cls == charclass::kOpenBracket || cls == -charclass::kOpenBracket; }
bool isClosingBracket(int32_t cls) { return cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket; }
bool isFullStop(char16_t c) {
    const int32_t cls = classifyChar(c);
    return cls == charclass::kFullStop || cls == -charclass::kFullStop;
}

}  // namespace

// ---- LearningManager ----

void LearningManager::bind(ProofCommand& command) {
    release();
    DictionaryEngine* engine = command.getDictionary(kMorphEngineName);
    auto* query = dynamic_cast<MorphEngine*>(engine);
    if (query == nullptr) {
        if (engine != nullptr) engine->release();
        throw Exception(kMorphEngineHolderFunction, 1,
                        formatString(u"辞書エンジン(%S)へのキャスト失敗", kMorphEngineTypeName));
    }
    engine_ = engine;
    query_ = query;
}

void LearningManager::release() {
    DictionaryEngine* engine = engine_;
    engine_ = nullptr;
    query_ = nullptr;
    if (engine != nullptr) engine->release();
}

bool LearningManager::isIgnored(const std::u16string& textKey, const std::vector<uint8_t>& key) {
    return query_ != nullptr && query_->searchIgnoreWord(textKey, key);
}

// ---- ProofElementCollector ----

ProofElementCollector::ProofElementCollector(const counted_ptr<ProofElementManager>& list,
                                             const counted_ptr<LearningManager>& learning)
    : list_(list), learning_(learning) {}

void ProofElementCollector::onProofElement(const counted_ptr<ProofElementImpl>& element) {
    if (!element) return;
    ProofElementImpl& f = *element;
    if (learning_ && learning_->isBound() && f.isIgnorable() && (f.functionId & 0x8000) == 0 &&
        learning_->isIgnored(f.key.textKey, f.key.toBytes())) {
        f.rejected = true;
        return;
    }
    if (!postCheck(f)) {
        f.rejected = true;
        return;
    }
    place(f);
    pending_.push_back(element);
}

void ProofElementCollector::flush(uint8_t endOfParagraphKind) {
    (void)endOfParagraphKind;
    if (pending_.empty()) return;
    sortFindings(pending_);
    if (list_) appendFindings(*list_, pending_);
    pending_.clear();
}

void ProofElementCollector::onEnd(uint32_t status) {
    if (status == RunFailed) {
        pending_.clear();
        return;
    }
    flush(0);
}

void ProofElementCollector::locateElement(const counted_ptr<ProofElementImpl>& element) {
    if (!element) return;
    place(*element);
    element->placed = 1;
}

void ProofElementCollector::place(ProofElementImpl& element) {
    if (element.placed != 0 || !paragraphs_) return;
    element.range = documentRange(element.range);
    element.documentText = paragraphs_->getText(element.range);
}

char16_t ProofElementCollector::documentChar(uint32_t position) const {
    const std::u16string unit = paragraphs_->getText(TextRange{position, 1});
    return unit.empty() ? char16_t(0) : unit[0];
}

bool ProofElementCollector::precedingSourceChar(uint32_t position, bool skipSpaces, PrecedingChar& out) const {
    out = PrecedingChar{};
    if (position == 0 || !paragraphs_) return false;
    // The source text between two paragraph characters holds what the paragraph dropped (blanks at a line end,
    // the line break, the next line's indentation): each paragraph position p is read with the source
    // characters after it, up to the next paragraph character, right to left.
    uint32_t next = documentRange(TextRange{position, 1}).start;
    for (uint32_t p = position; p-- > 0;) {
        const uint32_t start = documentRange(TextRange{p, 1}).start;
        for (uint32_t d = next; d-- > start;) {
            const char16_t c = documentChar(d);
            if (isControlChar(c)) continue;
            if (skipSpaces && isBlankChar(c)) continue;
            out = PrecedingChar{c, d, d == start ? p : p + 1};
            return true;
        }
        next = start;
    }
    return false;
}

void ProofElementCollector::getPrecedingChar(uint32_t position, char16_t& found, uint32_t& foundPosition,
                                             bool skipSpaces) {
    PrecedingChar preceding;
    found = 0;
    foundPosition = position;
    if (position == 0 || !paragraphs_) return;
    if (!precedingSourceChar(position, skipSpaces, preceding)) {
        foundPosition = 0;
        return;
    }
    found = preceding.character;
    foundPosition = preceding.paragraphPosition;
}

bool ProofElementCollector::isSpaceBefore(uint32_t position) {
    if (!paragraphs_) return false;
    const TextRange d = documentRange(TextRange{position, 1});
    if (d.start == 0) return false;
    return isBlankChar(documentChar(d.start - 1));
}

bool ProofElementCollector::isLineBreakAfter(uint32_t position) {
    if (!paragraphs_) return false;
    const TextRange d = documentRange(TextRange{position, 1});
    // The character right after the converted start, whatever paragraph it is in (the first paragraph's
    // positions equal the document's, so no comparison of the two may decide the answer).
    const char16_t c = documentChar(d.start + 1);
    return c == u'\r' || c == u'\n';
}

bool ProofElementCollector::postCheck(ProofElementImpl& f) {
    if (!paragraphs_) return true;
    switch (f.postCheckKind) {
        case PostCheckOutsideBrackets:
            return !paragraphs_->isInBrackets(f.range);
        case PostCheckMarkedPosition:
            return !paragraphs_->testPosition(f.range.start);
        case PostCheckFullStopBeforeClosing: {
            // A closing bracket right after a full stop (blanks between): the finding starts at the full stop.
            if (!isClosingBracket(charClass(f.text))) return false;
            char16_t c = 0;
            uint32_t p = 0;
            getPrecedingChar(f.range.start, c, p, true);
            if (c == 0 || !isFullStop(c)) return false;
            const uint32_t end = f.range.start + f.range.length;
            f.range = TextRange{p, end - p};
            f.text = paragraphs_->getText(documentRange(f.range));
            f.documentText = f.text;
            return true;
        }
        case PostCheckBlanksBeforeClosing: {
            // A closing bracket with blanks before it: the finding starts right after the last other source
            // character. Blanks at a line end count (the paragraph text drops them); the indentation of the
            // bracket's own line is layout: it and the line break stay, in the candidate before the bracket, and
            // a bracket with nothing but indentation before it is no finding.
            if (!isClosingBracket(charClass(f.text))) return false;
            PrecedingChar preceding;
            if (!precedingSourceChar(f.range.start, false, preceding) || !isBlankChar(preceding.character)) {
                return false;
            }
            const TextRange bracket = documentRange(f.range);
            uint32_t start = 0;
            if (precedingSourceChar(f.range.start, true, preceding)) start = preceding.documentPosition + 1;
            const std::u16string before = paragraphs_->getText(TextRange{start, bracket.start - start});
            const std::size_t lineBreak = std::find_if(before.begin(), before.end(), isControlChar) - before.begin();
            if (lineBreak == 0) return false;
            const std::u16string kept = before.substr(std::min(lineBreak, before.size()));
            const uint32_t end = bracket.start + bracket.length;
            f.range = TextRange{start, end - start};
            f.text = paragraphs_->getText(f.range);
            f.documentText = f.text;
            f.placed = 1;
            if (!kept.empty()) {
                for (CandidateWordImpl& candidate : f.candidates) {
                    CandidateWordImpl withBreak(kept + candidate.getHyoki());
                    for (const std::u16string& comment : candidate.comments()) withBreak.addComment(comment);
                    candidate = withBreak;
                }
            }
            return true;
        }
        case PostCheckIndentedOpening: {
            // An opening bracket indented by blanks at the start of its line: the finding takes in the blanks.
            if (!isOpeningBracket(charClass(f.text))) return false;
            const TextRange d = documentRange(f.range);
            if (d.start == 0) return false;
            std::u16string blanks;
            uint32_t lineStart = d.start;
            while (lineStart > 0) {
                const char16_t c = documentChar(lineStart - 1);
                if (isControlChar(c)) break;
                // Only blanks may stand between the start of the line and the bracket.
                if (!isBlankChar(c)) return false;
                blanks.push_back(c);
                --lineStart;
            }
            if (blanks.empty()) return false;
            const uint32_t end = d.start + d.length;
            f.range = TextRange{lineStart, end - lineStart};
            f.text = blanks + f.text;
            f.documentText = f.text;
            f.placed = 1;
            return true;
        }
        default:
            return true;
    }
}

// ---- SimpleProofElementCollector ----

void SimpleProofElementCollector::onProofElement(const counted_ptr<ProofElementImpl>& element) {
    if (!element || !list_) return;
    if (list_->elements.size() >= list_->limit) {
        list_->limitReached = true;
        return;
    }
    list_->elements.push_back(element);
}

}  // namespace zmprf
