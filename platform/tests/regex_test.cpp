#include "platform/regex.h"

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/library.h"

namespace ferro::platform {
namespace {

struct SearchRow {
  std::u16string pattern;
  RegexOptions options;
  std::u16string text;
  std::size_t start;
  bool found;
  std::size_t position;
  std::size_t length;
};

// "𠮷" (U+20BB7) is two UTF-16 units; positions are always in units.
const SearchRow kSearches[] = {
    {u"(.)b", RegexOptions::none,
     u"a\xD842\xDFB7"
     u"b",
     0, true, 1, 3},
    {u"[\xD842\xDFB7]+", RegexOptions::none, u"x\xD842\xDFB7\xD842\xDFB7y", 0, true, 1, 4},
    {u"[\u3041-\u3093]+", RegexOptions::none, u"\u6F22\u5B57\u3072\u3089\u304C\u306A\u30AB\u30CA", 0, true, 2, 4},
    {u"abc", RegexOptions::icase, u"xABC", 0, true, 1, 3},
    {u"\uFF21\uFF22", RegexOptions::icase, u"\uFF41\uFF42", 0, true, 0, 2},  // full-width letters fold too
    {u"^b", RegexOptions::none, u"a\nb", 0, true, 2, 1},                     // '^' at line starts by default
    {u"^b", RegexOptions::singleLine, u"a\nb", 0, false, 0, 0},
    {u"a.b", RegexOptions::none, u"a\nb", 0, true, 0, 3},  // '.' takes line breaks by default
    {u"a.b", RegexOptions::dotExcludesNewline, u"a\nb", 0, false, 0, 0},
    {u"a.b", RegexOptions::literal, u"axb a.b", 0, true, 4, 3},
    {u"a b # comment", RegexOptions::extended, u"xab", 0, true, 1, 2},
    {u"^a", RegexOptions::none, u"ba", 1, false, 0, 0},  // the character before start is seen
    {u"\\bc", RegexOptions::none, u"abc c", 2, true, 4, 1},
    {u"c", RegexOptions::none, u"abc", 2, true, 2, 1},
    {u"b", RegexOptions::none,
     u"\xD800"
     u"b",
     0, true, 1, 1},                                              // lone surrogate in the text
    {u".", RegexOptions::none, u"\xD842\xDFB7", 1, false, 0, 0},  // start inside a pair moves past it
    {u"x", RegexOptions::none, u"abc", 4, false, 0, 0},           // start beyond the end
};

TEST(Regex, SearchReturnsUtf16Positions) {
  for (const SearchRow& row : kSearches) {
    SCOPED_TRACE(toUtf8(row.pattern) + " in " + toUtf8(row.text));
    Regex regex(row.pattern, row.options);
    ASSERT_TRUE(regex.valid()) << regex.error();
    RegexMatch match;
    RegexStatus status = regex.search(row.text, match, row.start);
    ASSERT_EQ(status, row.found ? RegexStatus::matched : RegexStatus::noMatch);
    if (row.found) {
      EXPECT_EQ(match.position(), row.position);
      EXPECT_EQ(match.length(), row.length);
    }
  }
}

TEST(Regex, SubMatchesCarryPositionsAndTakePart) {
  const std::u16string text = u"\xD842\xDFB7=\u5024;b";
  Regex regex(u"(.)=(.)|(b)");
  ASSERT_EQ(regex.groupCount(), 3u);
  RegexMatch match;
  ASSERT_EQ(regex.search(text, match), RegexStatus::matched);
  ASSERT_EQ(match.groups.size(), 4u);
  EXPECT_EQ(match.groups[1].position, 0u);
  EXPECT_EQ(match.groups[1].length, 2u);
  EXPECT_EQ(match.str(text, 2), u"\u5024");
  EXPECT_FALSE(match.groups[3].matched);
  EXPECT_EQ(match.str(text, 3), u"");

  ASSERT_EQ(regex.search(text, match, 4), RegexStatus::matched);
  EXPECT_FALSE(match.groups[1].matched);
  EXPECT_EQ(match.groups[3].position, 5u);
}

TEST(Regex, MatchAtAndMatchWhole) {
  Regex regex(u"b+");
  RegexMatch match;
  EXPECT_EQ(regex.matchAt(u"abbc", match, 0), RegexStatus::noMatch);
  ASSERT_EQ(regex.matchAt(u"abbc", match, 1), RegexStatus::matched);
  EXPECT_EQ(match.position(), 1u);
  EXPECT_EQ(match.length(), 2u);
  EXPECT_EQ(regex.matchWhole(u"bbb", match), RegexStatus::matched);
  EXPECT_EQ(regex.matchWhole(u"bbbc", match), RegexStatus::noMatch);
}

// A pattern that prefers an empty match where it starts: matchAt takes the empty one, matchNonEmptyAt the
// first that is not empty, and nothing when there is none.
TEST(Regex, MatchNonEmptyAtSkipsThePreferredEmptyMatch) {
  struct Row {
    std::u16string pattern;
    std::size_t atLength;        // what matchAt gives
    std::size_t nonEmptyLength;  // what matchNonEmptyAt gives; 0: no match
  };
  const Row rows[] = {
      {u"(ab)??", 0, 2}, {u"(|ab)", 0, 2}, {u"(ab)*?", 0, 2}, {u"(ab)?", 2, 2},
      {u"(ab)*", 2, 2},  {u"a??b", 2, 2},  {u"x?", 0, 0},     {u"(?=a)", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(toUtf8(row.pattern));
    Regex regex(row.pattern);
    RegexMatch match;
    ASSERT_EQ(regex.matchAt(u"abc", match, 0), RegexStatus::matched);
    EXPECT_EQ(match.length(), row.atLength);
    const RegexStatus status = regex.matchNonEmptyAt(u"abc", match, 0);
    EXPECT_EQ(status, row.nonEmptyLength == 0 ? RegexStatus::noMatch : RegexStatus::matched);
    if (status == RegexStatus::matched) {
      EXPECT_EQ(match.position(), 0u);
      EXPECT_EQ(match.length(), row.nonEmptyLength);
    }
  }
  RegexMatch match;
  ASSERT_EQ(Regex(u"(|c)").matchNonEmptyAt(u"abc", match, 2), RegexStatus::matched);
  EXPECT_EQ(match.position(), 2u);
  EXPECT_EQ(match.length(), 1u);
}

TEST(Regex, FindAllFollowsPerlRulesForEmptyMatches) {
  struct Row {
    std::u16string pattern;
    std::u16string text;
    std::vector<std::pair<std::size_t, std::size_t>> matches;
  };
  const Row rows[] = {
      {u"a*", u"baa", {{0, 0}, {1, 2}, {3, 0}}},
      {u".", u"a\xD842\xDFB7", {{0, 1}, {1, 2}}},
      {u"\u3001|\u3002", u"\u3042\u3001\u3044\u3002", {{1, 1}, {3, 1}}},
      {u"z", u"abc", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(toUtf8(row.pattern));
    std::vector<RegexMatch> matches;
    RegexStatus status = Regex(row.pattern).findAll(row.text, matches);
    EXPECT_EQ(status, row.matches.empty() ? RegexStatus::noMatch : RegexStatus::matched);
    std::vector<std::pair<std::size_t, std::size_t>> got;
    for (const RegexMatch& m : matches) got.emplace_back(m.position(), m.length());
    EXPECT_EQ(got, row.matches);
  }
}

TEST(Regex, ForEachStopsWhenAsked) {
  int calls = 0;
  Regex(u"a").forEach(u"aaaa", [&](const RegexMatch&) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

TEST(Regex, BadPatternIsReportedNotThrown) {
  for (const char16_t* pattern : {u"(", u"[a-", u"a{2,1}", u"*"}) {
    Regex regex(pattern);
    EXPECT_FALSE(regex.valid()) << toUtf8(pattern);
    EXPECT_FALSE(regex.error().empty());
    RegexMatch match;
    EXPECT_EQ(regex.search(u"aaa", match), RegexStatus::noMatch);
  }
  EXPECT_FALSE(Regex().valid());
}

// Boost gives up on a repeated group over a long text (its backtracking stack runs out); the same path
// reports its complexity limit, which takes about a second to reach and is not exercised here.
// The regex library (and ICU's i18n library under Boost.Regex) is loaded with the first pattern compiled, not
// before: an empty regex answers without it. Run in a process of its own.
TEST(Regex, TheEngineIsLoadedWithTheFirstPattern) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto loaded = [](const char* name) {
          std::filesystem::path path;
          return loadedModulePath(name, path);
        };
        const bool before = loaded("libferro_regex.so");
        Regex empty;
        RegexMatch match;
        const bool emptyAnswers = !empty.valid() && empty.error().empty() && empty.pattern().empty() &&
                                  empty.groupCount() == 0 && empty.search(u"a", match) == RegexStatus::noMatch;
        const bool stillUnloaded = !loaded("libferro_regex.so");
        Regex compiled(u"(a)b");
        const bool works = compiled.valid() && compiled.groupCount() == 1 &&
                           compiled.search(u"xab", match) == RegexStatus::matched && match.position() == 1;
        std::exit(!before && emptyAnswers && stillUnloaded && works && loaded("libferro_regex.so") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Regex, BoostGivingUpBecomesAnError) {
  Regex regex(u"(a|b)*c");
  ASSERT_TRUE(regex.valid());
  const std::u16string text(100000, u'a');
  RegexMatch match;
  std::string error;
  EXPECT_EQ(regex.search(text, match, 0, &error), RegexStatus::error);
  EXPECT_FALSE(error.empty());
  std::vector<RegexMatch> all;
  error.clear();
  EXPECT_EQ(regex.findAll(text, all, &error), RegexStatus::error);
  EXPECT_FALSE(error.empty());
}

TEST(Regex, CopiesShareTheCompiledForm) {
  Regex original(u"\\d+");
  Regex copy = original;
  RegexMatch match;
  EXPECT_EQ(copy.search(u"ab12", match), RegexStatus::matched);
  EXPECT_EQ(copy.pattern(), u"\\d+");
  EXPECT_EQ(match.position(), 2u);
}

}  // namespace
}  // namespace ferro::platform

namespace ferro::platform {
namespace {

// Every non-empty match with the templates expanded: groups, the whole match, a missing group, characters
// outside the BMP, and patterns that could match empty never do.
TEST(Regex, NonEmptyMatchesWithExpandedTemplates) {
  Regex regex(u"(\\d+)(ケ|ヶ)月");
  std::vector<std::u16string> seen;
  const std::u16string text = u"3ケ月と12ヶ月と😀";
  EXPECT_EQ(regex.forEachNonEmpty(text, {u"$1か月", u"[$&]", u"$3", u"$$"},
                                  [&](const RegexMatch& m, const std::vector<std::u16string>& expanded) {
                                    seen.push_back(std::u16string(m.str(text)) + u"|" + expanded[0] + u"|" +
                                                   expanded[1] + u"|" + expanded[2] + u"|" + expanded[3]);
                                    return true;
                                  }),
            RegexStatus::matched);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"3ケ月|3か月|[3ケ月]||$", u"12ヶ月|12か月|[12ヶ月]||$"}));

  Regex emoji(u".😀");
  std::vector<std::u16string> wide;
  emoji.forEachNonEmpty(text, {u"<$&>"}, [&](const RegexMatch& m, const std::vector<std::u16string>& e) {
    EXPECT_EQ(m.length(), 3u);  // a surrogate pair is two units
    wide.push_back(e[0]);
    return true;
  });
  EXPECT_EQ(wide, (std::vector<std::u16string>{u"<と😀>"}));

  Regex empty(u"a*");
  std::vector<std::size_t> starts;
  EXPECT_EQ(empty.forEachNonEmpty(u"baab", {},
                                  [&](const RegexMatch& m, const std::vector<std::u16string>&) {
                                    starts.push_back(m.position());
                                    return true;
                                  }),
            RegexStatus::matched);
  EXPECT_EQ(starts, (std::vector<std::size_t>{1}));
  EXPECT_EQ(Regex(u"x*").forEachNonEmpty(u"abc", {},
                                         [](const RegexMatch&, const std::vector<std::u16string>&) { return true; }),
            RegexStatus::noMatch);
}

}  // namespace
}  // namespace ferro::platform
