#include "setupcheck/command_line.h"

#include <gtest/gtest.h>

#include "platform/codec.h"

namespace ferro::setupcheck {
namespace {

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedArgumentsWhole) {
  struct Row {
    std::u16string line;
    std::vector<std::u16string> arguments;
  };
  const Row rows[] = {
      {u"", {}},
      {u" \t ", {}},
      {u"/L result.txt", {u"/L", u"result.txt"}},
      {u"/L\t\"C:/My Files/result.txt\"  /Q", {u"/L", u"C:/My Files/result.txt", u"/Q"}},
      {u"\"\" x", {u"", u"x"}},
      {u"\"unterminated path", {u"unterminated path"}},
      {u"\"a b\"c", {u"a b", u"c"}},
      {u"a\"b", {u"a\"b"}},  // a quote inside an argument is kept
  };
  for (const Row& row : rows) EXPECT_EQ(SplitCommandLine(row.line), row.arguments) << platform::toUtf8(row.line);
}

TEST(CommandLine, FindsTheResultPath) {
  struct Row {
    std::u16string line;
    std::u16string path;
    bool missing;
  };
  const std::u16string longest(kMaxResultPathLength, u'a');
  const Row rows[] = {
      {u"", u"", false},
      {u"/L result.txt", u"result.txt", false},
      {u"-l \"/tmp/my result.txt\"", u"/tmp/my result.txt", false},
      {u"/Log result.txt", u"result.txt", false},  // further letters do not matter
      {u"/Q x /L a.txt other", u"a.txt", false},   // other switches and arguments are ignored
      {u"/L a.txt /L b.txt", u"b.txt", false},     // a later /L replaces the path
      {u"/L /tmp/l.txt", u"/tmp/l.txt", false},    // an absolute path is a path, not a switch
      {u"/L /l", u"/l", false},
      {u"/Lxxxxxxxxx /L a.txt", u"", false},  // ten characters after the slash end the parsing
      {u"/L a.txt -abcdefghij /L b.txt", u"a.txt", false},
      {u"/Lxxxxxxxx a.txt", u"a.txt", false},  // nine still count as /L
      {u"/L", u"", true},                      // /L as the last argument: no result file
      {u"/L a.txt /L", u"", true},
      {u"/ L a.txt", u"", false},
      {u"/L " + longest, longest, false},
  };
  for (const Row& row : rows) {
    CommandLine parsed = ParseCommandLine(SplitCommandLine(row.line));
    EXPECT_EQ(parsed.resultPath, row.path) << platform::toUtf8(row.line);
    EXPECT_EQ(parsed.resultPathMissing, row.missing) << platform::toUtf8(row.line);
    EXPECT_FALSE(parsed.resultPathTooLong) << platform::toUtf8(row.line);
  }
}

TEST(CommandLine, APathLongerThanTheLimitIsRefused) {
  CommandLine parsed = ParseCommandLine({u"/L", std::u16string(kMaxResultPathLength + 1, u'a')});
  EXPECT_EQ(parsed.resultPath, u"");
  EXPECT_TRUE(parsed.resultPathTooLong);
  parsed = ParseCommandLine({u"/L", std::u16string(5000, u'a'), u"/L", u"b.txt"});
  EXPECT_EQ(parsed.resultPath, u"b.txt");
  EXPECT_FALSE(parsed.resultPathTooLong);
}

}  // namespace
}  // namespace ferro::setupcheck
