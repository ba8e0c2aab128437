#include "engine/rules/grammar/josi_nuke_func.h"

#include <gtest/gtest.h>

#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::runRule;

struct Case {
    const char16_t* notation;
    const char* expected;
};

const Case kCases[] = {
    // A bare noun before a predicate phrase: the finding spans both phrases.
    {u"学校:1 / 行:720 き:777 ます:392 / 。:668", "0+6 学校行きます | 誤字脱字・助詞抜けの可能性があります | | "},
    // A listed pair stands, whatever the readings.
    {u"時間:1[ジカン] / あ:697[ア] れ:829 ば:618 / 行:720 く:778", ""},
    {u"時間:1 / あ:697[ゼンゼン] れ:829 ば:618 / 行:720 く:778", ""},
    // With a particle after the noun, or as the sentence's last phrase, nothing.
    {u"学校:1 へ:499 / 行:720 き:777 ます:392", ""},
    {u"学校:1", ""},
    // Two bare nouns in a row; a chain of three gives one finding for the first two.
    {u"私:24 / 彼:24 / 。:668", "0+2 私彼 | 誤字脱字・助詞抜けの可能性があります | | "},
    {u"私:24 / 彼:24 / 君:24 / 。:668", "0+2 私彼 | 誤字脱字・助詞抜けの可能性があります | | "},
    // A general noun as the second noun does not count.
    {u"私:24 / 学校:1 / 。:668", ""},
};

TEST(JosiNukeFuncTest, SentencesFlaggedAndNot) {
    JosiNukeFunc rule;
    for (const Case& c : kCases)
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
}

}  // namespace
}  // namespace zmprf
