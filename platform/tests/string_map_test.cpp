#include "platform/string_map.h"

#include <gtest/gtest.h>

#include "platform/codec.h"

namespace ferro::platform {
namespace {

using namespace lcmap;

struct Row {
  std::uint32_t flags;
  std::u16string source;
  std::u16string expected;
};

const Row kRows[] = {
    // Width: ASCII, space and symbols.
    {fullWidth, u"Ab1 !~\\", u"\uFF21\uFF42\uFF11\u3000\uFF01\uFF5E\uFF3C"},
    {halfWidth, u"\uFF21\uFF42\uFF11\u3000\uFF01\uFF5E\uFF3C", u"Ab1 !~\\"},
    // Half-width katakana: sound marks compose when widening and decompose when narrowing.
    {fullWidth, u"\uFF76\uFF9E\uFF8A\uFF9F\uFF73\uFF9E\uFF71\uFF70",
     u"\u30AC\u30D1\u30F4\u30A2\u30FC"},  // ｶﾞﾊﾟｳﾞｱｰ -> ガパヴアー
    {halfWidth, u"\u30AC\u30D1\u30F4\u30A2\u30FC", u"\uFF76\uFF9E\uFF8A\uFF9F\uFF73\uFF9E\uFF71\uFF70"},
    {fullWidth, u"\uFF71\uFF9F", u"\u30A2\u309C"},  // ｱﾟ has no composed form: the mark stays separate
    {fullWidth, u"\uFF9E", u"\u309B"},              // a lone mark widens to the spacing mark
    {halfWidth, u"\u309B\u309C", u"\uFF9E\uFF9F"},
    {fullWidth, u"\uFF61\uFF62\uFF63\uFF64\uFF65", u"\u3002\u300C\u300D\u3001\u30FB"},  // ｡｢｣､･
    {halfWidth, u"\u3002\u300C\u300D\u3001\u30FB", u"\uFF61\uFF62\uFF63\uFF64\uFF65"},
    // Hiragana has no half-width form; kanji and other text stay as they are.
    {halfWidth, u"\u304C\u6F22\xD842\xDFB7", u"\u304C\u6F22\xD842\xDFB7"},
    // Kana.
    {katakana, u"\u3042\u304C\u3094\u309D\u30FC", u"\u30A2\u30AC\u30F4\u30FD\u30FC"},              // あがゔゝー
    {hiragana, u"\u30A2\u30AC\u30F4\u30FD\u30F7\u30F5", u"\u3042\u304C\u3094\u309D\u30F7\u3095"},  // ヷ has no hiragana
    {hiragana, u"\uFF71", u"\uFF71"},  // half-width katakana stays without fullWidth
    // Combined: the order of the steps matters.
    {fullWidth | hiragana, u"\uFF76\uFF9E\uFF77", u"\u304C\u304D"},  // ｶﾞｷ -> がき
    {halfWidth | katakana, u"\u304C\u304D", u"\uFF76\uFF9E\uFF77"},  // がき -> ｶﾞｷ
    {halfWidth | katakana | lowercase, u"\u3042\uFF21B", u"\uFF71ab"},
    // Case in both widths.
    {uppercase, u"abc\uFF41\u00E9", u"ABC\uFF21\u00C9"},
    {lowercase, u"ABC\uFF21\u0130x", u"abc\uFF41ix"},  // one unit for one: dotted I loses its dot
    {fullWidth | uppercase, u"ab", u"\uFF21\uFF22"},
    {lowercase | linguisticCasing, u"AB", u"ab"},
    // No flag copies; empty stays empty.
    {0, u"\uFF76\u3042A", u"\uFF76\u3042A"},
    {fullWidth, u"", u""},
};

TEST(StringMap, MapsWidthKanaAndCase) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(toUtf8(row.source) + " flags " + std::to_string(row.flags));
    std::u16string out = u"untouched";
    ASSERT_TRUE(mapLocaleString(row.flags, row.source, out));
    EXPECT_EQ(toUtf8(out), toUtf8(row.expected));
  }
}

TEST(StringMap, RejectsContradictoryOrUnknownFlags) {
  const std::uint32_t bad[] = {lowercase | uppercase, hiragana | katakana, halfWidth | fullWidth, 0x400u /* sort key */,
                               fullWidth | 0x02000000u};
  for (std::uint32_t flags : bad) {
    std::u16string out = u"kept";
    EXPECT_FALSE(mapLocaleString(flags, u"abc", out)) << flags;
    EXPECT_EQ(out, u"kept");
    EXPECT_EQ(mapLocaleString(flags, u"abc"), u"abc");
  }
}

TEST(StringMap, WindowsFlagValues) {
  EXPECT_EQ(fullWidth | katakana, 0xA00000u);
  EXPECT_EQ(hiragana, 0x100000u);
  EXPECT_EQ(halfWidth, 0x400000u);
}

}  // namespace
}  // namespace ferro::platform
