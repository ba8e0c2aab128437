// The dictionary compiler: application block layout, word-id records, authored sources and merging.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {
namespace {

uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::string writeTemp(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / ("mkdic_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
}

TEST(ApplicationBlock, HeaderIdentifierAndEmptyDirectoryAtTheirOffsets) {
    const auto b = applicationBlock(u"STANDARD", 3, u"題");
    ASSERT_EQ(b.size(), 1548u);
    const uint32_t offsets[] = {0, 24, 256, 1024, 1536, 12};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(u32At(b, 4 * i), offsets[i]) << i;
    EXPECT_EQ(b[256], 'S');
    EXPECT_EQ(b[256 + 14], 'D');
    EXPECT_EQ(b[256 + 16], 0); // zero after the 8 units of "STANDARD"
    EXPECT_EQ(u32At(b, 256 + 32), 3u);
    EXPECT_EQ(b[256 + 356], 0x4C); // 題 U+984C, little-endian
    EXPECT_EQ(b[256 + 357], 0x98);
    EXPECT_EQ(u32At(b, 1536), 0u);
    EXPECT_EQ(u32At(b, 1540), 0u);
    EXPECT_EQ(u32At(b, 1544), 12u);
}

TEST(WordIdRecord, SortedUniqueSixteenBitValuesInOneContainerEntry) {
    EXPECT_EQ(wordIdAddInfo({0x1000}), (std::vector<uint8_t>{4, 1, 1, 0x00, 0x10}));
    EXPECT_EQ(wordIdAddInfo({5, 3, 5}), (std::vector<uint8_t>{6, 1, 2, 3, 0, 5, 0}));
}

TEST(AuthoredSources, MalformedLinesAreReportedWithTheirPlace) {
    const std::string registry = writeTemp("ids.tsv", "# ids\nid\tmeaning\tread_by\n0x1000\tadjective type\tmodel\n");
    const auto ids = readWordIdRegistry(registry);
    ASSERT_EQ(ids.size(), 1u);
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"surface\treading\tcode\tword_ids\nない\t*\t351\t0x2000\n", ":2: word id 0x2000 is not in the registry"},
        {"surface\treading\tcode\tword_ids\nない\t*\t900\t0x1000\n", ":2: code must be 1-836"},
        {"surface\treading\tcode\tword_ids\nない\t*\t351\n", ":2: expected 4 columns"},
        {"surface\tcode\n", ":1: header must be"},
    };
    for (const auto& c : cases) {
        const std::string path = writeTemp("lexicon.tsv", c.text);
        try {
            readAuthoredEntries(path, ids);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const std::string dup = writeTemp("dup.tsv", "id\tmeaning\tread_by\n0x1000\ta\tb\n4096\tc\td\n");
    EXPECT_THROW(readWordIdRegistry(dup), std::runtime_error);
}

TEST(AuthoredSources, IdsJoinMatchingEntriesAndUnmatchedEntriesAreAdded) {
    std::vector<morvane::WordRecord> lexicon(3);
    lexicon[0].hyoki = u"ない";
    lexicon[0].yomi = u"ナイ";
    lexicon[0].code = 351;
    lexicon[1].hyoki = u"ない";
    lexicon[1].yomi = u"ナイ";
    lexicon[1].code = 352;
    lexicon[2].hyoki = u"約";
    lexicon[2].yomi = u"ヤク";
    lexicon[2].code = 104;
    std::vector<AuthoredEntry> authored;
    authored.push_back({u"ない", u"", 351, {0x1000}});
    authored.push_back({u"約", u"ツヅマ", 104, {0x3300}}); // reading differs: a new entry
    mergeAuthored(lexicon, authored);
    ASSERT_EQ(lexicon.size(), 4u);
    ASSERT_EQ(lexicon[0].addInfo.size(), 1u);
    EXPECT_EQ(lexicon[0].addInfo[0].number, 3);
    EXPECT_EQ(lexicon[0].addInfo[0].items[0], wordIdAddInfo({0x1000}));
    EXPECT_TRUE(lexicon[1].addInfo.empty());
    EXPECT_TRUE(lexicon[2].addInfo.empty());
    EXPECT_EQ(lexicon[3].yomi, u"ツヅマ");
    EXPECT_EQ(lexicon[3].addInfo[0].items[0], wordIdAddInfo({0x3300}));
}

} // namespace
} // namespace ferro::tools::mkdic
