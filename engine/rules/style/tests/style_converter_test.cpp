// The conversion tables and the helpers of the conversion rows.
#include <gtest/gtest.h>

#include <set>

#include "engine/rules/style/style_converter.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

// Checks the data tables behind the style conversion and one helper that builds polite negatives.
// The first test pins the codes and order of the four row lists and requires an action in every
// row, the second checks which entries of one row carry a position test, and the third runs
// hand-built morphemes through politeNegativeStem. The tests share no state and may run in any
// order.
TEST(StyleConverterRows, FourListsWithTheirRowsInOrder) {
    const std::pair<std::span<const style::ConversionRow>, std::vector<std::uint32_t>> lists[] = {
        {style::imperativeToPoliteRows(), {0xB4, 0xB5}},
        {style::plainToPoliteRows(), {0x9E, 0x9F, 0x9A, 0xA3, 0xA1, 0xA2, 0x98, 0x99, 0x6E, 0x6F, 0x70, 0x71, 0x69,
                                      0x68, 0x64, 0x65, 0x66, 0x67, 0xAB, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x87, 0x86,
                                      0x82, 0x83, 0x84, 0x85, 0x97, 0x91, 0x92, 0x90, 0x8F, 0x8C, 0x8D, 0x8E, 0xA0}},
        {style::imperativeToPlainRows(), {0xFA, 0xFB, 0xFC, 0xF3, 0xF0, 0xF1, 0xF2}},
        {style::politeToPlainRows(),
         {0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0x10C, 0x10D, 0x10E, 0x10F,
          0x110, 0x111, 0x112, 0x113, 0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x11B,
          0x11C, 0xE7,  0xCC,  0xCA,  0xC8,  0xC9,  0xD2,  0xD3,  0xD6,  0xD7,  0xD4,  0xD5,
          0xD8,  0xDA,  0xE8,  0xDC,  0xE3,  0xDD,  0xDE,  0xDF,  0xE0,  0xE1,  0xE2,  0xE6}},
    };
    // Whole vectors are compared, so a missing, added or swapped row fails, not just a wrong code.
    for (const auto& [rows, codes] : lists) {
        std::vector<std::uint32_t> actual;
        for (const style::ConversionRow& row : rows) {
            actual.push_back(row.code);
            EXPECT_NE(row.action, nullptr) << row.code;
        }
        EXPECT_EQ(actual, codes);
    }
}

TEST(StyleConverterRows, PositionTestsLandOnTheirEntries) {
    // Row 0xFB tests E-5 to E-1; entry i stands for E + (i - 7).
    const style::ConversionRow& row = style::imperativeToPlainRows()[1];
    // The row is picked by index, so a changed order must stop the test here, before another row's
    // entries are judged.
    ASSERT_EQ(row.code, 0xFBu);
    for (int i = 0; i < style::kEntryCount; ++i) {
        // E-5 is entry 2 (2 - 7 = -5) and E-1 is entry 6; the entries outside that span must have
        // no test.
        const bool tested = i >= 2 && i <= 6;
        EXPECT_EQ(row.entries[i].morphemeTest != nullptr, tested) << i;
    }
    EXPECT_EQ(row.entries[4].formMask, 0x40u);
}

MORPHINFO word(std::uint32_t code, const std::u16string& text, std::vector<std::uint32_t> ids = {}) {
    MORPHINFO m;
    m.assign(code, text);
    // Without ids the morpheme keeps whatever word ids assign gave it.
    if (!ids.empty()) m.wordIds().setNumbers(ids);
    return m;
}

TEST(PoliteNegativeStem, ByWordIdAndCode) {
    struct Row {
        MORPHINFO stem;
        bool ok;
        const char16_t* expected;
    };
    // In 知らん the ん goes and ら moves to り before ません; ない under code 351 loses its い, which gives
    // なません.
    const Row rows[] = {
        {word(239, u"な", {0x43C0}), true, u"ありません"},
        {word(351, u"ない"), true, u"なません"},
        {word(697, u"知らん", {0x43C2}), true, u"知りません"},
        {word(697, u"知ん", {0x43C2}), false, u""},  // 知 has no kana column
        {word(1, u"本"), false, u""},
        {word(239, u""), false, u""},
    };
    for (const Row& row : rows) {
        std::u16string out;
        EXPECT_EQ(politeNegativeStem(row.stem, out), row.ok) << styletest::u8(row.stem.text());
        // The text is compared for successful rows only, so what a failed call leaves in out is
        // not pinned.
        if (row.ok) {
            EXPECT_EQ(styletest::u8(out), styletest::u8(row.expected));
        }
    }
}

}  // namespace
}  // namespace zmprf
