// Option values as the checking service's properties, and the display names of the rules.
#include "host/option_properties.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace ferro::host;

// A repeated id keeps its last value, and the order is lost. Indexing the result with an id that
// was not sent gives 0, so an expected 0 does not prove that the property was sent.
std::map<int, int> asMap(const std::vector<PropertyCall>& calls) {
  std::map<int, int> byId;
  for (const PropertyCall& call : calls) byId[call.id] = call.value;
  return byId;
}

TEST(PropertyCalls, FollowTheFixedOrder) {
  const int order[] = {256,  257,  258,  259,  260,  261,  271,  262,  263,  264,  265,  266,  267,  268,
                       270,  273,  514,  512,  513,  522,  523,  515,  516,  517,  519,  521,  526,  527,
                       518,  520,  524,  525,  1024, 1025, 1026, 1027, 1034, 1028, 1029, 1033, 1035, 1032,
                       1030, 1031, 1036, 1037, 2048, 2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056, 2057,
                       2058, 2059, 2061, 2062, 2064, 2066, 2068, 2067, 2065, 32768};
  OPTIONVALUES off;
  std::vector<PropertyCall> calls = propertyCalls(off);
  // This must be the fatal form: the loop indexes order by the length of calls, so a longer list
  // would read past the array.
  ASSERT_EQ(calls.size(), std::size(order));
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].id, order[i]) << i;

  // Option 12 switches the spelling check on. Property 32768 stays at index 65 with the value 1,
  // and twelve settings follow it: 65 + 13 = 78 calls.
  OPTIONVALUES spelling;
  spelling.SetValue(12, 1);
  calls = propertyCalls(spelling);
  ASSERT_EQ(calls.size(), 78u);
  const PropertyCall tail[] = {{32768, 1}, {32769, 1}, {32770, 0}, {32771, 0}, {32772, 0}, {32773, 1}, {32774, 1},
                               {32775, 1}, {32776, 1}, {32777, 1}, {32778, 1}, {32779, 1}, {32780, 0}};
  for (std::size_t i = 0; i < std::size(tail); ++i) EXPECT_EQ(calls[65 + i], tail[i]) << i;
}

TEST(PropertyCalls, PresetZero) {
  auto byId = asMap(propertyCalls(*presetValues(0)));
  EXPECT_EQ(byId[2049], 42);
  EXPECT_EQ(byId[270], 23);
  EXPECT_EQ(byId[32768], 1);
  EXPECT_EQ(byId[265], 0x8000);  // ら抜き off, brackets left out
  EXPECT_EQ(byId[2054], 60);
}

// Some options share one property. For 265, option 5 gives bit 0 and 0x8000 is set while option 6
// is off; 1032 treats 33 and 34 alike. For 270, option 10 gives 7 and option 11 adds 16 per step,
// 7 + 2 * 16 = 39, but nothing while option 10 is off. Option 14 is split: value 1 sets 512, and
// the larger values tested give 8 minus the value in 513, so 2 becomes 6.
TEST(PropertyCalls, SpecialEncodings) {
  struct Case {
    std::vector<std::pair<int, int>> options;
    int property;
    int expected;
  };
  const Case cases[] = {
      {{{5, 1}}, 265, 0x8001},
      {{{5, 1}, {6, 1}}, 265, 1},
      {{{33, 1}}, 1032, 0x8001},
      {{{33, 1}, {34, 1}}, 1032, 1},
      {{{10, 1}}, 270, 7},
      {{{10, 1}, {11, 1}}, 270, 23},
      {{{10, 1}, {11, 2}}, 270, 39},
      {{{11, 2}}, 270, 0},
      {{{14, 1}}, 512, 1},
      {{{14, 1}}, 513, 0},
      {{{14, 2}}, 513, 6},
      {{{14, 4}}, 513, 4},
      {{{14, 7}}, 513, 1},
      {{{14, 2}}, 512, 0},
      {{{15, 1}}, 522, 3},
      {{{15, 2}}, 522, 15},
      {{{15, 2}}, 523, 1},
      {{{15, 1}}, 523, 0},
      {{{16, 1}}, 515, 1},
      {{{16, 1}, {17, 1}}, 515, 2},
      {{{17, 1}}, 515, 0},
      {{{45, 0}, {46, 300}}, 2054, 0},
      {{{45, 1}, {46, 300}}, 2054, 300},
      {{{55, 1}, {57, 1}}, 2064, 6},
      {{{56, 1}, {58, 1}}, 2064, 9},
  };
  for (const Case& c : cases) {
    OPTIONVALUES values;
    for (const auto& [number, value] : c.options) values.SetValue(number, value);
    EXPECT_EQ(asMap(propertyCalls(values))[c.property], c.expected) << "property " << c.property;
  }
}

// Option value 0 still encodes to 48, so leaving the option alone does not send 0. Value 13, one
// past the last choice, gives 0.
TEST(PropertyCalls, PunctuationPairEncoding) {
  const std::pair<int, int> cases[] = {{0, 48}, {1, 58}, {2, 53}, {3, 54},  {4, 57},
                                       {5, 42}, {8, 41}, {9, 26}, {12, 25}, {13, 0}};
  for (const auto& [option, expected] : cases) EXPECT_EQ(encodePunctuationPair(option), expected) << option;
}

TEST(DisplayNames, ByRuleAndOptions) {
  OPTIONVALUES values;
  EXPECT_EQ(GetFunctionName(256, values), u"間違い熟語");
  EXPECT_EQ(GetFunctionName(2068, values), u"約物［括弧空白］");
  EXPECT_EQ(GetFunctionName(1036, values), u"あいまいな表現［程度・時期］");
  EXPECT_EQ(GetFunctionName(32768, values), u"スペルチェック");
  EXPECT_EQ(GetFunctionName(32780, values), u"スペルチェック");
  // 518 is sent as a property yet has no name, so an empty result does not mean an unknown
  // property.
  for (unsigned int unknown : {269u, 518u, 2060u, 32781u}) EXPECT_EQ(GetFunctionName(unknown, values), u"") << unknown;
  EXPECT_EQ(GetFunctionName(514, values), u"送り仮名［本則］");
  values.SetValue(13, 2);
  EXPECT_EQ(GetFunctionName(514, values), u"送り仮名［公用文］");
  values.SetValue(13, 3);
  EXPECT_EQ(GetFunctionName(514, values), u"送り仮名［公用文（解説・広報）］");
  EXPECT_EQ(displayNameRows().size(), 56u);
}

}  // namespace
