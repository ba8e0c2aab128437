#include "engine/rules/grammar/nijyu_keigo_func.h"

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
    // Prefix + verb + に + なる + れる: the dedicated honorific verb of the table.
    {u"お:96[オ] 言:695[イ]{0x2401} い:770[イ] に:495[ニ] / な:711[ナ] ら:824[ラ] れ:337[レ] た:400[タ]",
     "0+8 お言いになられた | 二重敬語です | おっしゃった | お言いになられる"},
    // A word that includes its prefix, not in the table: the prefix phrase and なる conjugated.
    {u"ご覧:1[ゴラン]{0x2401,0xE003} に:495[ニ] / な:711[ナ] ら:824[ラ] れる:338[レル]",
     "0+7 ご覧になられる | 二重敬語です | ご覧になる | ご覧になられる"},
    {u"お:96[オ] 帰り:6[カエリ]{0x2401} に:495[ニ] / な:711[ナ] ら:824[ラ] れ:337[レ] まし:391[マシ] た:400[タ]",
     "0+10 お帰りになられました | 二重敬語です | お帰りになりました | お帰りになられる"},
    // An honorific verb with the auxiliary.
    {u"おっしゃ:721[オッシャ]{0x2400} ら:824[ラ] れる:338[レル]",
     "0+7 おっしゃられる | 二重敬語です | おっしゃる | おっしゃられる"},
    {u"召し上が:711[メシアガ]{0x2400} ら:824[ラ] れ:337[レ] た:400[タ]",
     "0+7 召し上がられた | 二重敬語です | 召し上がった | 召し上がられる"},
    // No form for the following word: reported without a candidate.
    {u"おっしゃ:721[オッシャ]{0x2400} ら:824[ラ] れ:336[レ] 事:1[コト]",
     "0+7 おっしゃられ事 | 二重敬語です | | おっしゃられる"},
    // Not double honorifics.
    {u"おっしゃ:721[オッシャ]{0x2400} る:827[ル]", ""},
    {u"おっしゃ:721[オッシャ]{0x2400} ら:824[ラ] れ:337[レ] て:233[テ]", ""},
    {u"召:711[メ]{0x2400} さ:824[サ] れる:338[レル]", ""},
    {u"お:96[オ] 言:695[イ] い:770[イ] に:495[ニ] / な:711[ナ] ら:824[ラ] れ:337[レ] た:400[タ]", ""},
    {u"言:695[イ]{0x2401} い:770[イ] に:495[ニ] / な:711[ナ] ら:824[ラ] れ:337[レ] た:400[タ]", ""},
    {u"お:96[オ] 言:695[イ]{0x2401} い:770[イ] に:495[ニ] / な:711[ナ] る:827[ル]", ""},
};

TEST(NijyuKeigoFuncTest, SentencesFlaggedAndNot) {
    NijyuKeigoFunc rule;
    for (const Case& c : kCases) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

TEST(NijyuKeigoFuncTest, WalkContinuesAfterThePhraseOfTheAuxiliary) {
    NijyuKeigoFunc rule;
    EXPECT_EQ(
        runRule(rule,
                u"お:96[オ] 言:695[イ]{0x2401} い:770[イ] に:495[ニ] / な:711[ナ] ら:824[ラ] れ:337[レ] て:591[テ] / "
                u"おっしゃ:721[オッシャ]{0x2400} ら:824[ラ] れる:338[レル]"),
        "0+8 お言いになられて | 二重敬語です | おっしゃって | お言いになられる\n"
        "8+7 おっしゃられる | 二重敬語です | おっしゃる | おっしゃられる");
}

}  // namespace
}  // namespace zmprf
