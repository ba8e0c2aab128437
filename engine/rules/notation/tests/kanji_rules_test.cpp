// The kanji rules' own logic on compact sentences: the character check's choices, the untaught-reading
// reason and the message texts with their built-in twins.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/rule_messages.h"
#include "engine/rules/notation/haito_morph_func.h"
#include "engine/rules/notation/joyo_char_func.h"
#include "engine/rules/notation/kanji_support.h"
#include "notation_fixture.h"

namespace zmprf {
namespace {

TEST(KanjiMessages, TableTextsWithTheBuiltInTwinForWhatTheTableLacks) {
    TblInfoMessage table;
    table.setRow(4, {u"常用漢字", u"表の題", u"表の理由", u""});
    // Id 4: title and reason from the table, the missing detail from the built-in row.
    const kanji::MessageTexts four = kanji::messageTexts(&table, 4);
    EXPECT_EQ(four.title, u"表の題");
    EXPECT_EQ(four.text, u"表の理由");
    EXPECT_EQ(four.detail, builtinMessage(4)->detail);
    // Id 10 is not in the table: all three built-in texts, never empty ones.
    const kanji::MessageTexts ten = kanji::messageTexts(&table, 10);
    EXPECT_EQ(ten.text, u"旧字体です。");
    EXPECT_FALSE(ten.detail.empty());
    // No table at all.
    EXPECT_EQ(kanji::messageTexts(nullptr, 9).text, u"当て字です");
}

TEST(HaitoMorphFuncTest, UntaughtReasonListsTheMarkedCharacters) {
    HaitoMorphFunc rule;
    const struct {
        const char16_t* text;
        std::vector<uint32_t> positions;
        const char16_t* expected;
    } cases[] = {
        {u"一二三四", {1, 3}, u"小学校では学習しない読みを含んでいます（一・三）"},
        {u"一二三四五六", {1, 2, 3, 4, 5, 6}, u"小学校では学習しない読みを含んでいます（一・二・三…）"},
        {u"一二三四五", {1, 2, 3, 4, 5}, u"小学校では学習しない読みを含んでいます（一・二・三・四・五）"},
        // Positions beyond the word (damaged dictionary data) are left out, never read.
        {u"一二", {2, 9, 200}, u"小学校では学習しない読みを含んでいます（二）"},
        {u"一二", {0}, u"小学校では学習しない読みを含んでいます（）"},
    };
    for (const auto& c : cases) EXPECT_EQ(rule.untaughtReason(c.text, c.positions), c.expected);
}

TEST(JoyoCharFuncTest, KanjiOutsideTheListByCharacter) {
    TblInfoKanjiKijyun table;
    table.firstKanjiSet = {u'々', u'一', u'人', u'咲'};
    std::sort(table.firstKanjiSet.begin(), table.firstKanjiSet.end());
    JoyoCharFunc rule;
    rule.setTable(&table);
    const struct {
        const char16_t* sentence;
        const char* expected;
    } cases[] = {
        {u"薔薇:1 が:502 咲:697 く:778", "0+1 薔 |  | | 薔\n1+1 薇 |  | | 薇"},
        {u"人々:1 一:57", ""},
        // A kanji numeral outside the list, and a kanji outside the basic plane as one character.
        {u"二:57 𠀋:1", "0+1 二 |  | | 二\n1+2 𠀋 |  | | 𠀋"},
        {u"ヶ:1", "0+1 ヶ |  | | ヶ"},
        // Proper nouns are checked only when the option widens the check.
        {u"薔子:22", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(notationtest::runRule(rule, c.sentence), c.expected) << c.expected;
}

}  // namespace
}  // namespace zmprf
