// The dictionary tool: listings, build and dump round trips, and its messages.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <map>

#include "tools/ferrolint-dic/dic_listing.h"

using namespace ferro::dictool;

namespace {

// The process id keeps test runs going on at the same time from using each other's files.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "ferrolint_dic_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace

TEST(DicListing, EscapesRoundTrip) {
    std::string all;
    // Covers every byte value, NUL and the bytes that are not valid UTF-8 on their own included.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::string back;
    ASSERT_TRUE(unescapeRecord(escapeRecord(all), back));
    EXPECT_EQ(back, all);
    // One case for each way an escape can fail: an unknown letter, a missing second digit and a
    // backslash with nothing after it.
    EXPECT_FALSE(unescapeRecord("bad\\q", back));
    EXPECT_FALSE(unescapeRecord("cut\\x4", back));
    EXPECT_FALSE(unescapeRecord("end\\", back));
}

TEST(DicListing, ParseErrorsNameTheLine) {
    struct Case {
        std::string text;
        size_t line;
    };
    // The third case expects 4 because the comment line is counted too, and the duplicate is
    // reported where it repeats, not where the key first stood.
    const std::vector<Case> cases = {
        {"no header\n", 1},
        {"key\trecord\nあ\tx\nい no tab\n", 3},
        {"# comment\nkey\trecord\nあ\tx\nあ\ty\n", 4},
        {"key\trecord\n\tempty key\n", 2},
        {"key\trecord\n\xFF\xFE\tbad utf-8\n", 2},
    };
    for (const auto& c : cases) {
        std::vector<ListingEntry> entries;
        ListingError error;
        EXPECT_FALSE(parseListing(c.text, entries, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << error.message;
    }
}

TEST(DicTool, BuildAndDumpRoundTripAcrossBlocks) {
    for (const char* kind : {"short", "long", "cb"}) {
        std::vector<ListingEntry> entries;
        // Goes from high to low, so the entries are not in key order and the build has to sort
        // them.
        for (int i = 2999; i >= 0; --i) {
            // The second character cycles through 80 values from 0x3041; the number at the end
            // keeps the keys distinct.
            std::u16string key = u"語" + std::u16string(1, static_cast<char16_t>(0x3041 + i % 80)) + u"-";
            for (char c : std::to_string(i)) key.push_back(static_cast<char16_t>(c));
            // The last byte runs through all 256 values. Records ending in CR or LF show that the
            // listing's own line ends do not eat them.
            entries.push_back({key, "value\t" + std::to_string(i) + std::string(1, static_cast<char>(i % 256))});
        }
        std::string listingPath = tempPath(std::string(kind) + ".txt");
        std::string dicPath = tempPath(std::string(kind) + ".dic");
        {
            std::ofstream out(listingPath, std::ios::binary);
            out << formatListing(entries);
        }
        std::string out, err;
        // With 3000 keys and 700 per block, the candidates for a new block are the entries at 700,
        // 1400, 2100 and 2800.
        ASSERT_EQ(runTool({"build", listingPath, dicPath, "--index", kind, "--keys-per-block", "700"}, out, err), 0)
            << err;
        std::vector<ListingEntry> dumped = dumpDictionary(dicPath);
        ASSERT_EQ(dumped.size(), entries.size()) << kind;
        // Strictly rising keys prove both the order and that no key is delivered twice.
        for (size_t i = 1; i < dumped.size(); ++i) ASSERT_LT(dumped[i - 1].key, dumped[i].key);
        std::map<std::u16string, std::string> expected;
        for (const auto& e : entries) expected[e.key] = e.record;
        for (const auto& d : dumped) EXPECT_EQ(d.record, expected[d.key]);
        ASSERT_EQ(runTool({"dump", dicPath}, out, err), 0);
        // The header is 11 bytes: 3 for key, a tab, 6 for record and a line feed.
        EXPECT_EQ(out.substr(0, 11), "key\trecord\n");
        std::remove(listingPath.c_str());
        std::remove(dicPath.c_str());
    }
}

TEST(DicTool, MessagesAndExitCodes) {
    std::string out, err;
    EXPECT_EQ(runTool({}, out, err), 2);
    EXPECT_NE(err.find("build or dump"), std::string::npos) << err;
    EXPECT_EQ(runTool({"--help"}, out, err), 0);
    EXPECT_EQ(out.rfind("usage: ", 0), 0u) << out;
    std::string listing = tempPath("bad.txt");
    {
        std::ofstream f(listing);
        f << "key\trecord\nあ\tone\nあ\ttwo\n";
    }
    // The listing is refused before buildDictionary is called, so there is no never.dic to remove
    // afterwards.
    EXPECT_EQ(runTool({"build", listing, tempPath("never.dic")}, out, err), 1);
    EXPECT_EQ(err, listing + ":3: duplicate key (first on line 2)\n");
    EXPECT_EQ(runTool({"dump", tempPath("missing.dic")}, out, err), 1);
    // Opening a file that is not there must surface as the dictionary's own error code in the form
    // that hex gives it.
    EXPECT_NE(err.find("0x1003"), std::string::npos);
    std::remove(listing.c_str());
}
