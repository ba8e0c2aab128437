#include "engine/rules/grammar/kutouten_func.h"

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
    // A mark opening the sentence; two of them give one finding.
    {u"、:669 / 今日:5 は:514", "0+1 、 | 句読点がまちがっています | | "},
    {u"、:669 、:669 / 今日:5 は:514", "0+2 、、 | 句読点がまちがっています | | "},
    // After the opening run, the rest of the phrase is still examined.
    {u"、:669 今日:5 。:668 、:669",
     "0+1 、 | 句読点がまちがっています | | \n3+2 。、 | 句読点がまちがっています | | "},
    // Runs inside a phrase: two different marks, three marks, four not all equal.
    {u"今日:5 は:514 。:668 、:669", "3+2 。、 | 句読点がまちがっています | | "},
    {u"今日:5 は:514 、:669 。:668 、:669", "3+3 、。、 | 句読点がまちがっています | | "},
    {u"ええ:84 。:668 、:669 。:668 。:668", "2+4 。、。。 | 句読点がまちがっています | | "},
    // A single mark and a run of one mark repeated stand.
    {u"今日:5 は:514 、:669 / 晴れ:6 。:668", ""},
    {u"ええ:84 。:668 。:668 。:668 。:668", ""},
    // ., and ．， stand after a word that carries them (a Latin or full-width alphanumeric unknown word).
    {u"雨:1 .:668 ,:669", "1+2 ., | 句読点がまちがっています | | "},
    {u"abc:688 .:668 ,:669", ""},
    {u"ＡＢ:683 ．:668 ，:669", ""},
    {u"雨:1 ．:668 ，:669", "1+2 ．， | 句読点がまちがっています | | "},
    // Marks ending one phrase and opening the next do not form a run.
    {u"今日:5 、:669 / 。:668 晴れ:6", ""},
};

TEST(KutoutenFuncTest, SentencesFlaggedAndNot) {
    KutoutenFunc rule;
    for (const Case& c : kCases)
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
}

}  // namespace
}  // namespace zmprf
