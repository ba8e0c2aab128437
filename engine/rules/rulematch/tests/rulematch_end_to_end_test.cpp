// The rule-dictionary expression rules on real sentences through the whole chain: the normal proofreading
// command splits the text, the analyser gives morphemes, the rule-matching engine matches the built rule
// dictionaries and the rules report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "rulematch_cases.h"
#include "rulematch_engine.h"

namespace zmprf {
namespace {

TEST(RuleMatchEndToEndTest, RealSentences) {
    RuleMatchEngineUnderTest engine;
    for (const rulematchtest::Case& c : rulematchtest::kCases)
        EXPECT_EQ(engine.run(c.text, c.rule), c.expected) << c.text;
}

TEST(RuleMatchEndToEndTest, CorporateFormsWithTheAbbreviationOption) {
    RuleMatchEngineUnderTest engine;
    EXPECT_EQ(engine.run("株式会社トヨタ自動車に勤める。", u"前株・後株", 1, u"法人等略語", 2),
              "0+10 株式会社トヨタ自動車 | 前株・後株の誤り | トヨタ自動車（株） トヨタ自動車(株) トヨタ自動車㈱ | "
              "株式会社トヨタ自動車");
    EXPECT_EQ(engine.run("株式会社トヨタ自動車に勤める。", u"前株・後株", 1, u"法人等略語", 1),
              "0+10 株式会社トヨタ自動車 | 前株・後株の誤り | トヨタ自動車株式会社 | 株式会社トヨタ自動車");
}

}  // namespace
}  // namespace zmprf
