// The replacement notation rules through the host program: sentences sent to vantrel with one host option
// each (難しい語の言い換え 18, 商標・商品名 20, 法人等略語 22), answered through the checking service and the engine
// library.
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

class ReplaceThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("replace-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    json ask(const json& request) { return host_.ask(request); }

    ferro::testing::InstalledHost host_;
};

TEST_F(ReplaceThroughTheHost, OneSentenceForEachSetting) {
    const struct {
        int option;
        int value;
        const char* text;
        json expected;  // [start, end (inclusive), candidates] of each finding on line 0
    } cases[] = {
        {18, 1, "斟酌する。", json::array({json::array({0, 3, {"考慮する", "参酌する"}})})},
        // Na-adjectives keep their な: the word is replaced, the な stays.
        {18, 1, "杜撰な管理が原因だ。", json::array({json::array({0, 1, {"ずさん"}})})},
        {18, 1, "瑣末な問題にこだわる。", json::array({json::array({0, 1, {"ささい"}})})},
        {18, 1, "稀有な例だ。", json::array({json::array({0, 1, {"まれ"}})})},
        {18, 1, "管理が杜撰だ。", json::array({json::array({3, 4, {"ずさん"}})})},
        {20, 1, "ホッチキスで留める。", json::array({json::array({0, 4, {"ステープラー"}})})},
        {22, 1, "㈱山田商店に行く。", json::array({json::array({0, 0, {"株式会社"}})})},
        {22, 2, "株式会社山田に行く。", json::array({json::array({0, 3, {"（株）", "(株)", "㈱"}})})},
        {22, 2, "財団法人日本協会", json::array({json::array({0, 3, {"（一財）", "(一財)", "（公財）", "(公財)"}})})},
        {22, 1, "株式会社山田に行く。", json::array()},
    };
    for (const auto& c : cases) {
        const json answer =
            ask({{"text", std::string(c.text) + "\n"}, {"options", {{{"id", c.option}, {"value", c.value}}}}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json actual = json::array();
        for (const auto& finding : answer["findings"]) {
            actual.push_back(json::array({finding["startPos"], finding["endPos"], finding["candidates"]}));
        }
        EXPECT_EQ(actual, c.expected) << c.text;
    }
}

}  // namespace
