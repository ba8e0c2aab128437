/*
 * Turns the findings of checked files into a listing for people or into JSON. Both formatters
 * split a file's text into lines once and pass each finding through placeIn, which changes its
 * zero-based UTF-16 positions into a line and column counted from 1 and cuts out the flagged text.
 * The lines sit in a PlacedLines, which holds the converted forms of one line at a time, so
 * findings that follow each other on a line share the work. Rule names and ids come from tables
 * parsed from the built-in rule text on first use and kept afterwards.
 */
#include "tools/ferrolint-check/report.h"

#include <unicode/uchar.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>

#include "platform/codec.h"

namespace ferro::check {

extern const char kRulesTsv[];  // data/rules.tsv, built in

namespace {

using nlohmann::json;

// The cells of each rule row of data/rules.tsv: row, class, id, name, analysis, level, option, host_name, ...
const std::vector<std::vector<std::string>>& ruleRows() {
  static const std::vector<std::vector<std::string>> rows = [] {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(kRulesTsv);
    bool header = false;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> cells;
      std::istringstream cellsIn(line);
      for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
      // The first line that is neither empty nor a comment is the header and is dropped here. Rows
      // under four cells are dropped too, which is what lets the tables below read cells[2] and
      // cells[3] unchecked; later columns still need a size test.
      if (header && cells.size() >= 4) out.push_back(std::move(cells));
      header = true;
    }
    return out;
  }();
  return rows;
}

// Display name -> the identifiers of the rules that carry it.
const std::multimap<std::string, int>& ruleIds() {
  // A multimap, because different rules can share a display name; ruleIdOf then chooses among
  // their ids.
  static const std::multimap<std::string, int> table = [] {
    std::multimap<std::string, int> rows;
    for (const std::vector<std::string>& cells : ruleRows()) {
      const int id = std::atoi(cells[2].c_str());
      // Findings carry the display name, or for some rules the name the host shows (字種［カタカナ］).
      for (std::size_t column : {std::size_t{3}, std::size_t{7}}) {
        if (column >= cells.size() || cells[column] == "-") continue;
        bool known = false;
        // The same name can stand in both columns, or in two rows with one id; the pair is stored
        // once, so that ruleIdOf's count of ids is a count of different rules.
        for (auto [it, end] = rows.equal_range(cells[column]); it != end; ++it) known = known || it->second == id;
        if (!known) rows.emplace(cells[column], id);
      }
    }
    return rows;
  }();
  return table;
}

// Function name (the rule's name in data/rules.tsv, which ignore keys carry) -> the display name findings carry.
const std::map<std::string, std::string>& displayNames() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> names;
    for (const std::vector<std::string>& cells : ruleRows()) {
      // A row without a host name, by a missing cell or "-", shows its own name. When a function
      // name occurs twice, emplace keeps the first row's.
      names.emplace(cells[3], cells.size() < 8 || cells[7] == "-" ? cells[3] : cells[7]);
    }
    return names;
  }();
  return table;
}

// The text's lines, and the last one a finding was placed on in the forms placing takes (its UTF-16 units, its
// code points and the column of each unit), made once for all the findings on it: a line of a mebibyte with
// tens of thousands of findings was converted anew for each.
class PlacedLines {
 public:
  explicit PlacedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::size_t size() const { return lines_.size(); }
  // The reference points into the one loaded line and holds until another line is asked for. Calls
  // for the same line leave it intact, which placeIn relies on when it calls columnOf while still
  // using the units.
  const std::u16string& units(std::size_t line) { return load(line).units; }
  const std::u32string& codePoints(std::size_t line);
  // Code points before the UTF-16 position `units` of a line.
  int columnOf(std::size_t line, int units);

 private:
  struct Loaded {
    std::size_t line = SIZE_MAX;
    std::u16string units;
    std::vector<int> columns;  // columns[i]: code points before unit i
    std::u32string points;
    bool pointsMade = false;
  };
  Loaded& load(std::size_t line);
  std::vector<std::string> lines_;
  Loaded loaded_;
};

Placed placeIn(PlacedLines& lines, const Finding& finding);

// The code points of a UTF-8 text.
std::u32string codePoints(const std::string& utf8) {
  std::u32string out;
  const std::u16string units = platform::fromUtf8(utf8);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra increment steps over the low half. A half without its partner is kept as a value of
      // its own.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    out += c;
  }
  return out;
}

// The reverse of codePoints: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
// whose lower ten bits 0x200 give DE00.
std::string utf8Of(const std::u32string& text) {
  std::u16string units;
  for (char32_t c : text) {
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return platform::toUtf8(units);
}

// Terminal columns a character takes: none for combining marks, the zero width space and the
// joiner, two for wide and fullwidth ones, one for the rest. Characters of ambiguous East Asian
// width count as one.
std::size_t widthOf(char32_t c) {
  const auto category = u_charType(static_cast<UChar32>(c));
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || c == 0x200B || c == 0x200D) return 0;
  const int ea = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
  return ea == U_EA_WIDE || ea == U_EA_FULLWIDTH ? 2 : 1;
}

// The text's lines (at line feeds), each without its line end.
std::vector<std::string> linesOf(const std::string& text) {
  // There is at least one line: an empty text gives one empty line, and a text ending in a line
  // feed gives an empty last line, so a finding placed after the final line end still has a line
  // to stand on.
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    std::size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

// The line must be within size(); callers test that first. The columns get one entry more than
// there are units, so the position just after the line has a column too. For a, D83D, DE00, b they
// are 0, 1, 2, 2, 3: the low half adds nothing, so b is at column 2, after two characters.
PlacedLines::Loaded& PlacedLines::load(std::size_t line) {
  if (loaded_.line == line) return loaded_;
  loaded_ = Loaded{};
  loaded_.line = line;
  loaded_.units = platform::fromUtf8(lines_[line]);
  loaded_.columns.resize(loaded_.units.size() + 1);
  int column = 0;
  for (std::size_t i = 0; i < loaded_.units.size(); ++i) {
    loaded_.columns[i] = column;
    if (!(loaded_.units[i] >= 0xDC00 && loaded_.units[i] < 0xE000)) ++column;
  }
  loaded_.columns[loaded_.units.size()] = column;
  return loaded_;
}

const std::u32string& PlacedLines::codePoints(std::size_t line) {
  Loaded& loaded = load(line);
  // Made on demand, since the listing's context lines need the code points but placing a finding
  // does not; the JSON output never pays for them.
  if (!loaded.pointsMade) {
    // The qualifier is needed: inside the class the plain name would find this member function
    // instead of the free one.
    loaded.points = check::codePoints(lines_[line]);
    // A tab's printed width depends on where it starts, which would put the marker line out of
    // step; one space has a fixed width and keeps the number of code points, so columns stay
    // valid.
    for (char32_t& c : loaded.points) c = c == U'\t' ? U' ' : c;
    loaded.pointsMade = true;
  }
  return loaded.points;
}

int PlacedLines::columnOf(std::size_t line, int units) {
  const Loaded& loaded = load(line);
  return loaded.columns[static_cast<std::size_t>(std::clamp(units, 0, static_cast<int>(loaded.units.size())))];
}

// The flagged words in their line (its code points, tabs as spaces) with a marker under them; a long line shows
// a window around them.
std::string context(const std::u32string& line, int column, int length, int lineNumber) {
  constexpr int kAround = 24;
  // Column and length count code points here, and column starts from 0. With column 30, length 4
  // and a line of 100, the window runs from 6 to 58: 24 code points before, the 4 marked, 24
  // after, with an ellipsis at both ends.
  column = std::clamp(column, 0, static_cast<int>(line.size()));  // a finding on the line end marks after it
  int from = std::max(0, column - kAround);
  int to = std::min(static_cast<int>(line.size()), column + std::max(length, 1) + kAround);
  std::u32string before = line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(column - from));
  std::u32string marked = line.substr(static_cast<std::size_t>(column),
                                      static_cast<std::size_t>(std::max(0, std::min(length, to - column))));
  std::u32string after = line.substr(static_cast<std::size_t>(column) + marked.size(),
                                     static_cast<std::size_t>(to) - column - marked.size());
  const std::string prefix = from > 0 ? "…" : "";
  const std::string suffix = to < static_cast<int>(line.size()) ? "…" : "";
  const std::string number = std::to_string(lineNumber);
  std::string out = "  " + number + " | " + prefix + utf8Of(before) + utf8Of(marked) + utf8Of(after) + suffix + "\n";
  // The padding is measured in display columns, not characters, because a kanji takes two: three
  // kanji before the flagged word need six spaces. An empty flagged text still gets one marker.
  out += "  " + std::string(number.size(), ' ') + " | " + std::string(displayWidth(prefix + utf8Of(before)), ' ') +
         std::string(std::max<std::size_t>(1, displayWidth(utf8Of(marked))), '^') + "\n";
  return out;
}

// The first line is left as it is, because it continues the line that already holds the file,
// position and rule name.
std::string indentLines(const std::string& text, const std::string& indent) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

std::string summary(std::size_t count, const std::map<std::string, std::size_t>& perRule,
                    std::optional<std::size_t> suppressed) {
  std::string out = std::to_string(count) + (count == 1 ? " finding" : " findings");
  std::vector<std::pair<std::string, std::size_t>> rules(perRule.begin(), perRule.end());
  // The map hands the rules over in name order, and the stable sort keeps that order among equal
  // counts, so the same findings give the same summary line each time.
  std::stable_sort(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < rules.size(); ++i) {
    out += (i == 0 ? ": " : ", ") + rules[i].first + " " + std::to_string(rules[i].second);
  }
  // An unknown count and a count of zero both add nothing here; the JSON output does tell them
  // apart.
  if (suppressed && *suppressed > 0) {
    out += "; " + std::to_string(*suppressed) + (*suppressed == 1 ? " finding" : " findings") +
           " not shown because you ignored " + (*suppressed == 1 ? "it" : "them") +
           " earlier (./ferrolint ignores list)";
  }
  return out + "\n";
}

}  // namespace

std::optional<int> ruleIdOf(const std::string& reason, const std::string& flagged,
                            const std::vector<std::string>& candidates) {
  // The English spelling check is no rule of the proofreading command's table: the host names all its
  // findings スペルチェック, and its switch is the checking service's property 32768.
  if (reason == "スペルチェック") return 32768;
  auto [it, end] = ruleIds().equal_range(reason);
  if (it == end) return std::nullopt;
  std::vector<int> ids;
  for (; it != end; ++it) ids.push_back(it->second);
  // Sorting makes the comparison with the pair below independent of the order of the table's rows,
  // and makes the fallback the lowest id when a name belongs to several rules.
  std::sort(ids.begin(), ids.end());
  // 約物（空白） is the name of both the rule that inserts a space (2067) and the one that deletes it (2068).
  if (ids.size() == 2 && ids[0] == 2067 && ids[1] == 2068) {
    // Sizes are in UTF-8 bytes, which is enough to tell longer from shorter. A flagged 。 (3 bytes)
    // whose first candidate is 。 with an ideographic space (6 bytes) is an insertion, 2067; with
    // no candidate it counts as a deletion, 2068.
    const bool inserts = !candidates.empty() && candidates.front().size() > flagged.size();
    return inserts ? 2067 : 2068;
  }
  return ids.front();
}

std::string ruleDisplayName(const std::string& functionName) {
  // The okurigana rule is named after the standard it checks against, which its keys carry in parentheses.
  const std::string okurigana = "送り仮名（", close = "）";
  if (functionName.starts_with(okurigana) && functionName.ends_with(close) &&
      functionName.size() > okurigana.size() + close.size()) {
    return "送り仮名［" + functionName.substr(okurigana.size(), functionName.size() - okurigana.size() - close.size()) +
           "］";
  }
  const auto found = displayNames().find(functionName);
  return found == displayNames().end() ? functionName : found->second;
}

std::size_t displayWidth(const std::string& utf8) {
  std::size_t width = 0;
  for (char32_t c : codePoints(utf8)) width += widthOf(c);
  return width;
}

// Splits the whole text for a single finding. The formatters call placeIn with lines they keep for
// the file, which avoids doing that per finding.
Placed place(const std::string& text, const Finding& finding) {
  PlacedLines lines(linesOf(text));
  return placeIn(lines, finding);
}

namespace {

Placed placeIn(PlacedLines& lines, const Finding& finding) {
  Placed placed;
  placed.line = finding.line + 1;
  // A finding outside the text keeps its line number and leaves the other fields at their
  // defaults; the test also guards the unchecked indexing in PlacedLines.
  if (finding.line < 0 || finding.line >= static_cast<int>(lines.size())) return placed;
  const std::u16string& line = lines.units(static_cast<std::size_t>(finding.line));
  placed.column = lines.columnOf(static_cast<std::size_t>(finding.line), finding.startPos) + 1;
  // The flagged text, to the finding's last unit (a whole character) or the end of its first line.
  std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(finding.startPos, 0)), line.size());
  std::size_t end = line.size();
  if (finding.endLine == finding.line && finding.endPos >= finding.startPos) {
    // endPos is the last flagged unit itself, hence the 1 added. In 漢字です with startPos 2 and
    // endPos 3, start is 2 and end is 4, so です is flagged, at column 3.
    end = std::min<std::size_t>(static_cast<std::size_t>(std::max(finding.endPos, -1) + 1), line.size());
    // When the last flagged unit is the first half of a surrogate pair, the second half is taken
    // in, since half a pair is no character to convert to UTF-8.
    if (end > 0 && end < line.size() && line[end - 1] >= 0xD800 && line[end - 1] < 0xDC00) ++end;
  }
  end = std::max(end, start);
  placed.flagged = platform::toUtf8(line.substr(start, end - start));
  return placed;
}

}  // namespace

std::string noOptionText(const std::vector<std::string>& ids) {
  std::string listed;
  for (const std::string& id : ids) listed += (listed.empty() ? "" : ", ") + id;
  return (ids.size() == 1 ? "no option has the id " : "no option has the ids ") + listed;
}

std::vector<std::string> warningsOf(const FileReport& file) {
  std::vector<std::string> warnings;
  if (!file.markup.empty()) {
    warnings.push_back(file.label + ": warning: this looks like " + file.markup +
                       "; it is checked as plain text, so its markup, addresses and code may give findings");
  }
  if (file.result.someOptionsUnknown) {
    // Named as the option list gives them.
    const std::vector<std::string>& unknown = file.result.unknownOptionIds;
    const std::string what = unknown.empty() ? std::string("some options were not recognised") : noOptionText(unknown);
    warnings.push_back(file.label + ": warning: " + what + "; the check ran with the others");
  }
  for (const std::string& said : file.result.hostWarnings) warnings.push_back(file.label + ": warning: " + said);
  return warnings;
}

// Warnings are appended to a string of their own, so the caller can send them to another stream
// than the findings. The summary is written even with no findings, as "0 findings".
std::string formatListing(const std::vector<FileReport>& files, std::optional<std::size_t> suppressed,
                          std::string& warnings) {
  std::string out;
  std::map<std::string, std::size_t> perRule;
  std::size_t count = 0;
  for (const FileReport& file : files) {
    for (const std::string& warning : warningsOf(file)) warnings += warning + "\n";
    PlacedLines lines(linesOf(file.result.text));
    for (const Finding& finding : file.result.findings) {
      const Placed placed = placeIn(lines, finding);
      out += file.label + ":" + std::to_string(placed.line) + ":" + std::to_string(placed.column) + ": " +
             finding.reason + ": " + indentLines(finding.detail, "    ") + "\n";
      // A finding outside the text is still listed and counted, but has no line to show.
      if (finding.line >= 0 && finding.line < static_cast<int>(lines.size())) {
        // context counts from 0, so the column goes back by one, and the length is recounted in
        // code points because the finding's own positions are UTF-16 units.
        out += context(lines.codePoints(static_cast<std::size_t>(finding.line)), placed.column - 1,
                       static_cast<int>(codePoints(placed.flagged).size()), placed.line);
      }
      std::string candidates;
      for (const std::string& candidate : finding.candidates) candidates += (candidates.empty() ? "" : " / ") + candidate;
      if (!candidates.empty()) out += "    candidates: " + candidates + "\n";
      ++perRule[finding.reason];
      ++count;
    }
  }
  return out + summary(count, perRule, suppressed);
}

// Each item carries both counts: line and column start from 1, in code points, while startLine,
// startPos, endLine and endPos are the finding's own values, unchanged. Keys stay in the order
// they are added.
std::string formatJson(const std::vector<FileReport>& files, std::optional<std::size_t> suppressed) {
  using ordered = nlohmann::ordered_json;
  ordered findings = ordered::array(), warnings = ordered::array(), read = ordered::array();
  for (const FileReport& file : files) {
    read.push_back({{"file", file.label}, {"encoding", file.encoding}});
    for (const std::string& warning : warningsOf(file)) warnings.push_back(warning);
    PlacedLines lines(linesOf(file.result.text));
    for (const Finding& finding : file.result.findings) {
      const Placed placed = placeIn(lines, finding);
      ordered item = ordered::object();
      item["file"] = file.label;
      item["line"] = placed.line;
      item["column"] = placed.column;
      item["startLine"] = finding.line;
      item["startPos"] = finding.startPos;
      item["endLine"] = finding.endLine;
      item["endPos"] = finding.endPos;
      item["text"] = placed.flagged;
      const std::optional<int> id = ruleIdOf(finding.reason, placed.flagged, finding.candidates);
      // A reason that the rule table does not hold gives null, so the key is present in each item.
      item["ruleId"] = id ? ordered(*id) : ordered(nullptr);
      item["reason"] = finding.reason;
      item["detail"] = finding.detail;
      item["candidates"] = finding.candidates;
      item["level"] = finding.level;
      item["ignoreKey"] = finding.ignoreKey;
      findings.push_back(std::move(item));
    }
  }
  ordered out = {{"files", read}, {"findings", findings}, {"warnings", warnings}};
  // The key is left out when the number is not known; a known zero is written as 0.
  if (suppressed) out["suppressed"] = *suppressed;
  // Bytes that are not valid UTF-8, as a file name may hold, are written as the replacement
  // character; the default handler would throw and lose the whole output.
  return out.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

}  // namespace ferro::check
