/*
 * Drives StringTokenizer through the loop its callers need, asking hasMoreTokens before each
 * nextToken, and compares the collected tokens. Neighbouring delimiters are not merged, so n of
 * them give n + 1 tokens, some possibly empty.
 */
#include "engine/foundation/string_tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace zmprf {
namespace {

std::vector<std::u16string> split(std::u16string_view text, std::u16string_view delimiters) {
    StringTokenizer t(text, delimiters);
    std::vector<std::u16string> out;
    while (t.hasMoreTokens()) {
        out.push_back(t.nextToken());
        if (out.size() > 100) break;  // a tokenizer that never ends fails below, not by hanging
    }
    return out;
}

using Tokens = std::vector<std::u16string>;

// Empty text still yields one empty token, and each character of the delimiter string splits by
// itself. With no delimiters the text comes back whole.
TEST(StringTokenizer, SplitsAtEverySingleDelimiter) {
    const struct {
        std::u16string text, delimiters;
        Tokens tokens;
    } cases[] = {
        {u"A,,B", u",", {u"A", u"", u"B"}},
        {u"A,", u",", {u"A", u""}},
        {u"", u",", {u""}},
        {u",", u",", {u"", u""}},
        {u",A", u",", {u"", u"A"}},
        {u"abc", u",", {u"abc"}},
        {u"a,b;c", u",;", {u"a", u"b", u"c"}},
        {u"例,注 , ,Ⅰ", u",", {u"例", u"注 ", u" ", u"Ⅰ"}},
        {u"a\tb", u"", {u"a\tb"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiters), c.tokens) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(StringTokenizer, NextTokenAfterTheEndIsEmpty) {
    StringTokenizer t(u"a", u",");
    ASSERT_TRUE(t.hasMoreTokens());
    EXPECT_EQ(t.nextToken(), u"a");
    EXPECT_FALSE(t.hasMoreTokens());
    // A real token can be empty as well, so this result cannot serve as the end sign; only
    // hasMoreTokens tells the two apart.
    EXPECT_EQ(t.nextToken(), u"");
    EXPECT_FALSE(t.hasMoreTokens());
}

}  // namespace
}  // namespace zmprf
