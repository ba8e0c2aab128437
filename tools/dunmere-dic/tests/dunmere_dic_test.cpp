// The changed-names source reader: good rows become entries, each fault names its file and line.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/dunmere-dic/changed_names_source.h"

namespace {

using ferro::tools::dunmeredic::readChangedNames;

// Checks readChangedNames on in-memory text, once with rows it must accept and then with one fault
// per case. This header ends in a newline, so rows can be appended to it directly.
constexpr const char* kHeader = "old\tcurrent\tyear\tmonth\tkind\tdetail\tnote\n";

TEST(ChangedNamesSource, RowsBecomeEntries) {
    // The comment stands before the header to show that the header need not be the first line.
    std::istringstream in(std::string("# comment\n") + kHeader +
                          "ビルマ\tミャンマー\t1989\t6\t1\t0\t国名\n"
                          "チェコスロバキア\tチェコ|スロバキア\t1993\t1\t1\t0\t\n");
    std::vector<dunmere::NameChangeEntry> entries;
    std::string error;
    ASSERT_TRUE(readChangedNames(in, "names.tsv", entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].oldName, u"ビルマ");
    EXPECT_EQ(entries[0].year, 1989);
    // The second row's "|" must yield two names in their written order.
    EXPECT_EQ(entries[1].nowNames, (std::vector<std::u16string>{u"チェコ", u"スロバキア"}));
}

TEST(ChangedNamesSource, FaultsNameFileAndLine) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"old\tnew\n", "names.tsv:1: the header must be"},
        {"", "names.tsv:0: no header line"},
        {std::string(kHeader) + "ビルマ\tミャンマー\t1989\t6\t1\n", "names.tsv:2: expected 7 columns, found 5"},
        {std::string(kHeader) + "ビルマ\tミャンマー\t19x9\t6\t1\t0\t\n", "names.tsv:2: bad year \"19x9\""},
        {std::string(kHeader) + "ビルマ\tミャンマー\t1989\t13\t1\t0\t\n", "names.tsv:2: bad month \"13\""},
        {std::string(kHeader) + "ビルマ\tミャンマー||\t1989\t6\t1\t0\t\n", "names.tsv:2: bad current name \"\""},
        {std::string(kHeader) + "ビルマ\tミャンマー\t1989\t6\t1\t0\t\nビルマ\tミャンマー\t1989\t6\t1\t0\t\n",
         "names.tsv:3: old name \"ビルマ\" given twice"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::vector<dunmere::NameChangeEntry> entries;
        std::string error;
        EXPECT_FALSE(readChangedNames(in, "names.tsv", entries, error)) << c.text;
        // rfind from position 0 can match just at the start, so this is a prefix test and the
        // expected text may leave out the end of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
