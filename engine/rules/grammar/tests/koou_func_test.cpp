#include "engine/rules/grammar/koou_func.h"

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
    // 決して calls for a negation: reported on its phrase when none follows in the sentence.
    {u"決して:66{0x2503} / 行:720 く:778 / 。:668", "0+3 決して | 呼応する表現が見つかりません | | "},
    {u"決して:66{0x2503} / 行:720 か:775 ない:351{0x254C} / 。:668", ""},
    // The phrase of the calling word is reported whole.
    {u"決して:66{0x2503} 彼:24 は:514 / 行:720 く:778 / 。:668", "0+5 決して彼は | 呼応する表現が見つかりません | | "},
    // An answer right after the calling word in its own phrase counts.
    {u"決して:66{0x2503} ない:351{0x254C} / 行:720 く:778 / 。:668", ""},
    // The answer must come after the calling word, in the same sentence.
    {u"行:720 か:775 ない:351{0x254C} / 決して:66{0x2503} / 行:720 く:778 / 。:668",
     "4+3 決して | 呼応する表現が見つかりません | | "},
    // The phrase before the sentence's closing punctuation or bracket, and the last phrase, are never reported.
    {u"彼:24 は:514 / 決して:66{0x2503} / 。:668", ""},
    {u"彼:24 は:514 / 決して:66{0x2503} / ）:677", ""},
    {u"行:720 く:778 / 決して:66{0x2503}", ""},
    // A sentence cut inside a quotation that opens after the calling word, or at a half-width period, is not
    // judged: the expression may come after the cut.
    {u"決して:66{0x2503} / 「:676 行:720 く:778 / 。:668", ""},
    {u"決して:66{0x2503} / 「:676 行:720 く:778 」:677 / と:504 言う:695 / 。:668",
     "0+3 決して | 呼応する表現が見つかりません | | "},
    {u"決して:66{0x2503} / 行:720 く:778 / *.:689", ""},
    // Only the first content word of the phrase is examined.
    {u"彼:24 決して:66{0x2503} / 行:720 く:778 / 。:668", ""},
    // A word calling for two expressions: either answers it.
    {u"もし:66{0x2500,0x2503} / 雨:1 なら:388{0x2540} / 行:720 く:778 / 。:668", ""},
    {u"もし:66{0x2500,0x2503} / 雨:1 だ:386 / 行:720 く:778 / 。:668", "0+2 もし | 呼応する表現が見つかりません | | "},
    // The conditional row is answered by any conditional form after the next phrase's first word.
    {u"もし:66{0x2500} / 雨:1 が:502 / 降:711 れ:829 ば:618 / 行:720 く:778 / 。:668", ""},
    // The concessive row: にせよ, と は 言え, or a question mark.
    {u"たとえ:66{0x2504} / 雨:1 にせよ:519 / 行:720 く:778 / 。:668", ""},
    {u"たとえ:66{0x2504} / 雨:1 と:504 は:514 / 言え:151 / 行:720 く:778 / 。:668", ""},
    {u"たとえ:66{0x2504} / 雨:1 でしょ:396 / う:413 / ？:668", ""},
    {u"たとえ:66{0x2504} / 雨:1 だ:386 / 行:720 く:778 / 。:668", "0+3 たとえ | 呼応する表現が見つかりません | | "},
    // The row answered by a word joining the calling word in its phrase (まさかの).
    {u"まさか:66{0x2509} の:493 / 敗戦:29 だ:386 / 。:668", ""},
    {u"まさか:66{0x2509} / 負け:149 る:250 / 。:668", "0+3 まさか | 呼応する表現が見つかりません | | "},
    // The request row: くださる with an imperative ending after it.
    {u"どうか:66{0x250A} / 助け:149 て:591 / くださ:732{0x1301} い:836 / 。:668", ""},
};

TEST(KoouFuncTest, SentencesFlaggedAndNot) {
    KoouFunc rule;
    for (const Case& c : kCases) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

}  // namespace
}  // namespace zmprf
