// The rule table (data/rules.tsv) against what is built from it or must agree with it: the roster, the
// option map's switches, the rules' source files and their finding texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/rule_messages.h"
#include "engine/core/rule_roster.h"
#include "engine/options/option_map.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

std::filesystem::path sourceDir() {
    const char* dir = std::getenv("FERROLINT_SOURCE_DIR");
    // Without the variable, paths are relative to the working directory, so the tests must then be
    // started from the source root.
    return dir != nullptr ? dir : ".";
}

// The rows of a TSV data file without comments and header, as cells.
std::vector<std::vector<std::string>> rowsOf(const std::string& name) {
    // A file that cannot be opened raises nothing and yields an empty list.
    std::ifstream in(sourceDir() / "data" / name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Skipped before the header test, so comments above the column names are not taken for the
        // header. A # counts only in the first column.
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '\t')) cells.push_back(cell);
        // Empty cells between tabs are kept, so column numbers hold, but an empty cell at the end
        // of a line is dropped: "a", tab, tab, "b" gives three cells, "a", tab gives one.
        rows.push_back(cells);
    }
    return rows;
}

std::u16string u16(const std::string& s) { return ferro::platform::fromUtf8(s); }

TEST(RuleTable, TheRosterIsTheTableRowForRow) {
    const auto rows = rowsOf("rules.tsv");
    const auto roster = buntaiRoster();
    ASSERT_EQ(rows.size(), roster.size());
    // Compared by index, so the roster must keep the order of the table as well as its contents.
    // Numbers are compared as text.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::to_string(roster[i].row), rows[i][0]);
        EXPECT_EQ(roster[i].className, rows[i][1]);
        EXPECT_EQ(std::to_string(roster[i].functionId), rows[i][2]);
        EXPECT_EQ(roster[i].displayName, u16(rows[i][3])) << rows[i][1];
    }
}

TEST(RuleTable, EveryRuleIsSwitchedByAnIntegerOptionOfTheOptionMap) {
    for (const auto& row : rowsOf("rules.tsv")) {
        const std::u16string option = u16(row[6]);
        bool found = false;
        // Runs on after a match, so every entry of that name must be an integer option.
        for (const OptionTableEntry& entry : optionTable()) {
            if (entry.name == option) {
                found = true;
                EXPECT_EQ(entry.kind, OptionKind::integer) << row[1];
            }
        }
        EXPECT_TRUE(found) << row[1] << " has no option " << row[6];
    }
}

TEST(RuleTable, EveryBuiltRuleNamesItsHeader) {
    for (const auto& row : rowsOf("rules.tsv")) {
        // A dash in this column marks a rule without a header to look for.
        if (row[8] == "-") continue;
        EXPECT_TRUE(std::filesystem::exists(sourceDir() / "engine" / "rules" / row[8])) << row[1] << ": " << row[8];
    }
}

TEST(RuleMessages, EveryRowOfBothTablesIsCompiledIn) {
    for (const auto& row : rowsOf("messages.tsv")) {
        const BuiltinMessage* message = builtinMessage(static_cast<uint32_t>(std::stoul(row[0])));
        ASSERT_NE(message, nullptr) << row[0];
        EXPECT_EQ(message->title, u16(row[2]));
        EXPECT_EQ(message->text, u16(row[3]));
    }
    for (const auto& row : rowsOf("rule-messages.tsv")) {
        std::string expected = row[2];
        // A cell cannot contain a real line break, so the table writes it as a backslash and an n.
        // Each pair becomes one character, and the search resumes just after it.
        for (size_t at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n", at + 1)) {
            expected.replace(at, 2, "\n");
        }
        EXPECT_EQ(ruleMessage(row[0], row[1]), u16(expected)) << row[0] << " " << row[1];
    }
    EXPECT_EQ(builtinMessage(0), nullptr);
    // The two lookups signal an unknown key differently: builtinMessage returns null, ruleMessage
    // throws.
    EXPECT_THROW(ruleMessage("RanukiFunc", "no.such.key"), std::out_of_range);
}

}  // namespace
}  // namespace zmprf
