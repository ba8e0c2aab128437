// The service's property table against the table in docs/CHECKING-SERVICE.md, row by row.
#include "outside/quarnel/property_options.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using ferro::quarnel::findPropertyOption;
using ferro::quarnel::propertyOptions;

// The option is empty for a property documented with "-".
struct DocRow {
  int id;
  std::string option;
};

// Rows come back in document order. A file that cannot be opened gives no rows, which the caller
// sees as a differing count.
std::vector<DocRow> documentedRows() {
  std::ifstream in(std::string(FERROLINT_SOURCE_ROOT) + "/docs/CHECKING-SERVICE.md");
  std::string line;
  bool inTable = false;
  std::vector<DocRow> rows;
  // The second group takes part only for a quoted name. A row starting with 525 and "-" leaves it
  // unmatched, and it converts to an empty string, just as the code's table stores a missing
  // option.
  const std::regex row(R"re(^\| (\d+) \| (?:"([^"]*)"|-) \|.*)re");
  while (std::getline(in, line)) {
    if (line.rfind("| Property | Engine option", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|---", 0) == 0) continue;
    std::smatch match;
    // The first line that is not a row ends the table, so later tables in the document are not
    // read. A malformed row also stops here and shows up as a count mismatch.
    if (!std::regex_match(line, match, row)) break;
    rows.push_back({std::stoi(match[1]), match[2]});
  }
  return rows;
}

TEST(PropertyOptions, MatchTheDocumentedTableRowByRow) {
  std::vector<DocRow> documented = documentedRows();
  const auto& rows = propertyOptions();
  // Must stop the test on failure, because the loop indexes both lists with the same i.
  ASSERT_EQ(documented.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(documented[i].id, rows[i].id) << "row " << i;
    EXPECT_EQ(documented[i].option, ferro::platform::toUtf8(rows[i].option)) << "property " << rows[i].id;
  }
}

// Rules whose display name differs from the option they read, and the spelling switches.
TEST(PropertyOptions, RulesReadTheirOwnOptions) {
  const std::pair<int, std::u16string_view> cases[] = {
      {513, u"学年別配当漢字"},
      {520, u"言い換え登録"},
      {1030, u"たりの並列誤り"},
      {1031, u"べき止め"},
      {2064, u"約物チェック（リーダ・ダッシュ）"},
      {2067, u"約物チェック（空白を挿入）"},
      {2068, u"約物チェック（空白を削除）"},
      {32768, u"スペルチェック（マスター）"},
      {32780, u"（無視）スペースもれ"},
  };
  for (const auto& [id, option] : cases) {
    const auto* row = findPropertyOption(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->option, option) << id;
  }
  // A known property without an option differs from an unknown one: 525 has a row with an empty
  // name, 272 has no row at all.
  ASSERT_NE(findPropertyOption(525), nullptr);
  EXPECT_TRUE(findPropertyOption(525)->option.empty());
  EXPECT_EQ(findPropertyOption(272), nullptr);
  EXPECT_EQ(findPropertyOption(32781), nullptr);
}

// Each rule of the engine's rule table (data/rules.tsv) is the property of its id, naming the rule's option.
TEST(PropertyOptions, EveryRuleOfTheRuleTableIsThePropertyOfItsId) {
  std::ifstream in(std::string(FERROLINT_SOURCE_ROOT) + "/data/rules.tsv");
  std::string line;
  int rules = 0;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither empty nor a comment holds the column titles.
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    // std::getline yields no cell after a trailing tab, so a line whose ninth cell is empty counts
    // as 8 and fails.
    ASSERT_EQ(cells.size(), 9u) << line;
    // Column 2 holds the id and column 6 the option name, counted from 0; column 1 only labels
    // failures.
    const auto* property = findPropertyOption(std::stoi(cells[2]));
    ASSERT_NE(property, nullptr) << cells[1];
    EXPECT_EQ(ferro::platform::toUtf8(property->option), cells[6]) << cells[1];
    ++rules;
  }
  // Without the count, a missing or shortened file would pass with few or no rules compared.
  // Adding a rule to the table means raising this number.
  EXPECT_EQ(rules, 72);
}

}  // namespace
