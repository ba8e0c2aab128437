/*
 * Builds and compares the findings a rule reports. A finding carries a key, whose bytes decide
 * whether two findings are alike, a range with its text, and two lists of candidate words read as
 * one. Candidates are merged on entry, so a notation added through addCandidateWord appears once
 * in a list and its comments stay distinct. The text for a replacement is cut from the document
 * text around its first line break.
 */
#include "engine/core/proof_element.h"

#include <algorithm>

#include "engine/core/core_support.h"
#include "engine/foundation/byte_archive.h"

namespace zmprf {

// isSimilarTo compares these bytes, so a field added or moved here changes which findings count as
// alike.
std::vector<uint8_t> ProofElementKeyImpl::toBytes() const {
    ByteArchive archive;
    archive.writeString(functionName);
    archive.writeString(textKey);
    archive.writeUInt16(value);
    archive.writeString(recordText);
    return archive.bytes();
}

CandidateWordImpl::CandidateWordImpl(const std::u16string& word) : word_(word) {}

CandidateWordImpl::CandidateWordImpl(const std::u16string& word, const std::u16string& comment) : word_(word) {
    addComment(comment);
}

void CandidateWordImpl::commentAt(std::u16string& out, uint32_t index) const {
    if (index >= comments_.size()) {
        throw Exception("zmprf::CandidateWordImpl::commentAt", 2,
                        formatString(u"CandidateWordImpl::commentAt(%ld)", static_cast<long>(index)));
    }
    out = comments_[index];
}

void CandidateWordImpl::joinedComments(std::u16string& out, char16_t separator) const {
    out.clear();
    for (size_t i = 0; i < comments_.size(); ++i) {
        if (i != 0) out.push_back(separator);
        out += comments_[i];
    }
}

bool CandidateWordImpl::addComment(const std::u16string& comment) {
    if (comment.empty()) return false;
    if (std::find(comments_.begin(), comments_.end(), comment) != comments_.end()) return false;
    comments_.push_back(comment);
    return true;
}

void addCandidateWord(const CandidateWord& candidate, CandidateList& list) {
    for (CandidateWordImpl& entry : list) {
        // An entry with the same notation takes over the new comments: A with x, then A with x and
        // y, leaves one A with x and y.
        if (entry.getHyoki() != candidate.getHyoki()) continue;
        std::u16string comment;
        for (uint32_t i = 0; i < candidate.commentCount(); ++i) {
            candidate.commentAt(comment, i);
            entry.addComment(comment);
        }
        return;
    }
    CandidateWordImpl copy(candidate.getHyoki());
    std::u16string comment;
    for (uint32_t i = 0; i < candidate.commentCount(); ++i) {
        candidate.commentAt(comment, i);
        copy.addComment(comment);
    }
    list.push_back(std::move(copy));
}

ProofElementImpl::ProofElementImpl(uint16_t functionId, const std::u16string& functionName) : functionId(functionId) {
    key.functionName = functionName;
}

namespace {

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }

}  // namespace

void ProofElementImpl::makeTextForReplace(std::u16string& out) const {
    out.clear();
    // Blanks removed before a closing bracket on the next line: the candidates hold the line break already,
    // and the blanks beside it are what the finding removes.
    if (postCheckKind == PostCheckBlanksBeforeClosing) return;
    const std::u16string& d = documentText;
    size_t p = 0;
    while (p < d.size() && !isLineBreak(d[p])) ++p;
    if (p == d.size()) return;
    // From the first line break the cut grows over blanks before it and over breaks and blanks
    // after it: for ab, blank, CR, LF, blank, cd it runs from index 2 up to 6, exclusive.
    size_t a = p;
    while (a > 0 && isBlank(d[a - 1])) --a;
    size_t z = p + 1;
    while (z < d.size() && (isLineBreak(d[z]) || isBlank(d[z]))) ++z;
    if (z == d.size() && text.size() > p) {
        // Blanks run to the end of the document text: the finding's own length bounds the result.
        z = std::min(d.size(), text.size());
    }
    out = d.substr(a, z - a);
}

uint32_t ProofElementImpl::candidateCount() const {
    return static_cast<uint32_t>(candidates.size() + furtherCandidates.size());
}

const CandidateWord* ProofElementImpl::candidateAt(uint32_t index) const {
    if (index < candidates.size()) return &candidates[index];
    // Cannot go below zero, as smaller indices have returned; with 2 and 3 entries, index 3 gives
    // the second further candidate and index 5 gives null.
    size_t further = index - candidates.size();
    if (further < furtherCandidates.size()) return &furtherCandidates[further];
    return nullptr;
}

bool ProofElementImpl::isSimilarTo(const ProofElement& other) const {
    const ProofElementKey* otherKey = other.getKey();
    if (otherKey == nullptr) return false;
    const auto* otherImpl = dynamic_cast<const ProofElementKeyImpl*>(otherKey);
    if (otherImpl == nullptr) return false;
    // Range and text play no part here; isSameAs adds the text.
    return key.toBytes() == otherImpl->toBytes();
}

bool ProofElementImpl::isSameAs(const ProofElement& other) const {
    const auto* otherImpl = dynamic_cast<const ProofElementImpl*>(&other);
    return otherImpl != nullptr && otherImpl->text == text && isSimilarTo(other);
}

void ProofElementImpl::setRange(const SentenceElementIterator& begin, const SentenceElementIterator& end) {
    range = zmprf::getRange(begin, end);
    zmprf::getText(text, begin, end);
}

}  // namespace zmprf
