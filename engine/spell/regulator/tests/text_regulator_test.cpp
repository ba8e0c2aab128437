// The text regulator: width, case, symbols, hyphens and drops, with the position map.
#include "engine/spell/regulator/text_regulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmprf::regulation {
namespace {

// A new regulator per call keeps cases independent. The checks are EXPECT because a function
// returning a value cannot use the fatal ASSERT forms.
std::u16string regulated(std::uint32_t options, std::u16string_view text, std::vector<std::int32_t>* map = nullptr) {
    TextRegulator regulator(400, options);
    EXPECT_EQ(regulator.status(), kReady);
    std::u16string out;
    EXPECT_TRUE(regulator.regulateWhole(text, out, map));
    return out;
}

TEST(TextRegulator, OptionsZeroIsIdentity) {
    std::vector<std::int32_t> map;
    // The sample mixes widths, kana, an iteration mark and a surrogate pair, which would each be
    // open to change under some option. With none set, both halves of the pair keep their own map
    // entry.
    const std::u16string text = u"Ａbc　かなカナ髙々ｶﾞ𠮷";
    EXPECT_EQ(regulated(0, text, &map), text);
    ASSERT_EQ(map.size(), text.size());
    for (std::size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map[i], static_cast<std::int32_t>(i));
}

TEST(TextRegulator, WidthAndCase) {
    struct Case {
        std::uint32_t options;
        std::u16string in, out;
    };
    // 0x4 widens and 0x8 raises to upper case, and neither undoes the other: full-width letters
    // stay full-width under 0x8. Final sigma and U+0450 in the last case lie outside the ranges
    // that are raised, so they stay as they are.
    const Case cases[] = {
        {0xC, u"abc", u"ＡＢＣ"},
        {0x8, u"ａｂｃ", u"ＡＢＣ"},
        {0x8, u"abc", u"ABC"},
        {0x4, u"Ab1!\"'\\~ ", u"Ａｂ１！”’￥￣　"},
        {0x4, u"｡｢｣､･ﾞﾟ", u"。「」、・゛゜"},
        {0x8, u"αβς ωабвёѐя", u"ΑΒς ΩАБВЁѐЯ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regulated(c.options, c.in), c.out) << std::hex << c.options;
    }
}

TEST(TextRegulator, HyphensAndProlongedMarks) {
    struct Case {
        std::uint32_t options;
        std::u16string out;
        std::vector<std::int32_t> map;
    };
    // Source: full-width hyphen, prolonged mark, hyphen-minus, half-width prolonged mark.
    const std::u16string in = u"－ー-ｰ";
    // The three bits interact. 0x1000 alone drops prolonged marks with -102, but together with
    // 0x2000 the marks count as hyphens and all four units get -101. 0x10000 drops hyphens unless
    // 0x2000 is set without 0x1000, which keeps them and turns prolonged marks into hyphens of
    // their own width. In the last case 0x4 then widens the half-width ones.
    const Case cases[] = {
        {0, in, {0, 1, 2, 3}},
        {0x1000, u"－-", {0, -102, 1, -102}},
        {0x2000, u"－－--", {0, 1, 2, 3}},
        {0x3000, u"", {-101, -101, -101, -101}},
        {0x10000, u"ーｰ", {-101, 0, -101, 1}},
        {0x11000, u"", {-101, -102, -101, -102}},
        {0x13000, u"", {-101, -101, -101, -101}},
        {0x12000, u"－－--", {0, 1, 2, 3}},
        {0x2004, u"－－－－", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> map;
        EXPECT_EQ(regulated(c.options, in, &map), c.out) << std::hex << c.options;
        EXPECT_EQ(map, c.map) << std::hex << c.options;
    }
}

TEST(TextRegulator, DroppedCharactersLeaveTheirCodes) {
    std::vector<std::int32_t> map;
    // Both widths of the space share a code, while the tab has another, so a reader of the map can
    // tell them apart.
    EXPECT_EQ(regulated(0x8000, u" \t　", &map), u"");
    EXPECT_EQ(map, (std::vector<std::int32_t>{-106, -107, -106}));
    EXPECT_EQ(regulated(0x10000, u"a.b．c_d＿e・f･g/h／", &map), u"abcdefgh");
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, -100, 1, -100, 2, -103, 3, -103, 4, -104, 5, -104, 6, -105, 7, -105}));
    // The tab is exempt from control dropping, so it takes output index 1 and b takes 2. The
    // delete character at the end is dropped along with the codes below the space.
    EXPECT_EQ(regulated(0x1, u"a\x01\r\n\tb\x7f", &map), u"a\tb");
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, -108, -108, -108, 1, 2, -108}));
}

TEST(TextRegulator, CodeSetsAndStatus) {
    // The values are the ends of the accepted ranges with the two special codes 1 and -1. The
    // refused ones below sit next to those ends.
    for (std::int32_t codeSet : {1, 100, 200, 201, 300, 301, 400, -1}) {
        TextRegulator regulator(codeSet, 0xC);
        EXPECT_EQ(regulator.status(), kReady) << codeSet;
    }
    for (std::int32_t codeSet : {0, 2, 99, 401, -2}) {
        TextRegulator regulator(codeSet, 0);
        EXPECT_EQ(regulator.status(), kCodeSetUnsupported) << codeSet;
    }
    // Classes 200 and 300 have no folding tables: the text is copied.
    TextRegulator copying(250, 0xC);
    std::u16string out;
    // 250 falls in the class for 201 to 300, so the upper-case and width bits of 0xC are accepted
    // but have no effect.
    ASSERT_TRUE(copying.regulateWhole(u"abc", out));
    EXPECT_EQ(out, u"abc");
    // Default construction leaves the code set class unset, so regulating fails until setOptions()
    // has succeeded.
    TextRegulator uninitialised;
    EXPECT_EQ(uninitialised.status(), kOutOfRange);
    EXPECT_FALSE(uninitialised.regulateWhole(u"abc", out));
}

}  // namespace
}  // namespace zmprf::regulation
