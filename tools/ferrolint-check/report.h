// What a check prints: each finding as "FILE:LINE:COLUMN: rule: detail" with the flagged words in their line and a
// marker under them, the candidates, and a count per rule; or the same as JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/ferrolint-check/check_run.h"

namespace ferro::check {

struct FileReport {
  std::string label;     // the file as the user named it ("-": standard input)
  std::string encoding;  // as it was read
  std::string markup;    // "HTML" or "Markdown" when the file looks like markup (checked as plain text all the same)
  TextResult result;
};

// The rule identifier of a finding's display name (data/rules.tsv); a name two rules share is told apart by
// what the finding offers. Empty when the name is no rule's.
std::optional<int> ruleIdOf(const std::string& reason, const std::string& flagged,
                            const std::vector<std::string>& candidates);

// The display name a check shows for the findings of the rule whose function name a stored ignore key carries
// ("字種統一（数字）" -> "字種［数字］", "送り仮名（公用文）" -> "送り仮名［公用文］"); a name no rule has is
// given back as it is.
std::string ruleDisplayName(const std::string& functionName);

// Where a finding lies in characters (code points): line and column from 1, and the flagged text.
struct Placed {
  int line = 0;
  int column = 0;
  std::string flagged;
};
Placed place(const std::string& text, const Finding& finding);

// Columns a text takes on a terminal (wide and full-width characters two, combining marks none).
std::size_t displayWidth(const std::string& utf8);

// The listing of every file, closed by the count per rule (and the findings stored ignores suppressed, when
// known). Warnings go to `warnings`, one line each.
std::string formatListing(const std::vector<FileReport>& files, std::optional<std::size_t> suppressed,
                          std::string& warnings);
std::string formatJson(const std::vector<FileReport>& files, std::optional<std::size_t> suppressed);

// How a message names the ids of an option list that no option has ("no option has the id 1", "no option has
// the ids -3, 61").
std::string noOptionText(const std::vector<std::string>& ids);

// Warnings of one file: lines too long to check, options the host did not know.
std::vector<std::string> warningsOf(const FileReport& file);

}  // namespace ferro::check
