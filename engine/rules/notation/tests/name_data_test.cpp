// The two name lists agree: no old name of the changed-name list is the name of a municipality or ward that
// exists today (it would be reported wherever it is used rightly).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/rules/notation/name_change_func.h"
#include "engine/rules/notation/name_tables.h"
#include "platform/codec.h"

namespace {

std::vector<std::vector<std::string>> readRows(const char* name) {
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    std::ifstream in(std::filesystem::path(source != nullptr ? source : ".") / "data" / name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            header = true;
            continue;
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

TEST(NameData, NoOldNameIsACurrentMunicipality) {
    std::set<std::string> current;
    for (const auto& row : readRows("municipalities.tsv")) {
        ASSERT_EQ(row.size(), 5u);
        current.insert(row[2]);
        current.insert(row[1] + row[2]);
        // A designated city's ward also stands alone in addresses (城東区 for 大阪市城東区).
        const std::size_t city = row[2].find("市");
        if (row[3] == "1" && city != std::string::npos && city + 3 < row[2].size())
            current.insert(row[2].substr(city + 3));
    }
    const auto changed = readRows("changed-names.tsv");
    EXPECT_GE(changed.size(), 400u);
    for (const auto& row : changed) {
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(current.count(row[0]), 0u) << row[0];
    }
}

}  // namespace

namespace zmprf {
namespace {

std::string u8(const char16_t* text) { return ferro::platform::toUtf8(text); }

// The embedded word tables hold every row of their sources.
TEST(NameData, WordTablesAreEmbeddedWhole) {
    EXPECT_EQ(formerTimeWords().size(), 15u);
    EXPECT_EQ(formerTimeWords()[2].word, u"旧");
    EXPECT_EQ(formerTimeWords()[2].flags, 1);
    const std::pair<const char16_t*, std::size_t> lists[] = {
        {u"セイロン", 4}, {u"ビルマ", 3}, {u"サイゴン", 2}, {u"マドラス", 1}, {u"ボンベイ", 2}, {u"さいたま市見沼", 1},
        {u"市", 8},       {u"区", 4},     {u"町", 4},       {u"村", 4},       {u"共通", 21},    {u"消防", 1},
    };
    for (const auto& [list, count] : lists) EXPECT_EQ(contextWordList(list).size(), count) << u8(list);
    const ContextWord& harp = contextWordList(u"ビルマ").front();
    EXPECT_EQ(harp.word, u"竪琴");
    EXPECT_EQ(harp.particleMask, 0x200);
    EXPECT_EQ(contextWordList(u"サイゴン").front().follows, 0);
    EXPECT_EQ(contextWordList(u"サイゴン").front().separatorRule, 1);
    EXPECT_TRUE(NameChangeFunc::exceptionWords(u"市").empty());
}

}  // namespace
}  // namespace zmprf
