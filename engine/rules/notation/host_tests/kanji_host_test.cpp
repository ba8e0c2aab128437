// The kanji and notation rules through the host program: sentences sent to vantrel with one host option each
// (漢字基準 14, 送り仮名 13, 公用文 16, 旧字体 19), answered through the checking service and the engine library.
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

class KanjiThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("kanji-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    json ask(const json& request) { return host_.ask(request); }

    ferro::testing::InstalledHost host_;
};

TEST_F(KanjiThroughTheHost, OneSentenceForEachRule) {
    const struct {
        int option;
        int value;
        const char* text;
        json expected;  // [start, end (inclusive), candidates] of each finding on line 0
    } cases[] = {
        {19, 1, "學校に通う。", json::array({json::array({0, 0, {"学"}})})},
        {13, 1, "調査を行なう。", json::array({json::array({3, 5, {"行う"}})})},
        {16, 1, "御ゆっくりどうぞ。", json::array({json::array({0, 4, {"ごゆっくり"}})})},
        // The candidate is the kana the kanji is read with in its word, so that the sentence still reads:
        // 図書館 → 図書かん, 届ける → とどける, 試みる → こころみる, 方法 → 方ほう.
        {14, 6, "日曜日に図書館へ行く。", json::array({json::array({6, 6, {"かん"}})})},
        {14, 3, "荷物を届ける。", json::array({json::array({3, 3, {"とど"}})})},
        {14, 5, "新しい方法を試みる。",
         json::array({json::array({4, 4, {"ほう"}}), json::array({6, 6, {"こころ"}})})},
        // 野暮 is an irregular reading (当て字), as a noun and before な alike.
        {14, 3, "野暮な話だ。", json::array({json::array({0, 2, json::array()})})},
        {14, 3, "野暮を言う。", json::array({json::array({0, 1, json::array()})})},
        {14, 1, "人々が集まる。", json::array()},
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
