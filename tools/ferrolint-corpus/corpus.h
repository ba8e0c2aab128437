// The quality measurement: checks a folder of texts and case files through the host program and counts the
// findings per rule.
//
// A case file is UTF-8 TSV with the header "text\texpected\tcandidate\tnote": one sentence per row (no line
// break inside), the rule (the finding's reason, e.g. 仮名遣い) that must report it or "-" when the sentence is
// correct, optionally a candidate the finding must offer ("-": any), and a free note (the kind of error, the
// look-alike it guards). Lines starting with "#" and blank lines are skipped.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ferro::corpus {

struct Case {
    std::string text;
    std::string expected;   // the rule, or empty for a correct sentence
    std::string candidate;  // empty: any candidate
    std::string note;
    int line = 0;  // in the case file, from 1
};

// The whole of a file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& out);
// A comma-separated list of presets 0 to 9 ("0,1,2"); false when it is empty or holds anything else.
bool parsePresets(const std::string& text, std::vector<int>& out);

// The cells of a TSV line.
std::vector<std::string> splitTabs(const std::string& line);
// The rows of a TSV text after its header line, with their line numbers (from 1); lines starting with "#" and
// blank lines are skipped. False (with `error`) when the first other line is not `header`.
bool tsvRows(const std::string& tsv, const std::string& header, std::vector<std::pair<int, std::string>>& rows,
             std::string& error);
// "12.5 %" of part in whole, "-" when whole is 0.
std::string percent(std::size_t part, std::size_t whole);

// False (with `error` naming the line) when the header or a row is malformed.
bool parseCases(const std::string& tsv, std::vector<Case>& cases, std::string& error);

// One finding of the host's answer, placed on the request's line.
struct Finding {
    int line = 0;  // the request text's line, from 0
    int start = 0;
    int end = 0;  // inclusive, in UTF-16 units, on endLine
    std::string rule;
    std::vector<std::string> candidates;
    int endLine = -1;  // the line of the last character; -1 when the answer does not say
};

// The findings of a proofreading answer; false when the answer is not a successful proofreading answer.
bool readFindings(const std::string& answerJson, std::vector<Finding>& findings, std::string& error);

// Characters counted for the per-10,000 figure: code points other than white space and line ends.
std::size_t countCharacters(const std::string& utf8);

// A hard-wrapped text with its paragraphs on one line each: consecutive non-blank lines are joined (with no
// space between two Japanese characters, else one space), except before a line that starts a list item
// ("* ", "- ", "+ ", "1. "). Rows of drawn tables ("|…", "+---+") stay as they are. Indentation of
// joined lines (spaces, tabs, no-break spaces) is dropped.
std::string joinWrappedLines(const std::string& text);

// The text without the rows of drawn tables (lines starting with "|" or a rule "+---+"); the lines keep
// their places as empty lines.
std::string dropTableRows(const std::string& text);

// The request pieces a long text is cut into: the host refuses requests over 200 KiB, and the JSON escapes
// and the option list need room.
inline constexpr std::size_t kPieceBytes = 60000;

// How the texts are checked: the host program and a preset number or a JSON option list.
struct Settings {
    std::string host;
    std::optional<int> preset;
    std::string optionsJson;
    bool joinWrapped = false;  // folders: check each text with joinWrappedLines
    bool skipTables = false;   // folders: check each text with dropTableRows
};

// Sends one text to the host; the findings are placed on the text's own lines.
bool checkText(const Settings& settings, const std::string& text, std::vector<Finding>& findings, std::string& error);

// Findings over a set of texts.
struct FolderReport {
    std::size_t files = 0;
    std::size_t characters = 0;
    std::map<std::string, std::size_t> perRule;
    std::vector<std::string> samples;  // "file:line: rule: text → candidates"
};
// Every regular file under `folder` (sorted by path), split into requests under the host's size limit.
bool checkFolder(const Settings& settings, const std::string& folder, FolderReport& report, std::string& error);

// Recall and false alarms of one case file.
struct RuleScore {
    std::size_t cases = 0;           // sentences that expect the rule
    std::size_t found = 0;           // of those, reported by the rule
    std::size_t rightCandidate = 0;  // of those found with an expected candidate, the candidate offered
    std::size_t withCandidate = 0;   // found cases that name a candidate
    std::size_t falseAlarms = 0;     // correct sentences the rule reported
};
struct CaseReport {
    std::size_t errorCases = 0, found = 0;
    std::size_t correctCases = 0, flagged = 0;  // correct sentences with any finding of a measured rule
    std::map<std::string, RuleScore> perRule;
    std::vector<std::string> misses;  // "file:line: expected R: text [got …]"
};
// Scores `cases` against the findings of a request made of their texts one per line. The measured rules are
// those the file expects; findings of other rules are left out.
void scoreCases(const std::vector<Case>& cases, const std::vector<Finding>& findings, const std::string& label,
                CaseReport& report);
bool checkCases(const Settings& settings, const std::string& path, CaseReport& report, std::string& error);

std::string formatFolderReport(const std::string& folder, const FolderReport& report);
std::string formatCaseReport(const std::string& path, const CaseReport& report);

}  // namespace ferro::corpus
