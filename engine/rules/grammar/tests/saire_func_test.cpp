#include "engine/rules/grammar/saire_func.h"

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
    {u"休:709[ヤス] ま:817[マ] さ:324[サ] せ:325[セ] て:591[テ] / いただ:724[イタダ] く:778[ク]",
     "0+5 休まさせて | さ入れ表現の可能性があります | 休ませて | 休まさせる"},
    {u"言:695[イ] わ:768[ワ] さ:324[サ] せる:326[セル]",
     "0+5 言わさせる | さ入れ表現の可能性があります | 言わせる | 言わさせる"},
    // A run of さ goes as a whole, and the key runs to its last.
    {u"休:709[ヤス] ま:817[マ] さ:324[サ] さ:324[サ] せ:325[セ] て:591[テ]",
     "0+6 休まささせて | さ入れ表現の可能性があります | 休ませて | 休まささせる"},
    // A verb whose stem ends in its irrealis takes さ directly.
    {u"休ま:709[ヤスマ]{0x2100} さ:324[サ] せる:326[セル]",
     "0+5 休まさせる | さ入れ表現の可能性があります | 休ませる | 休まさせる"},
    // させ… (330-335) after the さ counts too.
    {u"休:709[ヤス] ま:817[マ] さ:324[サ] させ:330[サセ]",
     "0+5 休まささせ | さ入れ表現の可能性があります | 休まさせ | 休まさせる"},
    // Right forms and near misses.
    {u"休:709[ヤス] ま:817[マ] せ:325[セ] て:591[テ] / いただ:724[イタダ] く:778[ク]", ""},
    {u"話:701[ハナ] さ:789[サ] せる:326[セル]", ""},
    {u"見:147[ミ] さ:324[サ] せる:326[セル]", ""},
    {u"休:709[ヤス] ま:817[マ] さ:324[サ] せ:1[セ]", ""},
    {u"休:709[ヤス] ま:817[マ] さ:324[サ] さ:324[サ]", ""},
    // Only the first verb of the phrase is examined.
    {u"書:697[カ] い:831[イ] て:591[テ] 休:709[ヤス] ま:817[マ] さ:324[サ] せる:326[セル]", ""},
};

TEST(SaireFuncTest, SentencesFlaggedAndNot) {
    SaireFunc rule;
    for (const Case& c : kCases) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

}  // namespace
}  // namespace zmprf
