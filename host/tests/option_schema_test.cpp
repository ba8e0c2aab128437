// The option schema, the presets and the option values of a request.
#include "host/option_schema.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/option_tables.h"
#include "platform/codec.h"

namespace {

using namespace ferro::host;

TEST(OptionSchema, SectionsHoldTheSixtyOptionsInNumberOrder) {
  const auto& all = sections();
  ASSERT_EQ(all.size(), 6u);
  const int counts[] = {12, 11, 15, 6, 10, 6};
  const char16_t* names[] = {u"誤りチェック", u"用語基準", u"表現洗練", u"字種統一", u"長さチェック", u"約物チェック"};
  // previous runs on across the sections, so the numbers rise through the whole schema and none
  // can occur twice.
  int previous = -1, total = 0;
  for (std::size_t s = 0; s < all.size(); ++s) {
    EXPECT_EQ(all[s].count(), counts[s]);
    EXPECT_EQ(all[s].name, names[s]);
    for (const OPTIONDEF& option : all[s].options) {
      EXPECT_GT(option.number, previous);
      previous = option.number;
      ++total;
    }
  }
  EXPECT_EQ(total, 60);
  EXPECT_EQ(all[0].options[0].number, 0);
  EXPECT_EQ(all[0].options[1].number, 2);  // no option 1
}

TEST(OptionSchema, SampleRows) {
  const auto& all = sections();
  const OPTIONDEF& homophones = all[0].options[8];
  EXPECT_EQ(homophones.number, 9);
  EXPECT_EQ(homophones.choices, u"チェックしない,少なめ,多め");
  const OPTIONDEF& eraYear = all[0].options[10];
  EXPECT_EQ(eraYear.choices, u"統一しない,\"元年\"に統一,\"1年\"に統一");
  EXPECT_EQ(eraYear.parentId, 10);
  const OPTIONDEF& punctuation = all[3].options[1];
  EXPECT_EQ(punctuation.number, 40);
  EXPECT_EQ(choiceCount(40), 13);
  EXPECT_EQ(punctuation.choices.rfind(u"しない,。、(半角全角で区別しない),．，(半角全角で区別しない),", 0), 0u);
  // The last nine UTF-16 units are exactly the last label, which also shows that no comma follows
  // it.
  EXPECT_EQ(punctuation.choices.substr(punctuation.choices.size() - 9), u"．、(半角で統一)");
  const OPTIONDEF& sentenceLength = all[4].options[1];
  EXPECT_EQ(sentenceLength.number, 46);
  EXPECT_EQ(sentenceLength.type, u"number");
  EXPECT_EQ(sentenceLength.minValue, 1);
  EXPECT_EQ(sentenceLength.maxValue, 999);
  EXPECT_EQ(sentenceLength.parentId, 45);
  EXPECT_EQ(all[5].options[0].group, u"リーダやダッシュを偶数個にする");
  // Option 0 has no number range, and its bound reads -1 rather than 0.
  EXPECT_EQ(all[0].options[0].minValue, -1);
  EXPECT_EQ(JoinChoices({}), u"");
}

TEST(OptionSchema, PresetSamples) {
  EXPECT_EQ(std::u16string(presetName(4)), u"公用文（解説・広報）");
  // Identifiers outside 0 to 6 give null instead of an empty set, so a caller must test the
  // pointer before it reads values.
  EXPECT_EQ(presetValues(7), nullptr);
  EXPECT_EQ(presetValues(-1), nullptr);
  struct Case {
    int preset, option, value;
  };
  const Case cases[] = {{0, 40, 5}, {1, 24, 2},  {2, 50, 15},  {3, 13, 2}, {4, 13, 3}, {5, 6, 0},
                        {6, 44, 7}, {6, 46, 60}, {1, 46, 140}, {0, 4, 0},  {2, 29, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(presetValues(c.preset)->GetValue(c.option), c.value) << c.preset << "/" << c.option;
}

// The return value tells whether the option number exists, not whether the value was taken: option
// 40 has 13 choices, so 13 returns 1 yet leaves 0, while 12 is stored. Number 61 returns 0, and
// reading it gives 0 as well.
TEST(OptionValues, SetValueChecksTheOptionsType) {
  struct Case {
    int number, value;
    int recognised;
    int stored;
  };
  // Several of the large values have low 16 bits that would pass on their own: 65596 is 65536 +
  // 60, and 60 is a valid length for option 46.
  const Case cases[] = {
      {40, 13, 1, 0},   {40, 12, 1, 12},    {40, -1, 1, 0},       {9, 2, 1, 2},      {9, 3, 1, 0},
      {0, 2, 1, 0},     {0, 0x10000, 1, 0}, {46, 999, 1, 999},    {61, 1, 0, 0},     {62, 1, 0, 0},
      {-1, 1, 0, 0},
      // The whole value counts, not its low 16 bits; option 1 is no option.
      {0, 65537, 1, 0}, {5, 65537, 1, 0},   {5, -65535, 1, 0},    {45, 65537, 1, 0}, {46, 65596, 1, 0},
      {46, 0x10000 + 5, 1, 0}, {40, 65548, 1, 0}, {40, -65536, 1, 0}, {9, 0x7FFFFFFF, 1, 0},
      {9, INT32_MIN + 1, 1, 0}, {1, 1, 0, 0},  {1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    OPTIONVALUES values;
    EXPECT_EQ(values.SetValue(c.number, c.value), c.recognised) << c.number << "=" << c.value;
    EXPECT_EQ(values.GetValue(c.number), c.stored) << c.number << "=" << c.value;
  }
}

TEST(OptionValues, AnOutOfRangeLengthSwitchesItsCheckOff) {
  for (int bad : {0, 1000}) {
    OPTIONVALUES values;
    values.SetValue(45, 1);
    values.SetValue(46, 120);
    // A refused value is not ignored: it overwrites the 120 with 0 and also clears option 45, the
    // parent of 46. The two bad values lie just outside the valid range of 1 to 999.
    values.SetValue(46, bad);
    EXPECT_EQ(values.GetValue(46), 0);
    EXPECT_EQ(values.GetValue(45), 0);
  }
  OPTIONVALUES values;
  values.SetValue(45, 1);
  values.SetValue(46, 999);
  EXPECT_EQ(values.GetValue(45), 1);
  // A later valid switch turns the check on again; the last record wins.
  values.SetValue(46, 0);
  values.SetValue(45, 1);
  EXPECT_EQ(values.GetValue(45), 1);
}

// The host's names of rule options agree with the engine's rule table (data/rules.tsv, column host_name).
TEST(OptionSchema, RuleOptionNamesAgreeWithTheRuleTable) {
  const char* root = std::getenv("FERROLINT_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/data/rules.tsv");
  std::map<unsigned int, std::string> named;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither blank nor a comment holds the column names.
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    // getline yields no cell after a final tab, so a row with an empty last column counts eight
    // cells and fails here.
    ASSERT_EQ(cells.size(), 9u) << line;
    if (cells[7] != "-") named[static_cast<unsigned int>(std::stoul(cells[2]))] = cells[7];
  }
  // A file that could not be opened yields no lines, and this check reports it before the
  // comparison does.
  ASSERT_FALSE(named.empty());
  std::map<unsigned int, std::string> shown;
  for (const DisplayNameRow& row : displayNameRows()) shown[row.ruleId] = ferro::platform::toUtf8(row.name);
  // Comparing whole maps works both ways: a name missing on either side fails, as does a differing
  // text.
  EXPECT_EQ(shown, named);
}

}  // namespace
