/*
 * Builds one UTF-8 line from a finding by converting its UTF-16 fields one at a time and joining
 * them with fixed separators; the texts go in unescaped.
 */
#include "engine/core/finding_dump.h"

#include "platform/codec.h"

namespace zmprf {

namespace {
std::string u8(const std::u16string& text) { return ferro::platform::toUtf8(text); }
}  // namespace

std::string dumpFinding(const ProofElementImpl& finding) {
    std::string out = std::to_string(finding.range.start) + "+" + std::to_string(finding.range.length) + " ";
    out += u8(finding.text) + " | " + u8(finding.reason) + " |";
    // Each candidate brings its own leading space, so a finding without candidates reads "reason |
    // | key".
    for (const CandidateWordImpl& candidate : finding.candidates) out += " " + u8(candidate.getHyoki());
    out += " | " + u8(finding.key.textKey);
    return out;
}

std::string dumpCandidates(const ProofElementImpl& finding) {
    std::string out;
    for (std::size_t i = 0; i < finding.candidates.size(); ++i) {
        if (i != 0) out += " | ";
        out += u8(finding.candidates[i].getHyoki());
        for (const std::u16string& comment : finding.candidates[i].comments()) out += " (" + u8(comment) + ")";
    }
    return out;
}

}  // namespace zmprf
