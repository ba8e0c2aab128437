// The two name lists agree: no old name of the changed-name list is the name of a municipality or ward that
// exists today (it would be reported wherever it is used rightly).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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
        if (row[3] == "1" && city != std::string::npos && city + 3 < row[2].size()) current.insert(row[2].substr(city + 3));
    }
    const auto changed = readRows("changed-names.tsv");
    EXPECT_GE(changed.size(), 400u);
    for (const auto& row : changed) {
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(current.count(row[0]), 0u) << row[0];
    }
}

}  // namespace
