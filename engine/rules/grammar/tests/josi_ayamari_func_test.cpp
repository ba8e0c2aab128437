#include "engine/rules/grammar/josi_ayamari_func.h"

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
    // A parallel と with no partner: the candidate drops that と.
    {u"ミカン:1 と:504 を:494 / 買:695 っ:834 た:400 / 。:668",
     "0+5 ミカンとを | 「と」の並列用法を誤っている可能性があります | ミカンを | "},
    {u"ミカン:1 と:504 が:502 / 好き:6 。:668",
     "0+5 ミカンとが | 「と」の並列用法を誤っている可能性があります | ミカンが | "},
    // The partner earlier in the sentence.
    {u"リンゴ:1 と:504 / ミカン:1 と:504 を:494 / 買:695 っ:834 た:400 / 。:668", ""},
    // とこ after a word in its attributive form: a stray と; the candidate drops the phrase's first unit.
    {u"見:147 た:401 / とこ:1 と:504 を:494 / 忘れ:149 た:400",
     "2+4 とことを | 誤字脱字・助詞誤りの可能性があります | ことを | "},
    // てこ (梃子) with とが stands.
    {u"てこ:1 と:504 が:502 / 要:6 る:250", ""},
    // Only とが, とに, とを.
    {u"ミカン:1 と:504 / 買:695 っ:834 た:400", ""},
};

TEST(JosiAyamariFuncTest, SentencesFlaggedAndNot) {
    JosiAyamariFunc rule;
    for (const Case& c : kCases)
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
}

}  // namespace
}  // namespace zmprf
