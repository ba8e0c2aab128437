// The rule-dictionary rules through the host program: sentences sent to vantrel with an option list that
// enables one rule, answered through the checking service, the engine library and the built rule
// dictionaries that the checking service finds in the data folder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class RuleMatchThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("rulematch-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    json ask(const json& request) { return host_.ask(request); }

    // [line, start, line, last, candidates] of every finding.
    json findings(const std::string& text, int option) {
        const json answer = ask({{"text", text}, {"options", {{{"id", option}, {"value", 1}}}}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"])
            out.push_back(json::array({f["startLine"], f["startPos"], f["endLine"], f["endPos"], f["candidates"]}));
        return out;
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(RuleMatchThroughTheHost, RoundaboutBusinessAndVagueExpressions) {
    // 28 回りくどい表現, 31 ビジネス文, 38 あいまいな文末表現 (the host's option numbers).
    EXPECT_EQ(findings("検討することができる。\n", 28), json::parse(R"([[0, 2, 0, 9, ["できる"]]])"));
    EXPECT_EQ(findings("ご説明させていただきます。\n", 31), json::parse(R"([[0, 3, 0, 11, ["いたします"]]])"));
    EXPECT_EQ(findings("原因は設定の誤りと思われる。\n", 38), json::parse(R"([[0, 8, 0, 12, []]])"));
    EXPECT_EQ(findings("検討できる。\n", 28), json::array());
}

// Words that are precise where they stand get no finding; the same words where they are vague keep theirs
// (37 あいまいな程度・時期表現, 38 あいまいな文末表現).
TEST_F(RuleMatchThroughTheHost, VagueWordsWhereTheyArePrecise) {
    const struct {
        const char* text;
        int option;
        const char* expected;
    } cases[] = {
        {"一定の速度で回す。\n", 37, "[]"},
        {"一定程度の効果がある。\n", 37, R"([[0, 0, 0, 3, []]])"},
        {"料金の多少は問わない。\n", 37, "[]"},
        {"作業が多少遅れる。\n", 37, R"([[0, 3, 0, 4, []]])"},
        {"二〇二〇年以前の記録を消す。\n", 37, "[]"},
        {"以前から知っている。\n", 37, R"([[0, 0, 0, 1, []]])"},
        {"百万円相当の損害が出た。\n", 37, "[]"},
        {"これは相当難しい。\n", 37, R"([[0, 3, 0, 4, []]])"},
        {"重要と思われるバグを修正します。\n", 38, "[]"},
        {"原因は設定の誤りと思われる。\n", 38, R"([[0, 8, 0, 12, []]])"},
    };
    for (const auto& c : cases) EXPECT_EQ(findings(c.text, c.option), json::parse(c.expected)) << c.text;
}

}  // namespace
