// The unit table and the print-standard table of the system dictionary from their text sources.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "tools/morvane-dic/mkdic.h"

namespace {

namespace fs = std::filesystem;

// The caller removes the file. The process id keeps parallel runs apart, but two calls with one
// name in the same process share a path.
std::string writeTemp(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".tsv");
    std::ofstream(path) << text;
    return path.string();
}

// A key that is not in the map leaves the list empty, so callers test for absence with empty().
std::vector<std::u16string> values(const zmprf::TblInfoTani& t, int map, const std::u16string& key) {
    std::vector<std::u16string> out;
    t.findInMap(map, key, out);
    return out;
}

TEST(UnitTable, KindsFillTheirMapsWithFullWidthKeys) {
    const std::string path = writeTemp("units",
                                       "# units\nkind\tsymbol\tname\nprefix\tk\tキロ\nprefix-read\tK\tキロ\n"
                                       "unit\tm\tメートル\nwhole\t%\tパーセント\nsymbol-only\t㎞\tキロメートル\n"
                                       "name-only\tm\t㍍\n");
    // The table is returned by value, so the file can go before the checks begin.
    const zmprf::TblInfoTani t = ferro::tools::mkdic::readUnitTable(path);
    fs::remove(path);
    EXPECT_EQ(values(t, 1, u"ｋ"), std::vector<std::u16string>{u"キロ"});
    EXPECT_EQ(values(t, 1, u"Ｋ"), std::vector<std::u16string>{u"キロ"});
    // Names lead back to the symbol as written, in half width. Only k is listed: the prefix-read
    // row for K fills map 1 but not map 2.
    EXPECT_EQ(values(t, 2, u"キロ"), std::vector<std::u16string>{u"k"});
    EXPECT_EQ(values(t, 3, u"ｍ"), std::vector<std::u16string>{u"メートル"});
    EXPECT_EQ(values(t, 4, u"メートル"), std::vector<std::u16string>{u"m"});
    EXPECT_EQ(values(t, 5, u"％"), std::vector<std::u16string>{u"パーセント"});
    EXPECT_EQ(values(t, 5, u"㎞"), std::vector<std::u16string>{u"キロメートル"});
    // A symbol-only row is entered from symbol to name and not back; name-only is the reverse,
    // which is why ㍍ is found in map 6.
    EXPECT_TRUE(values(t, 6, u"キロメートル").empty());
    EXPECT_EQ(values(t, 6, u"㍍"), std::vector<std::u16string>{u"m"});
}

TEST(UnitTable, BadLinesNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"kind\tsymbol\tname\nsize\tm\tメートル\n", ":2: unknown kind size"},
        {"kind\tsymbol\tname\nunit\tm\n", ":2: expected 3 columns"},
        {"symbol\tname\n", ":1: bad header"},
    };
    for (const auto& [text, message] : cases) {
        const std::string path = writeTemp("units-bad", text);
        try {
            ferro::tools::mkdic::readUnitTable(path);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // Runs whether the reader threw the expected error or wrongly accepted the text.
        fs::remove(path);
    }
}

TEST(PrintStandardTable, RowsAndTheEmptyTable) {
    std::string path = writeTemp("print", "character\tform\tgroups\n麹\t麴\t1\n𠮟\t叱\t2\n");
    zmprf::TblInfoKanjiOnPress t = ferro::tools::mkdic::readPrintStandardTable(path);
    fs::remove(path);
    std::uint32_t form = 0;
    std::uint16_t groups = 0;
    ASSERT_TRUE(t.find(u'麹', form, groups));
    EXPECT_EQ(form, static_cast<std::uint32_t>(u'麴'));
    EXPECT_EQ(groups, 1);
    // 𠮟 is U+20B9F and takes two UTF-16 units, so the reader has to join them into one code point.
    // Counting units would make it look like two characters, which the 麹麹 row below shows to be an
    // error.
    EXPECT_TRUE(t.find(0x20B9F, form, groups));
    path = writeTemp("print-empty", "# none yet\ncharacter\tform\tgroups\n");
    // A header without rows is valid and gives an empty table.
    EXPECT_TRUE(ferro::tools::mkdic::readPrintStandardTable(path).glyphs.empty());
    fs::remove(path);
    path = writeTemp("print-bad", "character\tform\tgroups\n麹麹\t麴\t1\n");
    EXPECT_THROW(ferro::tools::mkdic::readPrintStandardTable(path), std::runtime_error);
    fs::remove(path);
}

}  // namespace
