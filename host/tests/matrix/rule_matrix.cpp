/*
 * Checks one rule of the host against tables of sentences and expected answers. Loading crosses
 * word forms with neighbouring text into cells, then lets overrides, extra cells, judgements and
 * known deviations act on them in that order. A run sends the sentences to the installed host in
 * batches, puts each candidate into its sentence, has the guard read the result and sends it to
 * the host again. Apart from the host, the tables' own standards are compared with what the
 * conjugator builds from their plain forms. The test entry points at the end join these steps and
 * report each cell that is wrong.
 */
#include "host/tests/matrix/rule_matrix.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/text/conjugator.h"
#include "engine/text/construction.h"
#include "host/tests/installed_host.h"
#include "platform/codec.h"
#include "tools/candidate-guard/guard.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/ferrolint-corpus/corpus.h"

namespace ferro::matrix {

namespace {

using nlohmann::json;

// The headers fix both the number of cells in a row and their order. loadMatrix reads the cells by
// index, so a column that is moved or put in here needs its indexes changed there too.
constexpr const char* kFormsHeader = "row\tform\tprefix\tsurface\tstandard\toptions\tnote";
constexpr const char* kNeighboursHeader = "neighbour\tsuffix\tforms";
constexpr const char* kOverridesHeader = "row\tform\tneighbour\texpected\treason";
constexpr const char* kExtraHeader = "row\tform\tneighbour\toptions\tsentence\texpected\treason";
constexpr const char* kJudgedHeader = "row\tform\tneighbour\texpected\treason";
// A judgement of the cell with these options only, where cells of one row, form and neighbour differ by options.
constexpr const char* kJudgedOptionsHeader = "row\tform\tneighbour\toptions\texpected\treason";
constexpr const char* kLeftHeader = "row\tform\tneighbour\tgot\treason";

// Requests stay well below the host's limits (204800 bytes in, 1 MiB out).
constexpr std::size_t kLinesPerRequest = 200;
constexpr std::size_t kBytesPerRequest = 60000;

using Key = std::tuple<std::string, std::string, std::string>;

// Each row keeps its line number in the file, so that errors and the sources of cells can point
// back to it.
struct Rows {
    std::vector<std::pair<int, std::vector<std::string>>> lines;
};

// The rows of `file` in `folder` with `columns` cells each (missing trailing cells empty); a missing optional
// file gives no rows.
bool readRows(const std::string& folder, const std::string& file, const char* header, bool optional, Rows& rows,
              std::string& error) {
    const std::string path = folder + "/" + file;
    if (optional && !std::filesystem::exists(path)) return true;
    std::string text;
    if (!corpus::readFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<std::pair<int, std::string>> raw;
    if (!corpus::tsvRows(text, header, raw, error)) {
        error = path + ": " + error;
        return false;
    }
    const std::size_t columns = corpus::splitTabs(header).size();
    for (auto& [line, content] : raw) {
        std::vector<std::string> cells = corpus::splitTabs(content);
        // Too many cells are an error, too few are filled up below with empty ones. An overrides
        // row of four cells therefore passes with an empty reason, and code after this may index
        // each column of the header without a check.
        if (cells.size() > columns) {
            error = path + ":" + std::to_string(line) + ": more than " + std::to_string(columns) + " cells";
            return false;
        }
        cells.resize(columns);
        rows.lines.emplace_back(line, std::move(cells));
    }
    return true;
}

// Commas and blanks separate alike and runs of them give no empty items: "1=2, 3=4" gives "1=2"
// and "3=4".
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text) {
        if (c == ',' || c == ' ') {
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) out.push_back(item);
    return out;
}

// The parts of a standard or an answer written "A | B", in order: a standard's alternatives, each giving one
// candidate, or an answer's sentences.
std::vector<std::string> alternatives(const std::string& standard) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // Moves on by three bytes, the length of " | ". The rest after the last separator is added
    // even when it is empty, so the result has at least one part and callers may take front()
    // without a check.
    for (std::size_t at; (at = standard.find(" | ", from)) != std::string::npos; from = at + 3) {
        out.push_back(standard.substr(from, at - from));
    }
    out.push_back(standard.substr(from));
    return out;
}

// A neighbour's forms list: items between commas, each a name or pattern (which may hold blanks: であろう/long verb)
// or names between blanks (plain past te).
std::vector<std::string> formsList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const std::size_t first = item.find_first_not_of(' ');
        const std::size_t last = item.find_last_not_of(' ');
        // An item of blanks alone is dropped, so a comma at the end of the list does no harm.
        if (first != std::string::npos) out.push_back(item.substr(first, last - first + 1));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

bool hasBreak(const std::string& text) { return text.find_first_of("\t\r\n") != std::string::npos; }

// Whether a pattern of a neighbour's forms list matches a name: the name itself, or a pattern in which * stands for
// any run of characters and ? for one byte (start/*元年/*).
bool matches(const std::string& pattern, const std::string& name) {
    // Greedy matching that goes back to the last star only. star is its place in the pattern and
    // resume the place in the name up to which it has swallowed text. "*e" on "tee": the star
    // first takes nothing, then "t", matches the first "e" with a byte left over, goes back to
    // take "te" and matches the second "e". As ? stands for a byte, one kana of a UTF-8 name needs
    // three.
    std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Whether one item of a neighbour's forms list names a form: the item as a pattern of the form's whole name (a
// name may hold blanks: であろう/long verb) or of its slot (the name before a ".": past for past.書いてた), or
// items between blanks (plain past te), each the same.
bool namesForm(const std::string& item, const FormLine& form) {
    // Without a "." find gives npos and the slot is the whole name.
    const std::string slot = form.form.substr(0, form.form.find('.'));
    const auto names = [&](const std::string& pattern) {
        return matches(pattern, form.form) || matches(pattern, slot);
    };
    // The whole item is tried before it is cut at blanks; otherwise であろう/long verb would be read
    // as two names, neither of which is meant.
    if (names(item)) return true;
    const std::vector<std::string> words = splitList(item);
    return words.size() > 1 && std::any_of(words.begin(), words.end(), names);
}

// A form's text (prefix and word) before its neighbour's suffix, or in its place where the suffix holds "{}"
// (「{}」と言った).
std::string place(const std::string& text, const std::string& suffix) {
    // Only the first "{}" is filled. With 書いた the suffix 「{}」と言った gives 「書いた」と言った, and the suffix
    // 。 gives 書いた。
    const std::size_t hole = suffix.find("{}");
    return hole == std::string::npos ? text + suffix : suffix.substr(0, hole) + text + suffix.substr(hole + 2);
}

// Whether a part of an answer or a standard is a finding without candidate: «text».
std::optional<std::string> bareText(const std::string& part) {
    const std::string open = "«", close = "»";
    // The length is compared first, so that the opening and the closing mark cannot share bytes.
    // "«»" gives an empty string, which is not the same as no value: callers must test for the
    // value before they look at the text.
    if (part.size() < open.size() + close.size() || !part.starts_with(open) || !part.ends_with(close)) {
        return std::nullopt;
    }
    return part.substr(open.size(), part.size() - open.size() - close.size());
}

// Writes the form that alternatives() takes apart again, with "-" for no finding at all. Expected
// and actual answers both go through here, so they can be compared as strings.
std::string joinAnswer(const std::vector<std::string>& parts) {
    if (parts.empty()) return "-";
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " | ") + p;
    return out;
}

// A cell's expected answer from its form's standard: "-" none; otherwise each alternative (" | " between) put
// after the prefix and placed with the suffix, where an alternative "«»" stands for a finding without candidate on
// the surface and "«text»" for one on text.
std::string expandStandard(const FormLine& form, const std::string& suffix) {
    if (form.standard == "-") return "-";
    std::vector<std::string> parts;
    // With the prefix 本を, the standard "読んだ | 読みました" and the suffix 。 the answer is "本を読んだ。 |
    // 本を読みました。": each alternative becomes a whole sentence, as runMatrix builds one for each
    // candidate.
    for (const std::string& item : alternatives(form.standard)) {
        const std::optional<std::string> bare = bareText(item);
        if (!bare) {
            parts.push_back(place(form.prefix + item, suffix));
        } else {
            // A finding without candidate is named by the flagged words alone, so it takes neither
            // prefix nor suffix.
            parts.push_back(bare->empty() ? "«" + form.surface + "»" : item);
        }
    }
    return joinAnswer(parts);
}

// One place the rule flags in a line, with the texts offered in its stead. An empty list of
// candidates is a valid finding and is written «text» in the answer.
struct Finding {
    std::size_t start = 0, end = 0;  // UTF-16 units of the line, end exclusive
    std::vector<std::string> candidates;
};

// The findings of the rule on each line of one request (lines in order); false with a reason when the host gave
// no proper answer.
bool askLines(const testing::InstalledHost& host, const std::vector<std::string>& lines, const std::string& options,
              const std::string& rule, std::vector<std::vector<Finding>>& out, std::string& error) {
    // Each cell a paragraph of its own: a blank line between two cells, so that a cell without a full stop at its
    // end (or ending in 」) is not joined to the next as a line broken by the layout.
    std::string text;
    // The lines must not be empty or hold line breaks: the line numbers below are worked out from
    // two line feeds between neighbours. loadMatrix refuses cells with such sentences.
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n\n") + line;
    std::string optionJson;
    if (!requestOptions(options, optionJson, error)) return false;
    json request = json::parse(optionJson);
    request["text"] = text;
    const json answer = host.ask(request);
    if (!answer.is_object() || answer.value("statusCode", 0) != 200 || !answer.contains("findings")) {
        error = "the host answered " + answer.dump().substr(0, 300);
        return false;
    }
    out.assign(lines.size(), {});
    for (const json& f : answer["findings"]) {
        // Findings of other rules on the same sentence are passed over and make no cell wrong.
        if (f.value("reason", "") != rule) continue;
        const long physical = f.value("startLine", -1L);
        const long line = physical / 2;
        if (physical < 0 || physical % 2 != 0 || static_cast<std::size_t>(line) >= lines.size() ||
            f.value("endLine", -1L) != physical) {
            error = "a finding across lines or outside the text: " + f.dump();
            return false;
        }
        Finding finding;
        finding.start = f["startPos"].get<std::size_t>();
        finding.end = f["endPos"].get<std::size_t>() + 1;  // the end position is inclusive
        // The positions count UTF-16 units while the lines are UTF-8, so the length is taken after
        // conversion. 本を is six bytes but two units. runMatrix later cuts the line at these
        // positions and relies on this check.
        if (finding.start >= finding.end || finding.end > platform::fromUtf8(lines[line]).size()) {
            error = "a finding outside its line: " + f.dump() + " in " + lines[line];
            return false;
        }
        for (const json& c : f["candidates"]) finding.candidates.push_back(c.get<std::string>());
        out[line].push_back(std::move(finding));
    }
    return true;
}

// Sends `lines` (each with its options) in batches of one option set on `workers` processes at a time; the
// findings of each line, or an error for the lines of a batch that failed.
void askAll(const testing::InstalledHost& host, const std::vector<std::string>& lines,
            const std::vector<std::string>& options, const std::string& rule, unsigned workers,
            std::vector<std::vector<Finding>>& findings, std::vector<std::string>& errors) {
    // Both results get their full size before a thread starts. Each thread then writes only to the
    // elements of its own batch, which is why no lock is needed.
    findings.assign(lines.size(), {});
    errors.assign(lines.size(), "");
    // A request carries one set of options, so lines can share a request only when their option
    // strings are equal. Indexes are kept rather than lines, to put the findings back in the
    // caller's order.
    std::map<std::string, std::vector<std::size_t>> byOptions;
    for (std::size_t i = 0; i < lines.size(); ++i) byOptions[options[i]].push_back(i);
    std::vector<std::pair<std::string, std::vector<std::size_t>>> batches;
    for (const auto& [opts, members] : byOptions) {
        std::vector<std::size_t> batch;
        std::size_t bytes = 0;
        for (std::size_t i : members) {
            // The batch is closed before the line that would take it over a limit. A line that is
            // over the byte limit by itself still goes out, alone in its batch, because an empty
            // batch is never closed.
            if (!batch.empty() && (batch.size() >= kLinesPerRequest || bytes + lines[i].size() > kBytesPerRequest)) {
                batches.emplace_back(opts, std::move(batch));
                // The vector has just been moved from; clear() brings it back to a known empty
                // state before it is filled again.
                batch.clear();
                bytes = 0;
            }
            batch.push_back(i);
            bytes += lines[i].size() + 1;
        }
        if (!batch.empty()) batches.emplace_back(opts, std::move(batch));
    }
    // Hands out the batch numbers. Each increment gives a different number, so no batch is sent
    // twice, and a thread ends when its number is past the last batch.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t b; (b = next++) < batches.size();) {
            const auto& [opts, members] = batches[b];
            std::vector<std::string> batchLines;
            for (std::size_t i : members) batchLines.push_back(lines[i]);
            std::vector<std::vector<Finding>> got;
            std::string error;
            if (!askLines(host, batchLines, opts, rule, got, error)) {
                // One failed request marks all lines of its batch with the same error; the other
                // batches go on.
                for (std::size_t i : members) errors[i] = error;
                continue;
            }
            for (std::size_t k = 0; k < members.size(); ++k) findings[members[k]] = std::move(got[k]);
        }
    };
    std::vector<std::thread> threads;
    // The calling thread is a worker too: 2 workers start one thread, and 0 or 1 start none.
    for (unsigned w = 1; w < std::max(1u, workers); ++w) threads.emplace_back(work);
    work();
    // The threads use the local variables above by reference, so they must end before the function
    // returns.
    for (std::thread& t : threads) t.join();
}

}  // namespace

// Turns "15=1,16=0" into {"options":[{"id":15,"value":1},{"id":16,"value":0}]} and "preset=2" into
// {"presetID":2}. An empty string gives an empty options list.
bool requestOptions(const std::string& options, std::string& out, std::string& error) {
    json request = json::object();
    json list = json::array();
    for (const std::string& item : splitList(options)) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size()) {
            error = "options \"" + options + "\": expected id=value,...";
            return false;
        }
        const std::string name = item.substr(0, eq);
        long value = 0;
        try {
            std::size_t used = 0;
            value = std::stol(item.substr(eq + 1), &used);
            // std::stol stops at the first character that is no digit, so "1x" would pass as 1.
            // Comparing the count of characters used refuses it, and the exception leads to the
            // same message as text without a number or a number out of range.
            if (used != item.size() - eq - 1) throw std::invalid_argument(item);
            if (name == "preset") {
                request["presetID"] = value;
                continue;
            }
            std::size_t idUsed = 0;
            const long id = std::stol(name, &idUsed);
            if (idUsed != name.size()) throw std::invalid_argument(item);
            list.push_back({{"id", id}, {"value", value}});
        } catch (const std::exception&) {
            error = "options \"" + options + "\": expected id=value,... (or preset=N)";
            return false;
        }
    }
    // A preset replaces the single options: when one is named, the id=value items beside it are
    // checked but not sent.
    if (!request.contains("presetID")) request["options"] = list;
    out = request.dump();
    return true;
}

// The order of the steps decides which table has the last word. Overrides see only generated
// cells, because the extra ones come after them; judgements see both and replace what overrides
// set; left rows come last and replace the reason, not the expected answer. On false the matrix
// may be partly filled and must not be used.
bool loadMatrix(const std::string& folder, Matrix& matrix, std::string& error) {
    matrix = Matrix{};
    matrix.table = std::filesystem::path(folder).filename().string();
    Rows forms, neighbours, overrides, extra, judged, left;
    if (!readRows(folder, "forms.tsv", kFormsHeader, false, forms, error) ||
        !readRows(folder, "neighbours.tsv", kNeighboursHeader, false, neighbours, error) ||
        !readRows(folder, "overrides.tsv", kOverridesHeader, true, overrides, error) ||
        !readRows(folder, "extra.tsv", kExtraHeader, true, extra, error) ||
        !readRows(folder, "left.tsv", kLeftHeader, true, left, error)) {
        return false;
    }
    // judged.tsv with or without the options column; without it a judgement holds for every option set.
    if (!readRows(folder, "judged.tsv", kJudgedOptionsHeader, true, judged, error)) {
        // The attempt with the other header may have failed after some rows were read, so the rows
        // are thrown away before the file is read again.
        judged = Rows{};
        std::string plainError;
        if (!readRows(folder, "judged.tsv", kJudgedHeader, true, judged, plainError)) {
            error = plainError;
            return false;
        }
        // Puts "*" in the place of the missing options column. From here on both kinds of file
        // have the same six cells, with the expected answer at 4 and the reason at 5.
        for (auto& [line, j] : judged.lines) j.insert(j.begin() + 3, "*");
    }
    // A judged.tsv without the options column leaves the message of the first attempt behind
    // although the second one succeeded.
    error.clear();
    for (const auto& [line, c] : forms.lines) {
        // "-" in the options column means none. Such a cell is later run with the default options
        // given to runMatrix.
        matrix.forms.push_back(FormLine{c[0], c[1], c[2], c[3], c[4], c[5] == "-" ? "" : c[5], c[6], line});
    }
    for (const FormLine& f : matrix.forms) {
        for (const auto& [nline, n] : neighbours.lines) {
            const std::vector<std::string> allowed = formsList(n[2]);
            // Not each pair makes a cell: a neighbour joins only the forms its list names, and one
            // whose list is empty joins none.
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const std::string& item) { return namesForm(item, f); })) {
                continue;
            }
            Cell cell;
            cell.row = f.row;
            cell.form = f.form;
            cell.neighbour = n[0];
            cell.options = f.options;
            // The sentence and the expected answer take the same prefix and suffix, so they differ
            // only where the surface and the standard do.
            cell.sentence = place(f.prefix + f.surface, n[1]);
            cell.expected = expandStandard(f, n[1]);
            cell.reason = f.standard == "-" && f.note.empty() ? "no finding" : f.note;
            cell.source = "forms.tsv:" + std::to_string(f.line) + " × neighbours.tsv:" + std::to_string(nline);
            matrix.cells.push_back(std::move(cell));
        }
    }
    // Holds indexes, not pointers, because the extra cells below make the vector grow and may move
    // its elements. A key can stand for several cells, when forms of the same row and name differ
    // in their options.
    std::map<Key, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < matrix.cells.size(); ++i) {
        const Cell& c = matrix.cells[i];
        byKey[{c.row, c.form, c.neighbour}].push_back(i);
    }
    // An override names one generated cell.
    for (const auto& [line, o] : overrides.lines) {
        const auto it = byKey.find({o[0], o[1], o[2]});
        // A row that names no cell is an error, so that an override left behind by a renamed form
        // or neighbour is noticed. The judgements and the left rows are held to the same.
        if (it == byKey.end()) {
            error = folder + "/overrides.tsv:" + std::to_string(line) + ": no cell " + o[0] + " / " + o[1] + " / " + o[2];
            return false;
        }
        for (std::size_t i : it->second) {
            matrix.cells[i].expected = o[3];
            matrix.cells[i].reason = o[4];
            matrix.cells[i].source += ", overrides.tsv:" + std::to_string(line);
        }
    }
    for (const auto& [line, e] : extra.lines) {
        Cell cell;
        cell.row = e[0];
        cell.form = e[1];
        cell.neighbour = e[2];
        cell.options = e[3] == "-" ? "" : e[3];
        cell.sentence = e[4];
        cell.expected = e[5];
        cell.reason = e[6];
        cell.source = "extra.tsv:" + std::to_string(line);
        // The size before the cell is added is the index it will have, so this must come before
        // push_back, and before the cell is moved from.
        byKey[{cell.row, cell.form, cell.neighbour}].push_back(matrix.cells.size());
        matrix.cells.push_back(std::move(cell));
    }
    for (const auto& [line, j] : judged.lines) {
        const auto it = byKey.find({j[0], j[1], j[2]});
        const std::string options = j[3] == "-" ? "" : j[3];
        // "*" takes in each cell of the key; "-" has become an empty string and takes in just the
        // cells without options of their own.
        const auto named = [&, &j = j](std::size_t i) { return j[3] == "*" || matrix.cells[i].options == options; };
        // The key alone is not enough: a judgement for options that no cell of the key has is
        // refused as well.
        if (it == byKey.end() || std::none_of(it->second.begin(), it->second.end(), named)) {
            error = folder + "/judged.tsv:" + std::to_string(line) + ": no cell " + j[0] + " / " + j[1] + " / " + j[2];
            return false;
        }
        if (j[5].empty()) {
            error = folder + "/judged.tsv:" + std::to_string(line) + ": a judgement needs its reason";
            return false;
        }
        for (std::size_t i : it->second) {
            // The cells of the key with other options keep what they had.
            if (!named(i)) continue;
            matrix.cells[i].expected = j[4];
            matrix.cells[i].reason = j[5];
            matrix.cells[i].judged = true;
        }
    }
    for (const auto& [line, l] : left.lines) {
        const auto it = byKey.find({l[0], l[1], l[2]});
        if (it == byKey.end() || l[4].empty()) {
            error = folder + "/left.tsv:" + std::to_string(line) + ": no cell " + l[0] + " / " + l[1] + " / " + l[2] +
                    " or no reason";
            return false;
        }
        for (std::size_t i : it->second) {
            // Records the wrong answer that is known and accepted for now. The expected answer
            // stays, so the cell counts as right once the host gives it, and as wrong when it
            // gives a third one.
            matrix.cells[i].left = true;
            matrix.cells[i].leftAnswer = l[3];
            matrix.cells[i].reason = l[4];
        }
    }
    // Checked at the end because overrides, extra rows and judgements can each bring in an empty
    // answer. A line break in a sentence would shift the line numbers by which askLines finds the
    // cell of a finding.
    for (const Cell& c : matrix.cells) {
        if (hasBreak(c.sentence) || c.sentence.empty() || c.expected.empty()) {
            error = c.source + ": a cell needs a sentence of one line and an expected answer";
            return false;
        }
    }
    return true;
}

// Decides whether an answer is good enough when it is not the expected one letter for letter. "-"
// fits only itself: a finding where none is expected, or none where one is, fails in either mode.
bool answerFits(const std::string& got, const std::string& expected, Answers answers) {
    if (got == expected) return true;
    if (got == "-" || expected == "-") return false;
    const std::vector<std::string> e = alternatives(expected), g = alternatives(got);
    // In this mode the order does not count and expected sentences may be missing: for "A | B" the
    // answer "B" fits, "B | C" does not. A finding without candidate is accepted whatever its
    // text.
    if (answers == Answers::Listed) {
        return std::all_of(g.begin(), g.end(), [&](const std::string& part) {
            return bareText(part) || std::find(e.begin(), e.end(), part) != e.end();
        });
    }
    // In the other mode the parts are compared one by one, so their number and order must agree.
    if (e.size() != g.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i] == g[i]) continue;
        const std::optional<std::string> want = bareText(e[i]), have = bareText(g[i]);
        // A finding without candidate may cover more than the expected words but not less: «見れる»
        // is met by «を見れる», not by «見れ». Where the expected text is empty, only an equal part
        // passes.
        if (!want || !have || want->empty() || have->find(*want) == std::string::npos) return false;
    }
    return true;
}

// Asks twice. The first pass gives each cell's answer; the second sends each sentence with a
// candidate put in, to see whether the rule is content with its own proposal. The results come in
// the order of the cells and point into the matrix, which must therefore outlive them and not
// change.
std::vector<CellResult> runMatrix(const testing::InstalledHost& host, tools::EngineChain& chain, const Matrix& matrix,
                                  const std::string& rule, const std::string& defaultOptions, unsigned workers,
                                  Answers answers) {
    const std::size_t n = matrix.cells.size();
    std::vector<std::string> lines, options;
    for (const Cell& c : matrix.cells) {
        lines.push_back(c.sentence);
        options.push_back(c.options.empty() ? defaultOptions : c.options);
    }
    std::vector<std::vector<Finding>> findings;
    std::vector<std::string> errors;
    askAll(host, lines, options, rule, workers, findings, errors);

    std::vector<CellResult> results(n);
    // The mended sentences, to be read by the guard and checked again.
    struct Mended {
        std::size_t cell;
        std::u16string text;
        std::size_t start, end;  // the candidate's place in it
    };
    std::vector<Mended> mended;
    for (std::size_t i = 0; i < n; ++i) {
        CellResult& r = results[i];
        r.cell = &matrix.cells[i];
        // Without an answer there is nothing to mend; the fault alone keeps the cell from being
        // right.
        if (!errors[i].empty()) {
            r.got = "(no answer)";
            r.faults.push_back(errors[i]);
            continue;
        }
        // The positions of the findings count UTF-16 units, so the line is cut in that form and
        // not as UTF-8.
        const std::u16string line = platform::fromUtf8(lines[i]);
        std::vector<std::string> got;
        for (const Finding& f : findings[i]) {
            if (f.candidates.empty()) got.push_back("«" + platform::toUtf8(line.substr(f.start, f.end - f.start)) + "»");
            for (const std::string& candidate : f.candidates) {
                const std::u16string word = platform::fromUtf8(candidate);
                // Each candidate is put into the line as it was, with other findings left
                // unmended, so two findings with one candidate each give two sentences. In 本を見れる。
                // the finding 2 to 5 with the candidate 見られる gives 本を見られる。 and the place 2 to 6.
                const std::u16string text = line.substr(0, f.start) + word + line.substr(f.end);
                got.push_back(platform::toUtf8(text));
                mended.push_back({i, text, f.start, f.start + word.size()});
            }
        }
        r.got = joinAnswer(got);
    }
    for (const Mended& m : mended) {
        // Each string the guard returns becomes a fault of the cell, so a cell can have the
        // expected answer and still not be right.
        for (const std::string& fault : guard::judgeMending(chain, platform::fromUtf8(lines[m.cell]), m.text)) {
            results[m.cell].faults.push_back(platform::toUtf8(m.text) + ": " + fault);
        }
    }
    // Checked again: the rule must not flag the mended place.
    std::vector<std::string> againLines, againOptions;
    for (const Mended& m : mended) {
        againLines.push_back(platform::toUtf8(m.text));
        // The options of the first pass are used again; with others the rule might be silent for
        // that reason alone.
        againOptions.push_back(options[m.cell]);
    }
    std::vector<std::vector<Finding>> again;
    // errors is filled anew here and from now on counts by mended sentence, not by cell. The
    // errors of the first pass have already been taken into the results.
    askAll(host, againLines, againOptions, rule, workers, again, errors);
    for (std::size_t k = 0; k < mended.size(); ++k) {
        const Mended& m = mended[k];
        if (!errors[k].empty()) {
            results[m.cell].faults.push_back(errors[k]);
            continue;
        }
        for (const Finding& f : again[k]) {
            // Two half-open ranges overlap when each starts before the other ends. An empty
            // candidate leaves a place of no length, which is widened to one unit: after a
            // deletion at 3, a finding that covers unit 3 counts. Findings elsewhere in the
            // sentence are no fault of this candidate.
            if (f.start < std::max(m.end, m.start + 1) && m.start < f.end) {
                results[m.cell].faults.push_back(platform::toUtf8(m.text) + ": flagged again at «" +
                                                 platform::toUtf8(m.text.substr(f.start, f.end - f.start)) + "»");
            }
        }
    }
    // Comes last, since both the guard and the second pass can still add faults.
    for (CellResult& r : results) r.right = r.faults.empty() && answerFits(r.got, r.cell->expected, answers);
    return results;
}

// Right, left and wrong add up to the number of cells, while the judged ones are counted across
// all three. A cell marked as left that is right by now counts as right.
MatrixSummary summarise(const std::vector<CellResult>& results) {
    MatrixSummary s;
    for (const CellResult& r : results) {
        ++s.cells;
        if (r.cell->judged) ++s.judged;
        if (r.right) {
            ++s.right;
        } else if (r.cell->left && r.got == r.cell->leftAnswer) {
            ++s.left;
        } else {
            ++s.wrong;
        }
    }
    return s;
}

// Shows the answer, the faults and the rows a cell was made from together, so that a failure can
// be traced to its table without running the matrix again.
std::string describe(const CellResult& r) {
    const Cell& c = *r.cell;
    std::string out = c.row + " / " + c.form + " / " + c.neighbour + " (" + c.source + (c.judged ? ", judged" : "") +
                      ")\n    sentence: " + c.sentence + "\n    expected: " + c.expected + "\n    got:      " + r.got;
    if (c.left) out += "\n    left as:  " + c.leftAnswer;
    for (const std::string& f : r.faults) out += "\n    fault:    " + f;
    if (!c.reason.empty()) out += "\n    reason:   " + c.reason;
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Paradigms through the conjugator.

namespace {

// One form of the paradigm: the mask to ask the conjugator for and the text that follows. Two
// slots may share a mask and differ in that text, as past and tara do. Where both adjective texts
// are null, as for the imperative, an adjective gives no form at all.
struct Slot {
    const char* name;
    std::uint32_t mask;         // the form the conjugating word takes
    const char16_t* verb;       // what follows a verb's form
    const char16_t* adjective;  // what follows an adjective's form (null: its plain form and this text)
    const char16_t* afterPlainAdjective;
};

// Masks as the morpheme replacer names what follows (engine/text/morpheme_replacer.h).
const Slot kSlots[] = {
    {"past", 0x08000000, u"た", u"た", nullptr},
    {"te", 0x04000000, u"て", u"て", nullptr},
    {"negative", 0x00200000, u"ない", u"ない", nullptr},
    {"negative-past", 0x00200000, u"なかった", u"なかった", nullptr},
    {"polite", 0x80000000, u"ます", nullptr, u"です"},
    {"polite-past", 0x80000000, u"ました", u"たです", nullptr},
    {"polite-negative", 0x80000000, u"ません", nullptr, nullptr},
    {"conditional", 0x00000008, u"ば", u"ば", nullptr},
    {"volitional", 0x01000000, u"う", u"う", nullptr},
    {"imperative", 0x00000004, u"", nullptr, nullptr},
    {"tara", 0x08000000, u"たら", u"たら", nullptr},
};

// Cuts off what follows the first "." and splits the rest into words in lower case:
// "Negative-Past.書いてた" gives "negative" and "past". Only A to Z are changed, so the bytes of
// Japanese characters stay whole.
std::vector<std::string> nameParts(const std::string& form) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : form.substr(0, form.find('.'))) {
        if (c == '-' || c == '_' || c == ' ') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

// Finds the slot that a form's name begins with and leaves the other words in rest: "past-long
// verb" gives the slot "past" and the rest "long-verb". For a name that begins with no slot the
// result is empty and rest is not touched.
std::string paradigmSlot(const std::string& form, std::string* rest) {
    const std::vector<std::string> parts = nameParts(form);
    static const std::vector<std::pair<std::vector<std::string>, std::string>> kNames = {
        {{"negative", "past"}, "negative-past"},
        {{"neg", "past"}, "negative-past"},
        {{"negpast"}, "negative-past"},
        {{"polite", "past"}, "polite-past"},
        {{"politepast"}, "polite-past"},
        {{"polite", "negative"}, "polite-negative"},
        {{"politeneg"}, "polite-negative"},
        {{"plain"}, "plain"},
        {{"past"}, "past"},
        {{"te", "form"}, "te"},
        {{"teform"}, "te"},
        {{"te"}, "te"},
        {{"negative"}, "negative"},
        {{"neg"}, "negative"},
        {{"polite"}, "polite"},
        {{"conditional"}, "conditional"},
        {{"cond"}, "conditional"},
        {{"volitional"}, "volitional"},
        {{"vol"}, "volitional"},
        {{"imperative"}, "imperative"},
        {{"imp"}, "imperative"},
        {{"tara"}, "tara"},
    };
    // The first entry that fits wins, so the longer names must stand before the shorter ones they
    // begin with. Were "negative" first, "negative-past" would give the slot "negative" and the
    // rest "past".
    for (const auto& [words, slot] : kNames) {
        // The length is compared first because std::equal reads as many parts as the entry has
        // words.
        if (parts.size() < words.size() || !std::equal(words.begin(), words.end(), parts.begin())) continue;
        if (rest != nullptr) {
            rest->clear();
            for (std::size_t i = words.size(); i < parts.size(); ++i) *rest += (rest->empty() ? "" : "-") + parts[i];
        }
        return slot;
    }
    return "";
}

// Puts the last word of the text into the slot's form and gives the whole text with each form
// found. The result is empty for a slot that is not in the table, "plain" among them, and for a
// text whose last word cannot be conjugated this way.
std::vector<std::u16string> conjugate(tools::EngineChain& chain, const std::u16string& text, const std::string& slot) {
    const Slot* wanted = nullptr;
    for (const Slot& s : kSlots) {
        if (slot == s.name) wanted = &s;
    }
    std::vector<std::u16string> out;
    if (wanted == nullptr) return out;
    std::size_t base = 0;  // the offset of the sentence in the text
    // The full stop closes the sentence for the analysis. It is not part of text, so the offsets
    // below stop before it.
    chain.analyse(text + u"。", [&](const zmprf::ConstructionImpl& sentence) {
        if (!sentence.morphemes() || base >= text.size()) return;
        // The morphemes up to the full stop, with their offsets.
        std::vector<const zmprf::Morpheme*> morphs;
        std::vector<std::size_t> offsets;
        std::size_t at = base;
        for (const auto& m : sentence.morphemes()->items()) {
            if (at >= text.size()) break;
            morphs.push_back(m.get());
            offsets.push_back(at);
            at += m->text().size();
        }
        // The next sentence starts where this one's morphemes end. This has to be set before the
        // returns below, or the offsets of later sentences would be wrong.
        base = at;
        // Only the sentence whose morphemes end exactly with the text goes on. An earlier one ends
        // before that point, and a morpheme that has taken in the added full stop ends after it.
        if (morphs.empty() || at != text.size()) return;
        const zmprf::Morpheme& last = *morphs.back();
        const zmprf::Morpheme* before = morphs.size() > 1 ? morphs[morphs.size() - 2] : nullptr;
        const bool adjective = last.testClass(zmprf::kClassConjugationType, 0x2000);
        if (last.testClass(zmprf::kClassConjugationType, 0x1000)) return;  // the copula: no paradigm of this kind
        if (adjective && wanted->adjective == nullptr) {
            // Here the adjective keeps its plain form: 高い gives 高いです for the polite slot. Slots
            // without such a text give nothing.
            if (wanted->afterPlainAdjective != nullptr) out.push_back(text + wanted->afterPlainAdjective);
            return;
        }
        zmprf::Conjugator conjugator;
        const zmprf::Morpheme* start = conjugator.analyze(before, last, wanted->mask);
        if (start == nullptr) return;
        // The form replaces the text from the morpheme that analyze returned, which may be the one
        // before the last. What stands before that morpheme is kept from the text.
        const std::size_t index = start == before ? morphs.size() - 2 : morphs.size() - 1;
        conjugator.setSuffix(adjective ? wanted->adjective : wanted->verb);
        // Every form the conjugator gives (the imperative of a one-step verb: 見ろ and 見よ).
        for (std::int32_t n = 0; n < std::max(1, conjugator.stemCount()); ++n) {
            std::u16string form;
            if (conjugator.formAt(n, form)) out.push_back(text.substr(0, offsets[index]) + form);
        }
        // The te-form of the negative ない is also ないで.
        if (slot == "te" && adjective && last.text() == u"い" && before != nullptr && before->text() == u"な") {
            out.push_back(text + u"で");
        }
        // The same addition for an analysis that keeps ない as one morpheme instead of な and い.
        if (slot == "te" && adjective && last.text() == u"ない") out.push_back(text + u"で");
    });
    return out;
}

// Compares the tables with the grammar, without the host: each conjugated standard should be among
// the forms the conjugator builds from the plain standard of the same word. checked counts the
// forms that could be compared; those passed over are no faults.
std::vector<std::string> paradigmFaults(tools::EngineChain& chain, const Matrix& matrix, std::size_t& checked) {
    checked = 0;
    std::vector<std::string> faults;
    // A standard whose first alternative is written out, not "-" nor a finding without candidate.
    const auto written = [](const FormLine& f) {
        return f.standard != "-" && !bareText(alternatives(f.standard).front());
    };
    for (const FormLine& f : matrix.forms) {
        std::string rest;
        const std::string slot = paradigmSlot(f.form, &rest);
        // The plain form is what the others are built from, so it is not checked itself.
        if (slot.empty() || slot == "plain" || !written(f)) continue;
        // The plain form of the same word: in the same row and spelling, the one whose surface shares the longest
        // beginning with this form's (書いてる for 書いてた), the first of equals.
        const FormLine* plain = nullptr;
        std::size_t shared = 0;
        const std::u16string surface = platform::fromUtf8(f.surface);
        for (const FormLine& p : matrix.forms) {
            std::string pRest;
            // An equal rest keeps different spellings or words within a row apart: "past-long"
            // looks only at "plain-long".
            if (p.row != f.row || !written(p) || paradigmSlot(p.form, &pRest) != "plain" || pRest != rest) continue;
            const std::u16string other = platform::fromUtf8(p.surface);
            std::size_t n = 0;
            while (n < other.size() && n < surface.size() && other[n] == surface[n]) ++n;
            // 書いてた shares three units with 書いてる and one with 書く, so 書いてる is taken. A plain form
            // that shares no beginning is never taken, and without one the form is passed over.
            if (n > shared) {
                shared = n;
                plain = &p;
            }
        }
        if (plain == nullptr) continue;
        // Of several alternatives only the first is compared, on both sides.
        const std::u16string source = platform::fromUtf8(f.prefix + alternatives(plain->standard).front());
        const std::vector<std::u16string> forms = conjugate(chain, source, slot);
        if (forms.empty()) continue;  // the row's standard ends in no conjugating word
        ++checked;
        const std::u16string own = platform::fromUtf8(f.prefix + alternatives(f.standard).front());
        // One match is enough, as a slot can have more than one correct form.
        if (std::find(forms.begin(), forms.end(), own) != forms.end()) continue;
        std::string given;
        for (const std::u16string& g : forms) given += (given.empty() ? "" : " / ") + platform::toUtf8(g);
        faults.push_back("forms.tsv:" + std::to_string(f.line) + " " + f.row + " / " + f.form + ": the standard " +
                         platform::toUtf8(own) + ", the conjugator gives " + given + " from " +
                         platform::toUtf8(source));
    }
    return faults;
}

void expectMatrixRight(const std::string& folder, const std::string& rule, const std::string& defaultOptions,
                       Answers answers) {
    Matrix matrix;
    std::string error;
    // The assertion leaves this function only, so the cells are not run on a matrix that failed to
    // load, but the calling test goes on after it.
    ASSERT_TRUE(loadMatrix(folder, matrix, error)) << error;
    expectCellsRight(matrix, rule, defaultOptions, answers);
}

void expectCellsRight(const Matrix& matrix, const std::string& rule, const std::string& defaultOptions,
                      Answers answers) {
    testing::InstalledHost host;
    ASSERT_TRUE(host.install("matrix-" + matrix.table, FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
    tools::EngineChain chain;
    const std::vector<CellResult> results = runMatrix(host, chain, matrix, rule, defaultOptions, 2, answers);
    // The results already hold the host's answers and the paradigm check needs only the chain, so
    // the installation can go before anything is reported.
    host.remove();
    std::size_t checked = 0;
    const std::vector<std::string> paradigm = paradigmFaults(chain, matrix, checked);
    const MatrixSummary s = summarise(results);
    for (const CellResult& r : results) {
        // The same condition by which summarise counts a cell as wrong; change both together, or
        // the printed numbers and the failures will disagree.
        if (!r.right && !(r.cell->left && r.got == r.cell->leftAnswer)) ADD_FAILURE() << describe(r);
    }
    // A disagreement within the tables fails the test too, even when the host gave the expected
    // answer for each cell.
    for (const std::string& f : paradigm) ADD_FAILURE() << "paradigm: " << f;
    std::cout << "matrix " << matrix.table << ": cells " << s.cells << ", right " << s.right << ", wrong " << s.wrong
              << ", left " << s.left << " (judged " << s.judged << "); paradigm forms " << checked << ", disagreeing "
              << paradigm.size() << std::endl;
    ::testing::Test::RecordProperty("cells", static_cast<int>(s.cells));
    ::testing::Test::RecordProperty("right", static_cast<int>(s.right));
    ::testing::Test::RecordProperty("wrong", static_cast<int>(s.wrong));
    ::testing::Test::RecordProperty("left", static_cast<int>(s.left));
}

}  // namespace ferro::matrix
