// Shared reporting of the character rules: a finding over a stretch of the sentence with its candidates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/text/iterator.h"

namespace zmprf {

class EventManager;

struct CharFinding {
    std::u16string reason;
    std::u16string detail;
    std::u16string comment;
    std::vector<std::u16string> candidates;         // in order, without comments
    std::vector<std::u16string> candidateComments;  // parallel to candidates; missing entries are empty
    std::u16string textKey;                         // empty: the finding's text
    uint32_t postCheck = 0;                         // PostCheckKind
};

// Creates the finding of `rule` from `begin` to the end of `end`, fills it and reports it; true when the
// collector kept it.
bool reportCharFinding(const ProofFunctionImpl& rule, EventManager& events, const SentenceElementIterator& begin,
                       const SentenceElementIterator& end, const CharFinding& finding);

// The text of `text` without trailing U+0020 and U+3000.
std::u16string trimTrailingBlanks(std::u16string text);

}  // namespace zmprf
