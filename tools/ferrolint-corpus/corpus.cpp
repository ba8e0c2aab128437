/*
 * Measures the host's findings in two ways: over the files of a folder, as counts per rule, and
 * against a table of short texts with the rule expected for each. Both ways cut their text with
 * splitAtParagraphs, send every piece through checkText and use the piece's first line to turn the
 * host's line numbers back into lines of the whole text. Results are added to the report the
 * caller passes in, which the format functions then print. Failures come back as false with a
 * message in `error`, and callers put the file or folder name in front of it.
 */
#include "tools/ferrolint-corpus/corpus.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-client/text_pieces.h"
#include "tools/ferrolint-corpus/judged.h"

namespace ferro::corpus {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The request line (from 0) of each case whose text is kept on one line.
std::string lineOf(const std::string& text, int line) {
    std::size_t from = 0;
    // Steps over `line` line feeds. When the text has fewer, `from` ends as npos and the result is
    // empty.
    for (int i = 0; i < line && from != std::string::npos; ++i) {
        from = text.find('\n', from);
        if (from != std::string::npos) ++from;
    }
    if (from == std::string::npos) return "";
    const std::size_t end = text.find('\n', from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string joinCandidates(const std::vector<std::string>& candidates) {
    std::string out;
    for (const std::string& c : candidates) out += (out.empty() ? "" : " / ") + c;
    return out.empty() ? "(no candidate)" : out;
}

}  // namespace

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Takes single digits separated by commas: "1,3" gives 1 and 3, while "10", "1,,2" and the empty
// text are refused. After a refusal `out` may hold the digits read before the bad item.
bool parsePresets(const std::string& text, std::vector<int>& out) {
    out.clear();
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (item.size() != 1 || item[0] < '0' || item[0] > '9') return false;
        out.push_back(item[0] - '0');
    }
    return !out.empty();
}

// Keeps empty cells, so that columns stay in place: "a\t\tb" gives three cells. Even an empty line
// gives one cell, so the result has at least one entry.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return cells;
        from = tab + 1;
    }
}

// Collects the data rows with their line numbers and appends them to `rows`. The first line that
// is neither empty nor a "#" comment has to equal the header exactly.
bool tsvRows(const std::string& tsv, const std::string& header, std::vector<std::pair<int, std::string>>& rows,
             std::string& error) {
    std::istringstream in(tsv);
    std::string line;
    int number = 0;
    bool seenHeader = false;
    while (std::getline(in, line)) {
        // Skipped lines are counted too, so the numbers in messages match the file as an editor
        // shows it.
        ++number;
        // Drops the carriage return of a CRLF file; otherwise the header would not compare equal
        // and the last cell would carry it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!seenHeader) {
            if (line != header) {
                std::string names = header;
                // Shows the tabs of the header as ", " so that the column names can be told apart
                // in the message.
                for (std::size_t tab; (tab = names.find('\t')) != std::string::npos;) names.replace(tab, 1, ", ");
                error = "line " + std::to_string(number) + ": the header must be: " + names;
                return false;
            }
            seenHeader = true;
            continue;
        }
        rows.emplace_back(number, line);
    }
    if (!seenHeader) error = "no header line";
    return seenHeader;
}

std::string percent(std::size_t part, std::size_t whole) {
    // Nothing to divide by is shown as "-" and not as 0 %, which would read as a measured result.
    // 1 of 3 gives "33.3 %".
    if (whole == 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return buffer;
}

// Turns each row into a Case. An expected rule of "-" marks a correct text and is stored as an
// empty string, which scoreCases tests for. The rule cell itself must not be empty, so a forgotten
// one is an error and not a correct text.
bool parseCases(const std::string& tsv, std::vector<Case>& cases, std::string& error) {
    std::vector<std::pair<int, std::string>> rows;
    if (!tsvRows(tsv, "text\texpected\tcandidate\tnote", rows, error)) return false;
    for (const auto& [number, line] : rows) {
        const auto cells = splitTabs(line);
        if (cells.size() < 2 || cells.size() > 4 || cells[0].empty() || cells[1].empty()) {
            error = "line " + std::to_string(number) + ": expected text, expected rule (or -), candidate, note";
            return false;
        }
        Case c;
        c.text = cells[0];
        c.expected = cells[1] == "-" ? "" : cells[1];
        // A missing cell, an empty one and "-" all mean that no candidate is asked for, and
        // scoreCases then skips the candidate check.
        c.candidate = cells.size() > 2 && cells[2] != "-" ? cells[2] : "";
        c.note = cells.size() > 3 ? cells[3] : "";
        c.line = number;
        cases.push_back(std::move(c));
    }
    return true;
}

// Appends the findings of an answer to `findings`, with lines still counted from 0 within the text
// that was sent. Any status other than 200 is an error here.
bool readFindings(const std::string& answerJson, std::vector<Finding>& findings, std::string& error) {
    const json answer = json::parse(answerJson, nullptr, false);
    // The parse does not throw; unreadable text gives a discarded value, which is not an object
    // and so fails this test.
    if (!answer.is_object() || !answer.contains("statusCode") || !answer["statusCode"].is_number_integer()) {
        error = "the host's answer cannot be read";
        return false;
    }
    const int status = answer["statusCode"].get<int>();
    if (status != 200) {
        error = "the host answered status " + std::to_string(status);
        return false;
    }
    for (const json& f : answer.value("findings", json::array())) {
        Finding finding;
        finding.line = f.value("startLine", 0);
        finding.start = f.value("startPos", 0);
        finding.end = f.value("endPos", 0);
        finding.endLine = f.value("endLine", -1);
        finding.rule = f.value("reason", "");
        for (const json& c : f.value("candidates", json::array())) {
            // Empty candidates are dropped, so a finding that offers nothing else is reported as
            // "(no candidate)".
            if (c.is_string() && !c.get<std::string>().empty()) finding.candidates.push_back(c.get<std::string>());
        }
        findings.push_back(std::move(finding));
    }
    return true;
}

// Counts code points other than blanks, taking the length of each from its lead byte. "日 a" counts
// as 2: three bytes for the first, then a skipped space, then one byte. It expects valid UTF-8 and
// does not check it.
std::size_t countCharacters(const std::string& utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const bool blank = lead == ' ' || lead == '\t' || lead == '\r' || lead == '\n' ||
                           utf8.compare(i, 3, "\xE3\x80\x80") == 0;  // U+3000
        if (!blank) ++count;
        i += length;
    }
    return count;
}

// The first byte after leading blanks (spaces, tabs, no-break spaces), or npos.
static std::size_t firstNonBlank(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line.compare(i, 2, "\xC2\xA0") == 0) {
            i += 2;
        } else {
            return i;
        }
    }
    return std::string::npos;
}

// A row of a drawn table: "|…" or a rule "+---+" / "+===+" (a "+ " starts a list item).
static bool isTableRow(const std::string& line, std::size_t first) {
    // A blank line arrives here as npos and must be sorted out before `line` is indexed.
    if (first == std::string::npos) return false;
    if (line[first] == '|') return true;
    return line[first] == '+' && first + 1 < line.size() && (line[first + 1] == '-' || line[first + 1] == '=');
}

// Undoes hard line wrapping, so that a sentence spread over several lines reaches the host as one
// line. A paragraph line is written without its line feed, and the next line decides whether to
// continue it or to end it. A `previous` that is not empty therefore means that `out` ends in an
// open line. For example "foo\nbar\n\nbaz" becomes "foo bar\n\nbaz\n".
std::string joinWrappedLines(const std::string& text) {
    auto startsItem = [](const std::string& line) {
        std::size_t i = firstNonBlank(line);
        if (i == std::string::npos) return false;
        if ((line[i] == '*' || line[i] == '-' || line[i] == '+') && i + 1 < line.size() && line[i + 1] == ' ')
            return true;
        // One or more digits followed by a full stop start an item. No space is required after it,
        // so a line beginning with "3.14" also stays on its own.
        std::size_t d = i;
        while (d < line.size() && line[d] >= '0' && line[d] <= '9') ++d;
        return d > i && d < line.size() && line[d] == '.';
    };
    std::string out;
    std::string previous;  // the last line added, "" after a blank line
    std::size_t from = 0;
    // The comparison includes the end, so a text that ends in a line feed gets one last empty
    // line, which closes the open paragraph.
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = firstNonBlank(line);
        const bool blank = first == std::string::npos;
        const bool verbatim = isTableRow(line, first);
        // Closes an open paragraph first and leaves `previous` empty afterwards, so neither
        // neighbour is joined to the row.
        if (verbatim) {
            if (!previous.empty()) out += '\n';
            out += line + '\n';
            previous.clear();
        } else if (blank) {
            if (!previous.empty()) out += '\n';
            // A blank line adds its own line feed if it had one. The empty remainder after a final
            // line feed has none, so "a\n" stays "a\n".
            if (end < text.size()) out += '\n';
            previous.clear();
        } else if (previous.empty() || startsItem(line)) {
            if (!previous.empty()) out += '\n';
            out += line;
            previous = line;
        } else {
            const std::string rest = line.substr(first);
            // Two non-ASCII bytes at the joint mean no space: "日本" and "語" become "日本語", while
            // "foo" and "bar" become "foo bar". back() and front() are valid here, since an open
            // line means `out` has text and `rest` starts at a character that is not blank.
            const bool japaneseJoint =
                static_cast<unsigned char>(out.back()) >= 0x80 && static_cast<unsigned char>(rest.front()) >= 0x80;
            out += (japaneseJoint ? "" : " ") + rest;
            previous = line;
        }
        if (end == text.size()) break;
        from = end + 1;
    }
    if (!previous.empty()) out += '\n';
    return out;
}

// Leaves the line feed of each removed row, so the lines after a table keep their numbers.
std::string dropTableRows(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(from, end - from);
        const std::size_t first = firstNonBlank(line);
        const bool row = isTableRow(line, first);
        out += row ? (line.back() == '\n' ? "\n" : "") : line;
        from = end;
    }
    return out;
}

// Makes one request and runs the host once for it. The lines of the findings count from 0 within
// `text`, so a caller that sends a piece has to add the piece's first line itself.
bool checkText(const Settings& settings, const std::string& text, std::vector<Finding>& findings, std::string& error) {
    std::string body;
    if (!client::proofreadRequest(text, settings.preset, settings.optionsJson, body, error)) return false;
    const client::HostAnswer answer = client::askHost(settings.host, client::frameRequest(body));
    if (!answer.answered) {
        error = answer.error;
        return false;
    }
    return readFindings(answer.answer, findings, error);
}

bool checkFolder(const Settings& settings, const std::string& folder, FolderReport& report, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> files;
    // The error_code overloads report a failure through `ec` instead of throwing; the walk then
    // stops and the error is returned after the loop.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) {
        error = folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified, so sorting keeps the samples in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string text;
        if (!readFile(file.string(), text)) {
            error = file.string() + ": cannot read";
            return false;
        }
        ++report.files;
        // Tables go first: the empty lines they leave behind then separate the paragraphs around
        // them when lines are joined.
        if (settings.skipTables) text = dropTableRows(text);
        if (settings.joinWrapped) text = joinWrappedLines(text);
        // Counted after both changes, so the rates refer to the text that is really sent.
        report.characters += countCharacters(text);
        for (const client::TextPiece& piece : client::splitAtParagraphs(text, kPieceBytes)) {
            const int firstLine = static_cast<int>(piece.firstLine);
            std::vector<Finding> findings;
            if (!checkText(settings, piece.text, findings, error)) {
                error = file.string() + ": " + error;
                return false;
            }
            for (const Finding& f : findings) {
                ++report.perRule[f.rule];
                report.samples.push_back(file.string() + ":" + std::to_string(firstLine + f.line + 1) + ": " + f.rule +
                                         ": " + lineOf(piece.text, f.line) + " → " + joinCandidates(f.candidates) +
                                         " «" + identityOf("", piece.text, f).flagged + "»");
            }
        }
    }
    return true;
}

// Matches findings to cases by line, so `findings` must use a case's index in `cases` as its line,
// as checkCases arranges. A case with an expected rule counts as found when at least one finding
// on its line has that rule.
void scoreCases(const std::vector<Case>& cases, const std::vector<Finding>& findings, const std::string& label,
                CaseReport& report) {
    std::set<std::string> measured;
    for (const Case& c : cases) {
        if (!c.expected.empty()) measured.insert(c.expected);
    }
    std::map<int, std::vector<const Finding*>> byLine;
    for (const Finding& f : findings) {
        // Findings of rules that no case expects are ignored, so a table about one rule is not
        // charged with false alarms from others.
        if (measured.count(f.rule) != 0) byLine[f.line].push_back(&f);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& got = byLine[static_cast<int>(i)];
        std::string gotText;
        for (const Finding* f : got)
            gotText += (gotText.empty() ? "" : "; ") + f->rule + " → " + joinCandidates(f->candidates);
        const std::string where = label + ":" + std::to_string(c.line) + ": ";
        if (c.expected.empty()) {
            ++report.correctCases;
            if (!got.empty()) {
                ++report.flagged;
                // `flagged` counts texts while falseAlarms counts findings: two findings on one
                // correct text add 1 to the first and 2 in the second.
                for (const Finding* f : got) ++report.perRule[f->rule].falseAlarms;
                report.misses.push_back(where + "correct, flagged: " + c.text + " [" + gotText + "]");
            }
            continue;
        }
        ++report.errorCases;
        RuleScore& score = report.perRule[c.expected];
        ++score.cases;
        const Finding* hit = nullptr;
        // Keeps the first finding with the expected rule. Other measured rules on this line show
        // up in the message for a miss but are not counted as false alarms.
        for (const Finding* f : got) hit = f->rule == c.expected && hit == nullptr ? f : hit;
        if (hit == nullptr) {
            report.misses.push_back(where + "missed " + c.expected + ": " + c.text +
                                    (got.empty() ? "" : " [" + gotText + "]"));
            continue;
        }
        ++score.found;
        ++report.found;
        if (!c.candidate.empty()) {
            // Counted for found cases alone, so the candidate score is not lowered by errors that
            // were missed altogether.
            ++score.withCandidate;
            bool offered = false;
            for (const Finding* f : got) {
                if (f->rule != c.expected) continue;
                for (const std::string& candidate : f->candidates) {
                    // Containing the wanted text is enough, so a candidate that repeats more of
                    // the sentence also counts.
                    offered = offered || candidate.find(c.candidate) != std::string::npos;
                }
            }
            if (offered) {
                ++score.rightCandidate;
            } else {
                report.misses.push_back(where + "found without the candidate " + c.candidate + ": " + c.text + " [" +
                                        gotText + "]");
            }
        }
    }
}

bool checkCases(const Settings& settings, const std::string& path, CaseReport& report, std::string& error) {
    std::string tsv;
    if (!readFile(path, tsv)) {
        error = path + ": cannot read";
        return false;
    }
    std::vector<Case> cases;
    if (!parseCases(tsv, cases, error)) {
        error = path + ": " + error;
        return false;
    }
    // The cases go one per line, in pieces under the host's size limit; findings are moved to the case's index.
    std::string text;
    // A case text comes from a single table line and has no line feed of its own, so line i of
    // `text` is exactly case i.
    for (const Case& c : cases) text += c.text + "\n";
    std::vector<Finding> all;
    for (const client::TextPiece& piece : client::splitAtParagraphs(text, kPieceBytes)) {
        std::vector<Finding> findings;
        if (!checkText(settings, piece.text, findings, error)) {
            error = path + ": " + error;
            return false;
        }
        for (Finding& f : findings) {
            f.line += static_cast<int>(piece.firstLine);
            all.push_back(std::move(f));
        }
    }
    // Scored once after all pieces have succeeded, so a failed host run leaves `report` as it was.
    scoreCases(cases, all, path, report);
    return true;
}

std::string formatFolderReport(const std::string& folder, const FolderReport& report) {
    std::ostringstream out;
    out << "folder " << folder << ": " << report.files << " files, " << report.characters << " characters\n";
    std::size_t total = 0;
    for (const auto& [rule, count] : report.perRule) total += count;
    auto per10k = [&](std::size_t n) {
        char buffer[32];
        // 3 findings in 12,000 characters give 2.50. Without characters the rate is given as 0.00,
        // which avoids dividing by zero.
        std::snprintf(
            buffer, sizeof buffer, "%.2f",
            report.characters == 0 ? 0.0 : 10000.0 * static_cast<double>(n) / static_cast<double>(report.characters));
        return std::string(buffer);
    };
    out << "  rule\tfindings\tper 10,000 characters\n";
    for (const auto& [rule, count] : report.perRule)
        out << "  " << rule << "\t" << count << "\t" << per10k(count) << "\n";
    out << "  all\t" << total << "\t" << per10k(total) << "\n";
    return out.str();
}

// Recall is found cases over cases expecting that rule, so 8 of 10 prints as "8/10" and "80.0 %".
// The last line sums over all rules and sets the flagged texts against the number of correct ones.
std::string formatCaseReport(const std::string& path, const CaseReport& report) {
    std::ostringstream out;
    out << "cases " << path << ": " << report.errorCases << " with an error, " << report.correctCases << " correct\n";
    out << "  rule\tfound\trecall\tright candidate\tfalse alarms\n";
    for (const auto& [rule, s] : report.perRule) {
        out << "  " << rule << "\t" << s.found << "/" << s.cases << "\t" << percent(s.found, s.cases) << "\t"
            << s.rightCandidate << "/" << s.withCandidate << "\t" << s.falseAlarms << "\n";
    }
    out << "  recall " << report.found << "/" << report.errorCases << " (" << percent(report.found, report.errorCases)
        << "), false alarms " << report.flagged << "/" << report.correctCases << " ("
        << percent(report.flagged, report.correctCases) << ")\n";
    return out.str();
}

}  // namespace ferro::corpus
