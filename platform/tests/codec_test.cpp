#include "platform/codec.h"

#include <gtest/gtest.h>

namespace ferro::platform {
namespace {

struct RoundTrip {
  Encoding encoding;
  std::string bytes;
  std::u16string text;
};

// Byte forms and their UTF-16 text; each row must convert both ways without errors.
const RoundTrip kRoundTrips[] = {
    {Encoding::cp932, "\x81\x60", u"\uFF5E"},  // wave dash, Microsoft mapping
    {Encoding::cp932, "\x81\x5F", u"\uFF3C"},  // full-width reverse solidus
    {Encoding::cp932, "\x87\x40", u"\u2460"},  // circled 1 (NEC row 13)
    {Encoding::cp932, "\x87\x8A", u"\u3231"},  // parenthesised kabu
    {Encoding::cp932, "\x87\x8D", u"\u337E"},  // era name Meiji square
    {Encoding::cp932, "\xFA\x40", u"\u2170"},  // small roman one (IBM extension)
    {Encoding::cp932, "\x81\xCA", u"\uFFE2"},  // not sign
    {Encoding::cp932, "\x5C\x7E", u"\\~"},     // ASCII stays ASCII
    {Encoding::cp932, "\x82\xA0\xB1\xDE", u"\u3042\uFF71\uFF9E"},
    {Encoding::eucJp, "\xA4\xA2\x8E\xB1", u"\u3042\uFF71"},
    {Encoding::eucJp, "\x8F\xB0\xA1", u"\u4E02"},  // JIS X 0212 (three bytes)
    {Encoding::eucJp, "\xA1\xC1", u"\uFF5E"},
    {Encoding::utf8, "a\xE3\x81\x82", u"a\u3042"},
    {Encoding::utf8, "\xF0\xA0\xAE\xB7", u"\xD842\xDFB7"},  // outside the BMP: a surrogate pair
    {Encoding::utf8,
     "\xEF\xBB\xBF"
     "A",
     u"\uFEFF"
     "A"},  // a BOM is an ordinary character
    {Encoding::utf16le, std::string("A\0\x42\x30\x42\xD8\xB7\xDF", 8), u"A\u3042\xD842\xDFB7"},
    {Encoding::utf16be, std::string("\0A\x30\x42\xD8\x42\xDF\xB7", 8), u"A\u3042\xD842\xDFB7"},
};

TEST(Codec, RoundTripsInEveryEncoding) {
  for (const RoundTrip& row : kRoundTrips) {
    SCOPED_TRACE(std::string(encodingName(row.encoding)) + " row " + toUtf8(row.text));
    DecodeResult decoded = decode(row.bytes, row.encoding);
    EXPECT_EQ(decoded.text, row.text);
    EXPECT_FALSE(decoded.hadErrors);
    EncodeResult encoded = encode(row.text, row.encoding);
    EXPECT_EQ(encoded.bytes, row.bytes);
    EXPECT_FALSE(encoded.hadErrors);
  }
}

TEST(Codec, NecSelectedIbmRowDecodesButEncodesToIbmRow) {
  EXPECT_EQ(fromCp932("\xED\x40"), u"\u7E8A");
  EXPECT_EQ(toCp932(u"\u7E8A"), "\xFA\x5C");
}

TEST(Codec, UnmappableCharactersBecomeQuestionMarks) {
  struct Row {
    Encoding encoding;
    std::u16string text;
    std::string bytes;
  };
  const Row rows[] = {
      {Encoding::cp932,
       u"a\xD83D\xDE00"
       "b",
       "a?b"},  // one '?' for a whole surrogate pair
      {Encoding::cp932, u"\u00A5", "?"},
      {Encoding::cp932, u"\u4E02", "?"},  // only in JIS X 0212
      {Encoding::eucJp, u"\xD83D\xDE00", "?"},
      {Encoding::cp932, u"x\xD800y", "x?y"},  // lone surrogate
      {Encoding::utf8, u"x\xDC00y", "x\xEF\xBF\xBDy"},
      {Encoding::utf16le, u"\xD800", std::string("\xFD\xFF", 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(encodingName(row.encoding));
    EncodeResult encoded = encode(row.text, row.encoding);
    EXPECT_EQ(encoded.bytes, row.bytes);
    EXPECT_TRUE(encoded.hadErrors);
  }
}

TEST(Codec, InvalidBytesBecomeReplacementCharacters) {
  struct Row {
    Encoding encoding;
    std::string bytes;
    std::u16string text;
  };
  const Row rows[] = {
      {Encoding::utf8, "a\xC3", u"a\uFFFD"},  // truncated sequence
      {Encoding::utf8,
       "\xFF"
       "b",
       u"\uFFFD"
       "b"},
      {Encoding::utf8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate is not UTF-8
      {Encoding::cp932,
       "\x80"
       "a",
       u"\uFFFD"
       "a"},
      {Encoding::cp932, "a\x82", u"a\uFFFD"},                   // lead byte at the end
      {Encoding::utf16le, std::string("A\0B", 3), u"A\uFFFD"},  // odd byte count
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(encodingName(row.encoding));
    DecodeResult decoded = decode(row.bytes, row.encoding);
    EXPECT_EQ(decoded.text, row.text);
    EXPECT_TRUE(decoded.hadErrors);
  }
}

TEST(Codec, Cp932ByteLengthAndRepresentability) {
  EXPECT_EQ(cp932ByteLength(u""), 0u);
  EXPECT_EQ(cp932ByteLength(u"a\u3042\uFF71"), 4u);  // 1 + 2 + 1
  EXPECT_EQ(cp932ByteLength(u"\xD83D\xDE00"), 1u);   // counted as its '?'
  EXPECT_TRUE(isCp932Representable(u"\u2460\u3231"));
  EXPECT_FALSE(isCp932Representable(u"\u00A5"));
}

// ASCII text is copied without a converter; each unit below 0x80 must convert as it does beside a character
// that goes through the converter (CP932 swaps 0x1A, 0x1C and 0x7F among themselves).
TEST(Codec, AsciiConvertsAsTheConverterDoes) {
  struct Wide {
    Encoding encoding;
    std::u16string text;
    std::string bytes;
  };
  const Wide kWide[] = {{Encoding::cp932, u"\u3042", "\x82\xA0"},
                        {Encoding::eucJp, u"\u3042", "\xA4\xA2"},
                        {Encoding::utf8, u"\u3042", "\xE3\x81\x82"}};
  for (const Wide& wide : kWide) {
    for (char16_t unit = 0; unit < 0x80; ++unit) {
      SCOPED_TRACE(testing::Message() << encodingName(wide.encoding) << " unit " << static_cast<int>(unit));
      const std::u16string alone(1, unit);
      const EncodeResult plain = encode(alone, wide.encoding);
      const EncodeResult converted = encode(wide.text + alone, wide.encoding);
      EXPECT_EQ(plain.bytes, converted.bytes.substr(wide.bytes.size()));
      EXPECT_FALSE(plain.hadErrors);
      const std::string byte(1, static_cast<char>(unit));
      EXPECT_EQ(decode(byte, wide.encoding).text, decode(wide.bytes + byte, wide.encoding).text.substr(1));
    }
  }
  EXPECT_EQ(toCp932(u"\x1A"), "\x7F");
  EXPECT_EQ(cp932ByteLength(u"C:/dic/ZMPRF4ST.DIC"), 19u);
}

TEST(Codec, StripUtf8Bom) {
  std::string_view with = "\xEF\xBB\xBFx";
  EXPECT_TRUE(stripUtf8Bom(with));
  EXPECT_EQ(with, "x");
  std::string_view without = "\xEF\xBBx";
  EXPECT_FALSE(stripUtf8Bom(without));
  EXPECT_EQ(without.size(), 3u);
}

TEST(Codec, LongTextConvertsCompletely) {
  std::u16string text;
  for (int i = 0; i < 5000; ++i)
    text +=
        u"\u6F22\xD842\xDFB7"
        u"a";
  EXPECT_TRUE(fromUtf8(toUtf8(text)) == text);
  std::u16string sjis;
  for (int i = 0; i < 5000; ++i) sjis += u"\u6F22a\uFF71";
  EXPECT_TRUE(fromCp932(toCp932(sjis)) == sjis);
  EXPECT_EQ(toCp932(sjis).size(), 5000u * 4);
}

}  // namespace
}  // namespace ferro::platform
