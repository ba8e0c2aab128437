// The idiom table and the homonym usage-example table of the system dictionary from their text sources, and
// the example numbers the homonym groups give the words of the lexicon.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "tools/morvane-dic/mkdic.h"

namespace {

namespace fs = std::filesystem;
using namespace ferro::tools::mkdic;

// The file stays until the caller removes it, so each test does so once its reader has returned.
std::string writeTemp(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".tsv");
    std::ofstream(path) << text;
    return path.string();
}

// Runs the reader on a bad text and passes only if it throws a runtime_error whose text contains
// the message. Accepting the text is a failure too.
template <class Read>
void expectError(Read read, const char* name, const std::string& text, const std::string& message) {
    const std::string path = writeTemp(name, text);
    try {
        read(path);
        ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    fs::remove(path);
}

TEST(IdiomTable, RowsBecomeTheLongestMatchTable) {
    const std::string path = writeTemp("idioms",
                                       "# idioms\nwrong\tcandidates\tcomment\n的を得\t的を射\t射るもの\n"
                                       "汚名挽回\t汚名返上|名誉挽回\t返上するもの\n汚名\t\t候補なし\n");
    const auto rows = readIdioms(path);
    fs::remove(path);
    ASSERT_EQ(rows.size(), 3u);
    const zmprf::TblInfoKanyouAyamari table = idiomTable(rows);
    zmprf::CommonReplaceData record;
    // The result is the length of the longest wrong form that begins the text. Both 汚名 and 汚名挽回
    // fit here, and the longer one wins with 4.
    EXPECT_EQ(table.find(u"汚名挽回する", record), 4);
    EXPECT_EQ(record.getComment(), u"返上するもの");
    ASSERT_EQ(record.getReplaceDataCount(), 2u);
    zmprf::ReplaceData second;
    record.getReplaceData(1, second);
    EXPECT_EQ(second.getWord(), u"名誉挽回");
    EXPECT_EQ(table.find(u"汚名を晴らす", record), 2);
    // A row without candidates still matches. The count of 0 also shows that find replaced the two
    // candidates the record held from the earlier call.
    EXPECT_EQ(record.getReplaceDataCount(), 0u);
    // 的を射 is only a candidate, never a wrong form, so nothing matches and the length is 0.
    EXPECT_EQ(table.find(u"的を射た", record), 0);
}

TEST(IdiomTable, BadLinesNameTheirPlace) {
    expectError(readIdioms, "idioms-bad", "wrong\tcandidates\tcomment\n的を得\t的を射\n", ":2: expected 3 columns");
    expectError(readIdioms, "idioms-bad", "wrong\tcandidates\tcomment\n的を得\t的を射\tx\n的を得\t的を射\ty\n",
                ":3: wrong form listed twice");
    // Empty pieces between bars are refused, although a wholly empty candidate column, as in the
    // row of 汚名, is allowed.
    expectError(readIdioms, "idioms-bad", "wrong\tcandidates\tcomment\n的を得\t的を射||\tx\n", ":2: empty candidate");
    expectError(readIdioms, "idioms-bad", "wrong\tcomment\n", ":1: header must be");
}

// The hyphen in a head separates the stem from its ending; 意外 and 以外 have none and count whole.
// Groups are numbered from 1 in the order they appear: はかる 1, なく 2, なる 3, いがい 4. The groups なく and
// なる both contain 鳴 read ナ, so only the ending can tell them apart.
constexpr char kGroups[] =
    "group\thead\treading\texample\n"
    "はかる\t計-る\tハカ\t時間を計る\nはかる\t測-る\tハカ\t長さを測る\n"
    "なく\t泣-く\tナ\t子が泣く\nなく\t鳴-く\tナ\t鳥が鳴く\n"
    "なる\t成-る\tナ\t成せば成る\nなる\t鳴-る\tナ\tベルが鳴る\n"
    "いがい\t意外\tイガイ\t意外な結果\nいがい\t以外\tイガイ\tそれ以外\n";

TEST(HomonymTable, GroupsAreNumberedInOrder) {
    const std::string path = writeTemp("homonyms", kGroups);
    const auto groups = readHomonymExamples(path);
    fs::remove(path);
    ASSERT_EQ(groups.size(), 4u);
    const zmprf::TblInfoDouonYourei table = homonymTable(groups);
    std::vector<zmprf::TblInfoDouonYourei::Example> examples;
    ASSERT_TRUE(table.getExamples(4, examples));
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[1], (zmprf::TblInfoDouonYourei::Example{u"以外", u"それ以外"}));
    EXPECT_EQ(groups[0].members[0].stem(), u"計");
}

// Each item is decoded on its own and the first example number found is returned. 0 means the word
// has none, which cannot be mistaken for a group because numbering starts at 1.
uint32_t exampleNumber(const morvane::WordRecord& w) {
    for (const auto& block : w.addInfo) {
        for (const auto& item : block.items) {
            zmprf::ByteArchive archive(item);
            zmprf::PrfAddInfoContainer container;
            if (!container.read(archive)) continue;
            zmprf::AddInfoDouonYoureiNo number;
            if (container.getAddInfo(number)) return number.getNumber();
        }
    }
    return 0;
}

TEST(HomonymTable, WordsGetTheirGroupsNumberByStemReadingAndCode) {
    const std::string path = writeTemp("homonyms", kGroups);
    const auto groups = readHomonymExamples(path);
    fs::remove(path);
    auto word = [](const char16_t* surface, const char16_t* reading, int code) {
        morvane::WordRecord w;
        w.hyoki = surface;
        w.yomi = reading;
        w.code = code;
        return w;
    };
    // 計 read ケイ fails on the reading, and はか with code 1 on the code. 鳴 goes to group 2 with code
    // 697 and to group 3 with 711. The kana spelling はか takes the number of its group, but the
    // single kana な does not.
    std::vector<morvane::WordRecord> lexicon = {
        word(u"計", u"ハカ", 711), word(u"計", u"ケイ", 1),       word(u"はか", u"ハカ", 711),
        word(u"はか", u"ハカ", 1), word(u"鳴", u"ナ", 697),       word(u"鳴", u"ナ", 711),
        word(u"な", u"ナ", 711),   word(u"意外", u"イガイ", 204), word(u"以外", u"イガイ", 494),
    };
    std::ostringstream log;
    // Five words are numbered, those at indexes 0, 2, 4, 5 and 7.
    EXPECT_EQ(mergeHomonymNumbers(lexicon, groups, log), 5u);
    const uint32_t expected[] = {1, 0, 1, 0, 2, 3, 0, 4, 0};
    for (std::size_t i = 0; i < lexicon.size(); ++i) {
        EXPECT_EQ(exampleNumber(lexicon[i]), expected[i]) << i;
    }
    // Members that no word matches are named.
    EXPECT_NE(log.str().find("測 ハカ (group 1) matches no word"), std::string::npos) << log.str();
}

TEST(HomonymTable, BadGroupsNameTheirPlace) {
    expectError(readHomonymExamples, "homonyms-bad", "group\thead\treading\texample\nあ\t会-う\tア\t会う\n",
                "group あ needs two members");
    expectError(readHomonymExamples, "homonyms-bad",
                "group\thead\treading\texample\nあ\t会-う\tア\tx\nい\t意外\tイガイ\tx\nあ\t合-う\tア\tx\n",
                ":4: the rows of group あ must stand together");
    expectError(readHomonymExamples, "homonyms-bad", "group\thead\treading\texample\nあ\t会-う\t\tx\n",
                ":2: every column needs a value");
}

// 会 read ア with the ending う stands in both groups, and a word can carry only one example number.
// The lexicon is empty, so the clash must be found among the groups themselves, before any word is
// matched.
TEST(HomonymTable, AWordInTwoGroupsIsRefused) {
    const std::string path = writeTemp("homonyms-twice",
                                       "group\thead\treading\texample\n"
                                       "あう\t会-う\tア\tx\nあう\t合-う\tア\tx\n"
                                       "あわ\t会-う\tア\tx\nあわ\t遭-う\tア\tx\n");
    const auto groups = readHomonymExamples(path);
    fs::remove(path);
    std::vector<morvane::WordRecord> lexicon;
    std::ostringstream log;
    EXPECT_THROW(mergeHomonymNumbers(lexicon, groups, log), std::runtime_error);
}

}  // namespace
