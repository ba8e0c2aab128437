// The canonical one-line dump of a finding, for tests and tools: what a finding is, in a form a table of
// expected results can hold.
#pragma once

#include <string>

#include "engine/core/proof_element.h"

namespace zmprf {

// "start+length text | reason | candidate candidate | key": the range in whole-text positions, the
// finding's text, its reason, its candidates separated by spaces and the text part of its ignore key.
std::string dumpFinding(const ProofElementImpl& finding);

// "a | b (comment)": the candidates with their comments in parentheses, for tables that look at the
// candidates alone.
std::string dumpCandidates(const ProofElementImpl& finding);

}  // namespace zmprf
