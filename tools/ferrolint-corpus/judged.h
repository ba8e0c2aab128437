// The judged corpus: fixed excerpts of real prose, checked with every preset, and a file of verdicts on the
// findings (defensible or false, with a reason) that an editor wrote after reading each in context.
//
// Excerpts file (TSV, header "name\tpath\tfirst\tcount\tformat"): the source's name (part of each finding's
// identity), the installed file (plain or gzip), the first line (from 1) and the number of lines (0: to the end),
// and the format: "text" (a plain text: rows of drawn tables left out) or "man" (a manual page in roff, turned
// into paragraphs of one line each by manPageText).
//
// Verdicts file (TSV, header "source\trule\tflagged\tbefore\tafter\tcandidate\tverdict\treason"): one finding per
// line, named by its identity: the source, the rule (the finding's reason), the flagged text, up to
// kContextChars characters before and after it on its line, and its first candidate ("-": none); then
// "defensible" or "false" and a one-line reason. Tabs, line ends and backslashes in the texts are written \t, \n
// and \\. Lines starting with "#" and blank lines are skipped.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tools/ferrolint-corpus/corpus.h"

namespace ferro::corpus {

inline constexpr std::size_t kContextChars = 6;

struct Excerpt {
    std::string name;
    std::string path;
    int first = 1;
    int count = 0;
    bool man = false;
};

bool parseExcerpts(const std::string& tsv, std::vector<Excerpt>& excerpts, std::string& error);

// The text of an excerpt as it is checked; false (with `error`) when the file cannot be read.
bool loadExcerpt(const Excerpt& excerpt, std::string& text, std::string& error);

// A manual page's roff source as plain text: requests and font escapes dropped, the text of each filled
// paragraph on one line (Japanese joined without a space), headings, tags and unfilled lines on lines of their
// own, paragraphs separated by a blank line.
std::string manPageText(const std::string& roff);

// What names a finding across unrelated changes of the texts and the tool: no byte offsets.
struct Identity {
    std::string source, rule, flagged, before, after, candidate;
    auto operator<=>(const Identity&) const = default;
};

// The identity of a finding of `text` (the request text the finding's lines count in).
Identity identityOf(const std::string& source, const std::string& text, const Finding& finding);

struct Verdict {
    bool defensible = false;
    std::string reason;
    int line = 0;
};

bool parseVerdicts(const std::string& tsv, std::map<Identity, Verdict>& verdicts, std::string& error);
// A verdicts-file line for a finding; `verdict` is "defensible", "false" or "?" (not judged yet).
std::string verdictLine(const Identity& identity, const std::string& verdict, const std::string& reason);

struct JudgedRule {
    std::size_t findings = 0;    // distinct findings over all presets
    std::size_t judged = 0;      // of those, with a verdict
    std::size_t defensible = 0;  // of the judged, defensible
};
struct JudgedReport {
    std::map<std::string, JudgedRule> perRule;
    std::vector<std::string> falseReturned;  // findings judged false that came back
    std::vector<std::string> unjudged;       // verdict lines ("?") of findings without a verdict
    std::size_t verdictsUnused = 0;          // verdicts whose finding no longer comes
};

// Adds the distinct findings of one checked excerpt to the report (a finding several presets give is counted
// once, `seen` holds the identities met so far).
void judgeFindings(const std::string& source, const std::string& text, const std::vector<Finding>& findings,
                   const std::map<Identity, Verdict>& verdicts, std::map<Identity, bool>& seen, JudgedReport& report);

// The targets: every rule with at least 10 judged findings at least 90 % defensible, all rules together
// at least 95 %. `why` names what missed.
bool meetsTargets(const JudgedReport& report, std::string& why);

std::string formatJudgedReport(const JudgedReport& report);

// Checks every excerpt with every preset of `presets` and judges the findings.
bool runJudged(const Settings& settings, const std::vector<Excerpt>& excerpts, const std::vector<int>& presets,
               const std::map<Identity, Verdict>& verdicts, JudgedReport& report, std::string& error);

}  // namespace ferro::corpus
