// The service-free steps of the proofreading answer: lines, levels, merging, positions, composed details.
#include "host/proofread_results.h"
#include "host/proofread_cmd.h"

#include <gtest/gtest.h>

namespace {

using namespace ferro::host;

TEST(Lines, SplitAtLineFeeds) {
  // Offsets run a 0, b 1, CR 2, LF 3, so a line's end is the offset of its line feed, while its
  // text leaves the line feed out but keeps the carriage return.
  auto lines = splitLines(u"ab\r\ncd\n\nef\n");
  ASSERT_EQ(lines.size(), 4u);  // the blank line counts; the final line feed starts no line
  EXPECT_EQ(lines[0].text, u"ab\r");
  EXPECT_EQ(lines[0].start, 0);
  EXPECT_EQ(lines[0].end, 3);
  EXPECT_EQ(lines[1].start, 4);
  EXPECT_EQ(lines[2].text, u"");
  EXPECT_EQ(lines[3].text, u"ef");
  EXPECT_EQ(lines[3].start, 8);
  EXPECT_TRUE(splitLines(u"").empty());
}

// The third field is the last unit, inclusive: start 2 and length 4 give 5. A length of 0 uses the
// start itself.
RESULTDATA result(int index, int start, int length, int level, unsigned int rule) {
  return {index, start, length > 0 ? start + length - 1 : start, length, level, rule};
}

std::vector<int> keptIndexes(const std::vector<RESULTDATA>& input) {
  ResultMerger merger;
  for (const RESULTDATA& r : input) merger.add(r);
  std::vector<int> indexes;
  for (const RESULTDATA& r : merger.finish()) indexes.push_back(r.index);
  return indexes;
}

// Japanese results win over spelling ones even at a higher level; then the lower level wins, then
// the greater length, then the earlier result. In the chain the ranges are 0-4, 3-8 and 7-9: the
// first and the last do not touch, yet the middle one joins them in one group. The separate runs
// show that level comes before length: unit 6 at level 0 beats 5-6 at level 2.
TEST(Merging, KeepsOneResultPerRunOfOverlaps) {
  struct Case {
    const char* name;
    std::vector<RESULTDATA> input;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"lower level wins", {result(0, 0, 4, 2, 258), result(1, 2, 4, 0, 256)}, {1}},
      {"chain A-B-C is one group: the longest",
       {result(0, 0, 5, 2, 258), result(1, 3, 6, 2, 258), result(2, 7, 3, 2, 258)},
       {1}},
      {"Japanese before spelling", {result(0, 0, 4, 0, 32768), result(1, 0, 4, 2, 258)}, {1}},
      {"longer wins at equal level", {result(0, 0, 2, 1, 512), result(1, 0, 5, 1, 512)}, {1}},
      {"equals: the first", {result(0, 0, 3, 1, 512), result(1, 1, 3, 1, 513)}, {0}},
      {"separate runs in order", {result(0, 0, 2, 2, 258), result(1, 5, 2, 2, 258), result(2, 6, 1, 0, 256)}, {0, 2}},
      {"zero length ends at its start", {result(0, 5, 0, 2, 258), result(1, 5, 1, 0, 256)}, {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(keptIndexes(c.input), c.kept) << c.name;
  EXPECT_TRUE(keptIndexes({}).empty());
}

TEST(Positions, LineAndColumnOfFirstAndLastUnit) {
  auto lines = splitLines(u"一行目です\r\n二行目\n三");
  struct Case {
    int start, length;
    Position expected;
  };
  // The last unit is start + length - 1. For 3 and 6 that is 8, one unit into the line starting at
  // 7; for 7 and 0 it is 6, before the start, so the end stays at -1.
  const Case cases[] = {
      {1, 2, {0, 1, 0, 2}},   {5, 1, {0, 5, 0, 5}},  // the carriage return is the line's last character
      {7, 3, {1, 0, 1, 2}},   {3, 6, {0, 3, 1, 1}},  // across a line end
      {7, 0, {1, 0, -1, -1}},                        // length 0 at a line's first character: the end lies before it
      {11, 1, {2, 0, 2, 0}},  {-1, 2, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(locate(lines, c.start, c.length), c.expected) << c.start << "+" << c.length;
}

// The position search gives what a scan of the lines from the first gives, for every start and length on
// texts with empty lines, carriage returns and with and without a final line feed.
TEST(Positions, SearchAgreesWithAScanOfTheLines) {
  auto scan = [](const std::vector<ROWDATA>& lines, int start, int length) {
    Position position;
    if (start < 0) return position;
    int last = start + length - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (position.startLine < 0 && lines[i].start <= start && start <= lines[i].end) {
        position.startLine = static_cast<int>(i);
        position.startPos = start - lines[i].start;
      }
      // Requiring a start line first leaves the end at -1 when it lies on an earlier line, as with
      // length 0 at a line's first unit.
      if (position.startLine >= 0 && lines[i].start <= last && last <= lines[i].end) {
        position.endLine = static_cast<int>(i);
        position.endPos = last - lines[i].start;
        break;
      }
    }
    return position;
  };
  for (std::u16string_view text : {u"", u"\n", u"\n\n", u"ab\n\ncd\r\n", u"ab\n\ncd\r\ne", u"一\n二三\n\n四五六"}) {
    auto lines = splitLines(text);
    const int size = static_cast<int>(text.size());
    // The ranges run past both ends of the text, so positions without a line are compared as well.
    for (int start = -1; start <= size + 1; ++start) {
      for (int length = 0; start + length <= size + 2; ++length) {
        EXPECT_EQ(locate(lines, start, length), scan(lines, start, length)) << start << "+" << length;
      }
    }
  }
}

TEST(ComposedDetail, ByRuleAndTexts) {
  struct Case {
    unsigned int rule;
    std::u16string detail, comment, reason, expected;
  };
  // For 521 the addition is the last bracketed text of the reason, here 乙, and an unclosed bracket
  // adds nothing after the ellipsis. For 527 a detail that already has a line feed gives an empty
  // result.
  const Case cases[] = {
      {2054, u"D", u"C", u"", u"D\nC"},    {256, u"D", u"C", u"", u"D\n…C"},
      {513, u"D", u"", u"R", u"R。\nD"},   {527, u"D", u"", u"R", u"R\nD"},
      {527, u"D1\nD2", u"", u"R", u""},    {521, u"D", u"", u"旧（甲）新（乙）", u"D\n…乙"},
      {1025, u"D", u"", u"理由", u"D\n…"}, {521, u"D", u"", u"（未完", u"D\n…"},
      {32769, u"D", u"", u"R", u"R"},      {256, u"D", u"", u"R", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(composeDetail(c.rule, c.detail, c.comment, c.reason), c.expected) << c.rule;
}

TEST(AnswerLevels, ByRuleIdentifier) {
  const std::pair<unsigned int, int> cases[] = {{256, 0},  {32768, 0}, {521, 0},   {259, 1},  {2068, 1},
                                                {1031, 1}, {258, 2},   {32769, 2}, {1025, 2}, {2054, 2}};
  // Passing 1 shows that the rule decides: 256 comes back as 0 and 258 as 2. Rule 1033 keeps the
  // level it is given, as the two checks below show.
  for (const auto& [rule, level] : cases) EXPECT_EQ(answerLevel(rule, 1), level) << rule;
  EXPECT_EQ(answerLevel(1033, 0), 0);
  EXPECT_EQ(answerLevel(1033, 2), 2);
}

TEST(ServiceErrors, MapToAnswerCodes) {
  // Values without a code of their own fall back by size: 7 and 2999 give 310, 6001 gives 330.
  const std::pair<int, int> cases[] = {{0, 309},    {255, 311},  {256, 305},  {1001, 312}, {1002, 313},
                                       {1010, 314}, {7, 310},    {2999, 310}, {3000, 330}, {3001, 331},
                                       {3004, 332}, {3019, 333}, {3038, 334}, {6001, 330}};
  for (const auto& [value, code] : cases) EXPECT_EQ(answerCodeForServiceError(value), code) << value;
  EXPECT_EQ(ConvertEngineError(2, 1), 309);
}

}  // namespace
