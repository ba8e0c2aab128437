#include "platform/string_map.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <vector>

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

// The plain way: a fresh string per step and ICU asked for every voiced kana when narrowing. The mapping
// must give exactly what this gives.
namespace plain {
constexpr char16_t kVoicedHalf = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoicedHalf = 0xFF9F;  // ﾟ
constexpr char16_t kVoicedCombining = 0x3099;
constexpr char16_t kSemiVoicedCombining = 0x309A;
constexpr char16_t kVoicedSpacing = 0x309B;      // ゛
constexpr char16_t kSemiVoicedSpacing = 0x309C;  // ゜

// Width partners of every BMP character, taken from the Unicode <wide> and <narrow> decompositions.
struct WidthTables {
  std::vector<char16_t> toFull = std::vector<char16_t>(0x10000, 0);
  std::vector<char16_t> toHalf = std::vector<char16_t>(0x10000, 0);
  const icu::Normalizer2* nfc = nullptr;

  WidthTables() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return;
    for (UChar32 c = 0; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      auto type = static_cast<UDecompositionType>(u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE));
      if (type != U_DT_WIDE && type != U_DT_NARROW) continue;
      icu::UnicodeString partner;
      if (!nfkc->getRawDecomposition(c, partner) || partner.length() != 1) continue;
      char16_t other = partner.charAt(0);
      if (type == U_DT_WIDE) {  // c is the full-width form of `other`
        if (!toHalf[c]) toHalf[c] = other;
        if (!toFull[other]) toFull[other] = static_cast<char16_t>(c);
      } else {  // c is the half-width form of `other`
        if (!toFull[c]) toFull[c] = other;
        if (!toHalf[other]) toHalf[other] = static_cast<char16_t>(c);
      }
    }
    // Alone, the half-width sound marks widen to the spacing marks; both forms narrow back.
    toFull[kVoicedHalf] = kVoicedSpacing;
    toFull[kSemiVoicedHalf] = kSemiVoicedSpacing;
    toHalf[kVoicedSpacing] = kVoicedHalf;
    toHalf[kSemiVoicedSpacing] = kSemiVoicedHalf;
    toHalf[kVoicedCombining] = kVoicedHalf;
    toHalf[kSemiVoicedCombining] = kSemiVoicedHalf;
  }
};

const WidthTables& widthTables() {
  static const WidthTables tables;
  return tables;
}

std::u16string toFullWidth(std::u16string_view text) {
  const WidthTables& t = widthTables();
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    char16_t wide = t.toFull[c] ? t.toFull[c] : c;
    if (i + 1 < text.size() && (text[i + 1] == kVoicedHalf || text[i + 1] == kSemiVoicedHalf) && t.nfc) {
      UChar32 mark = text[i + 1] == kVoicedHalf ? kVoicedCombining : kSemiVoicedCombining;
      UChar32 composed = t.nfc->composePair(wide, mark);
      if (composed > 0 && composed < 0x10000) {
        out.push_back(static_cast<char16_t>(composed));
        ++i;
        continue;
      }
    }
    out.push_back(wide);
  }
  return out;
}

std::u16string toHalfWidth(std::u16string_view text) {
  const WidthTables& t = widthTables();
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (t.toHalf[c]) {
      out.push_back(t.toHalf[c]);
      continue;
    }
    // A voiced kana whose base has a half-width form: base plus the half-width mark (ガ -> ｶﾞ).
    if (t.nfc && c >= 0x3000 && c < 0x3100) {
      icu::UnicodeString parts;
      if (t.nfc->getDecomposition(c, parts) && parts.length() == 2) {
        char16_t base = parts.charAt(0);
        char16_t mark = parts.charAt(1);
        if (t.toHalf[base] && (mark == kVoicedCombining || mark == kSemiVoicedCombining)) {
          out.push_back(t.toHalf[base]);
          out.push_back(mark == kVoicedCombining ? kVoicedHalf : kSemiVoicedHalf);
          continue;
        }
      }
    }
    out.push_back(c);
  }
  return out;
}

void toKatakana(std::u16string& text) {
  for (char16_t& c : text) {
    if (c >= 0x3041 && c <= 0x3096)
      c = static_cast<char16_t>(c + 0x60);
    else if (c == 0x309D || c == 0x309E)
      c = static_cast<char16_t>(c + 0x60);
  }
}

void toHiragana(std::u16string& text) {
  for (char16_t& c : text) {
    if (c >= 0x30A1 && c <= 0x30F6)
      c = static_cast<char16_t>(c - 0x60);
    else if (c == 0x30FD || c == 0x30FE)
      c = static_cast<char16_t>(c - 0x60);
  }
}

void changeCase(std::u16string& text, bool upper) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
    if (U16_LENGTH(mapped) != U16_LENGTH(c)) mapped = c;  // keep one unit for one unit
    if (mapped <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(mapped));
    } else {
      out.push_back(U16_LEAD(mapped));
      out.push_back(U16_TRAIL(mapped));
    }
  }
  text = std::move(out);
}

bool mapPlain(std::uint32_t flags, std::u16string_view source, std::u16string& out) {
  using namespace lcmap;
  constexpr std::uint32_t known =
      lowercase | uppercase | hiragana | katakana | halfWidth | fullWidth | linguisticCasing;
  if ((flags & ~known) != 0) return false;
  auto both = [flags](std::uint32_t a, std::uint32_t b) { return (flags & a) && (flags & b); };
  if (both(lowercase, uppercase) || both(hiragana, katakana) || both(halfWidth, fullWidth)) return false;

  std::u16string text(source);
  auto kanaAndCase = [&] {
    if (flags & katakana) toKatakana(text);
    if (flags & hiragana) toHiragana(text);
    if (flags & (lowercase | uppercase)) changeCase(text, (flags & uppercase) != 0);
  };
  if (flags & fullWidth) {
    text = toFullWidth(text);
    kanaAndCase();
  } else if (flags & halfWidth) {
    kanaAndCase();
    text = toHalfWidth(text);
  } else {
    kanaAndCase();
  }
  out = std::move(text);
  return true;
}

}  // namespace plain

// The plain tables come from a scan of the whole BMP. Every BMP unit in order (lone surrogates and one
// surrogate pair included), and every unit before a
// half-width sound mark, through every valid combination of flags.
TEST(StringMap, MatchesThePlainMappingOverTheBmp) {
  std::u16string all;
  std::u16string marked;
  for (std::uint32_t c = 0; c < 0x10000; ++c) {
    all.push_back(static_cast<char16_t>(c));
    marked.push_back(static_cast<char16_t>(c));
    marked.push_back(c % 2 ? u'\uFF9E' : u'\uFF9F');
  }
  const std::u16string samples[] = {all, marked, u"\uFF76\uFF9E\uFF9E\u30AC\u304C\uFF9F", u"\xD801\xDC00\xDC00\xD801"};
  const std::uint32_t cases[] = {0, lowercase, uppercase};
  const std::uint32_t kanas[] = {0, hiragana, katakana};
  const std::uint32_t widths[] = {0, halfWidth, fullWidth};
  for (const std::u16string& source : samples) {
    for (std::uint32_t caseFlag : cases) {
      for (std::uint32_t kana : kanas) {
        for (std::uint32_t width : widths) {
          const std::uint32_t flags = caseFlag | kana | width;
          std::u16string expected;
          std::u16string out = u"old contents";
          ASSERT_TRUE(plain::mapPlain(flags, source, expected));
          ASSERT_TRUE(mapLocaleString(flags, source, out)) << flags;
          ASSERT_EQ(out.size(), expected.size()) << flags;
          for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i]) << flags << " at " << i;
        }
      }
    }
  }
}

TEST(StringMap, WindowsFlagValues) {
  EXPECT_EQ(fullWidth | katakana, 0xA00000u);
  EXPECT_EQ(hiragana, 0x100000u);
  EXPECT_EQ(halfWidth, 0x400000u);
}

}  // namespace
}  // namespace ferro::platform
