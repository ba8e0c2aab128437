/*
 * Runs mapString over a table of flag and text pairs, then chains a narrowing and a widening to
 * show that the symbol mapping cannot always be undone. The last test pins which arguments are
 * refused and that a refusal leaves the output string alone.
 */
#include "engine/foundation/map_string.h"

#include <gtest/gtest.h>

namespace zmprf {
namespace {

using namespace lcmapflag;

TEST(MapString, FixedSymbolPartnersAndVoicedU) {
    const struct {
        std::uint32_t flags;
        std::u16string source, expected;
    } cases[] = {
        {kFullWidth, u"\"~\\", u"\u201D\uFF5E\uFFE5"},
        {kFullWidth, u"A1!", u"Ａ１！"},
        {kHalfWidth, u"「」", u"\uFF62\uFF63"},
        {kHalfWidth, u"\uFFE3\uFF5E", u"~~"},
        {kHalfWidth, u"ＡＢＣ　１", u"ABC 1"},
        {kHalfWidth | kKatakana, u"がぎ", u"ｶﾞｷﾞ"},
        {kHiragana, u"ヴァイオリン", u"う゛ぁいおりん"},
        {kHiragana, u"ゔヴ", u"う゛う゛"},
        {kHiragana | kFullWidth, u"ｳﾞｧ", u"う゛ぁ"},
        {kKatakana | kFullWidth, u"ひらがな", u"ヒラガナ"},
        {kFullWidth, u"", u""},
        {0, u"そのまま", u"そのまま"},
    };
    for (const auto& c : cases) {
        // Starts non-empty, so the empty-source case shows that the result replaces the old text
        // instead of being appended to it.
        std::u16string out = u"old";
        ASSERT_TRUE(mapString(c.flags, c.source.c_str(), out)) << std::hex << c.flags;
        EXPECT_EQ(out, c.expected) << std::hex << c.flags;
    }
    // U+FFE3 narrows to "~", which widens back to U+FF5E.
    std::u16string half, full;
    ASSERT_TRUE(mapString(kHalfWidth, u"\uFFE3", half));
    ASSERT_TRUE(mapString(kFullWidth, half, full));
    EXPECT_EQ(full, u"\uFF5E");
}

TEST(MapString, RefusedFlagsLeaveTheResult) {
    std::u16string out = u"keep";
    EXPECT_FALSE(mapString(kHalfWidth | kFullWidth, u"abc", out));
    EXPECT_FALSE(mapString(kHiragana | kKatakana, u"abc", out));
    // The cast gives the null a definite pointer type. One string serves the three refused calls,
    // so the single check below covers them together.
    EXPECT_FALSE(mapString(kFullWidth, static_cast<const char16_t*>(nullptr), out));
    EXPECT_EQ(out, u"keep");
}

}  // namespace
}  // namespace zmprf
