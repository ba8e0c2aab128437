/*
 * Checks the option table's shape and the behaviour of option maps: defaults, kinds, refused names
 * and reset. The result codes are compared as plain numbers, 0 for done and 15 for an unknown name
 * or a missing entry. Each map test builds its own map with defaultOptionMap, so the tests share
 * no state and can run in any order.
 */
#include "engine/options/option_map.h"

#include <gtest/gtest.h>

#include <set>

namespace zmprf {
namespace {

// Spot-checks rows at the start, middle and end, so an insertion or a move that shifts one of them
// fails even when the count stays 108.
TEST(OptionTable, RowsAndOrder) {
    const auto table = optionTable();
    ASSERT_EQ(table.size(), 108u);
    EXPECT_EQ(std::u16string(table[0].name), u"引用行判定文字列");
    EXPECT_EQ(std::u16string(table[3].name), u"文区切りルールファイル");
    EXPECT_EQ(std::u16string(table[42].name), u"ハンドブック（略語）");
    EXPECT_EQ(std::u16string(table[88].name), u"正規表現ルールソース");
    EXPECT_EQ(std::u16string(table[107].name), u"ログファイルパス");
    std::set<std::u16string> names;
    int text = 0, nameOnly = 0, nonZeroInteger = 0;
    for (const auto& row : table) {
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate name";
        EXPECT_EQ(std::u16string(row.textDefault), u"");
        if (row.kind == OptionKind::text) ++text;
        if (row.kind == OptionKind::nameOnly) ++nameOnly;
        if (row.kind == OptionKind::integer && row.integerDefault != 0) ++nonZeroInteger;
    }
    EXPECT_EQ(text, 5);
    EXPECT_EQ(nameOnly, 3);
    EXPECT_EQ(nonZeroInteger, 2);
}

TEST(OptionMap, DefaultsAfterReset) {
    const OptionMap map = defaultOptionMap();
    EXPECT_EQ(map.size(), 105u);
    // Preset to a value that is no default, so the checks below prove that the getter wrote it.
    std::uint32_t v = 99;
    EXPECT_EQ(getIntegerOption(map, u"※マークを付与する", v), 0);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(getIntegerOption(map, u"文中空白を保持する", v), 0);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(getIntegerOption(map, u"句読点", v), 0);
    EXPECT_EQ(v, 0u);
    std::u16string s = u"x";
    EXPECT_EQ(getStringOption(map, u"文区切りルールファイル", s), 0);
    EXPECT_EQ(s, u"");
    // A name-only row has no default entry.
    v = 7;
    EXPECT_EQ(getIntegerOption(map, u"ログファイルパス", v), 15);
    EXPECT_EQ(v, 0u);
    s = std::u16string(u"x");
    EXPECT_EQ(getStringOption(map, u"ログファイルパス", s), 15);
    EXPECT_EQ(s, u"");
}

TEST(OptionMap, SetGetAndKinds) {
    OptionMap map = defaultOptionMap();
    // Text on an integer row turns the entry into text.
    EXPECT_EQ(setStringOption(map, u"句読点", u"abc"), 0);
    std::uint32_t v = 5;
    EXPECT_EQ(getIntegerOption(map, u"句読点", v), 0);
    EXPECT_EQ(v, 0u);
    EXPECT_FALSE(integerOption(map, u"句読点").has_value());
    EXPECT_EQ(textOptionOr(map, u"句読点"), u"abc");
    EXPECT_EQ(integerOptionOr(map, u"句読点", 3), 3u);

    // The reverse case, an integer on a text row: the text getter succeeds with empty text, while
    // textOption reports nothing.
    EXPECT_EQ(setIntegerOption(map, u"引用行判定文字列", 4), 0);
    std::u16string s = u"x";
    EXPECT_EQ(getStringOption(map, u"引用行判定文字列", s), 0);
    EXPECT_EQ(s, u"");
    EXPECT_FALSE(textOption(map, u"引用行判定文字列").has_value());
    EXPECT_EQ(integerOption(map, u"引用行判定文字列"), 4u);

    // Unknown names, also those differing only in width or case, are refused and leave the map unchanged.
    const std::size_t before = map.size();
    // Half-width brackets here, against the full-width ones in the table.
    EXPECT_EQ(setIntegerOption(map, u"ハンドブック(略語)", 1), 15);
    EXPECT_EQ(setIntegerOption(map, u"句読点 ", 1), 15);
    EXPECT_EQ(setStringOption(map, u"", u"x"), 15);
    EXPECT_EQ(map.size(), before);
    EXPECT_EQ(setIntegerOption(map, u"ハンドブック（略語）", 1), 0);
    EXPECT_FALSE(integerOption(map, u"no such option").has_value());
}

TEST(OptionMap, ResetKeepsNameOnlyRows) {
    OptionMap map = defaultOptionMap();
    EXPECT_EQ(setIntegerOption(map, u"ログファイルサイズ", 1024), 0);
    // Moves an integer and a text option off their defaults, to show that the reset brings both
    // back while the name-only entry above keeps 1024.
    EXPECT_EQ(setIntegerOption(map, u"文中空白を保持する", 0), 0);
    EXPECT_EQ(setStringOption(map, u"文区切りルールファイル", u"/tmp/rules.txt"), 0);
    EXPECT_EQ(resetOptions(map), 0);
    EXPECT_EQ(integerOption(map, u"ログファイルサイズ"), 1024u);
    EXPECT_EQ(integerOption(map, u"文中空白を保持する"), 1u);
    EXPECT_EQ(textOption(map, u"文区切りルールファイル"), u"");
}

}  // namespace
}  // namespace zmprf
