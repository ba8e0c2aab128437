// The unit notation rule over a small unit table: which runs after numbers are units, how a run splits into
// prefixes, units and separators, and the candidates of each direction.
#include <gtest/gtest.h>

#include "engine/dicstore/info_tables.h"
#include "engine/rules/style/unit_char_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::check;
using styletest::u16;
using testsupport::SentenceBuilder;

// k/m/d/da prefixes, m/g/a/h units, ％ and ㎞ whole units; keys full width, symbols offered as written.
TblInfoTani smallTable() {
    TblInfoTani t;
    auto both = [&](int symbolMap, const std::u16string& wideSymbol, const std::u16string& symbol,
                    const std::u16string& name) {
        t.maps[symbolMap - 1].emplace(wideSymbol, name);
        t.maps[symbolMap].emplace(name, symbol);
    };
    both(1, u"ｋ", u"k", u"キロ");
    both(1, u"ｍ", u"m", u"ミリ");
    both(1, u"ｄ", u"d", u"デシ");
    both(1, u"ｄａ", u"da", u"デカ");
    both(3, u"ｍ", u"m", u"メートル");
    both(3, u"ｇ", u"g", u"グラム");
    both(3, u"ａ", u"a", u"アール");
    both(3, u"ｈ", u"h", u"時");
    both(5, u"％", u"%", u"パーセント");
    t.maps[4].emplace(u"㎞", u"キロメートル");
    return t;
}

struct UnitCase {
    std::uint32_t target;
    const char* text;
    std::vector<std::string> expected;
};

TEST(UnitCharFunc, RunsAfterNumbersAndTheirCandidates) {
    const TblInfoTani table = smallTable();
    const UnitCase cases[] = {
        {1, "距離は5kmです", {"4+2 km → キロメートル"}},
        {2, "３キロメートル", {"1+6 キロメートル → km"}},
        {2, "５キログラム", {"1+5 キログラム → kg"}},
        {1, "50%", {"2+1 % → パーセント"}},
        {1, "5km/h", {"1+4 km/h → キロメートル／時"}},
        {1, "10（ｋｍ）", {"3+2 ｋｍ → キロメートル"}},
        {1, "10（ｋｍです）", {}},
        {1, "5km/", {"1+2 km → キロメートル"}},
        {1, "3㎞", {"1+1 ㎞ → キロメートル"}},
        {1, "ｋｍ", {}},
        {1, "約ｋｍ", {}},
        {1, "5kmkm", {}},
        {1, "5m/m", {}},
        {1, "5xyz", {}},
        {1, "5k", {}},
        {2, "5ｋｍ", {}},
        {1, "5da", {"1+2 da → デシアール"}},
        // Numbers inside names and tokens: I18N, w3m, ntfs-3g, 0m0.035s; a decimal number is one.
        {1, "I18N", {}},
        {1, "w3m", {}},
        {1, "ntfs-3g", {}},
        {1, "0m0.035s", {}},
        {1, "3.5km", {"3+2 km → キロメートル"}},
    };
    for (const UnitCase& c : cases) {
        UnitCharFunc rule;
        rule.setEnabled(true);
        rule.setTable(&table, c.target);
        auto sentence = SentenceBuilder(u16(c.text) + u":1").build();
        EXPECT_EQ(check(rule, *sentence), c.expected) << c.text << " " << c.target;
    }
}

TEST(UnitCharFunc, CandidatesLongestFirstWithoutRepeats) {
    TblInfoTani table = smallTable();
    table.maps[2].emplace(u"ｌ", u"リットル");
    table.maps[2].emplace(u"ｌ", u"ℓ");
    table.maps[4].emplace(u"ｌ", u"リットル");
    UnitCharFunc rule;
    rule.setTable(&table, 1);
    CharIterator cursor;
    ASSERT_TRUE(rule.matchUnitExpression(u"ｌ", cursor));
    EXPECT_EQ(rule.candidates(), (std::vector<std::u16string>{u"リットル", u"ℓ"}));
    // Ten pieces are too many, nine are not.
    EXPECT_FALSE(rule.matchUnitExpression(u"ｍ／ｇ／ａ／ｈ／％／", cursor));
    EXPECT_TRUE(rule.matchUnitExpression(u"ｍ／ｇ／ａ／ｈ／％", cursor));
}

TEST(UnitCharFunc, LongRunsAreNotExamined) {
    const TblInfoTani table = smallTable();
    UnitCharFunc rule;
    rule.setEnabled(true);
    rule.setTable(&table, 1);
    const std::u16string longRun(256, u'k');
    auto sentence = SentenceBuilder(u"5" + longRun + u":1").build();
    EXPECT_TRUE(check(rule, *sentence).empty());
}

TEST(UnitCharFunc, OtherValuesSwitchTheRuleOff) {
    for (std::uint32_t value : {0u, 3u}) {
        UnitCharFunc rule;
        styletest::configure(rule, u"字種統一（単位）", value);
        EXPECT_FALSE(rule.isEnabled()) << value;
    }
}

}  // namespace
}  // namespace zmprf
