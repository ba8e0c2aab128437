// The grammar rules for missing and wrong particles, typos and punctuation through the host program: real
// sentences sent to vantrel with host option 0 on (the option that switches these rules), answered through the
// checking service and the engine library.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class GrammarThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("grammar-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    json ask(const json& request) { return host_.ask(request); }

    ferro::testing::InstalledHost host_;
};

TEST_F(GrammarThroughTheHost, ParticlesTyposAndPunctuation) {
    const char* lines[] = {"学校行きます。",         "ミカンとを買った。",   "私のの本。",
                           "車でで行く。",           "田中さんさんが来た。", "、今日は晴れ。",
                           "ええ。。。。そうです。", "時間あれば行く。"};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    const json answer = ask({{"text", text}, {"options", {{{"id", 0}, {"value", 1}}}}});
    ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
    const std::set<std::string> rules = {"助詞抜け", "助詞誤り", "誤字脱字", "句読点誤り"};
    json actual = json::array();
    for (const auto& finding : answer["findings"]) {
        if (rules.count(finding["reason"].get<std::string>()) == 0) continue;
        actual.push_back(json::array(
            {finding["reason"], finding["startLine"], finding["startPos"], finding["endPos"], finding["candidates"]}));
    }
    // [rule, line, first, last (inclusive), candidates]
    const json expected = json::parse(R"([
        ["助詞抜け", 0, 0, 5, []],
        ["助詞誤り", 1, 0, 4, ["ミカンを"]],
        ["誤字脱字", 2, 2, 2, []],
        ["誤字脱字", 3, 2, 2, []],
        ["誤字脱字", 4, 4, 5, []],
        ["句読点誤り", 5, 0, 0, []]
    ])");
    EXPECT_EQ(actual, expected) << answer.dump();
}

// Missing particles with a preset (every preset switches host option 0 on): adverbial compounds and set phrases
// stand without a particle, a noun right before a verb in any of its forms does not.
TEST_F(GrammarThroughTheHost, MissingParticlesWithAPreset) {
    struct Line {
        const char* text;
        bool flagged;
    };
    const Line lines[] = {
        {"通常通り受け取ります。", false},    {"数カ月間続きます。", false},
        {"その場限りのものです。", false},    {"遠慮はいりません。", false},
        {"予定通り始まった。", false},        {"家族そろって出かけた。", false},
        {"昨日どこかで眼鏡なくした。", true}, {"雨なのでタクシー呼んだ。", true},
        {"お茶飲みながら友達を待つ。", true}, {"テレビ見ながら夕食を食べた。", true},
        {"私は英語話せます。", true},         {"毎日新しい言葉覚えよう。", true},
    };
    std::string text;
    for (const Line& line : lines) text += std::string(line.text) + "\n";
    const json answer = ask({{"text", text}, {"presetID", 0}});
    ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
    std::set<int> flagged;
    for (const auto& finding : answer["findings"]) {
        if (finding["reason"] == "助詞抜け") flagged.insert(finding["startLine"].get<int>());
    }
    for (int i = 0; i < static_cast<int>(std::size(lines)); ++i) {
        EXPECT_EQ(flagged.count(i) == 1, lines[i].flagged) << lines[i].text;
    }
}

// The presets for reports and business writing find a request quoted with って or と whose object lacks its を,
// and leave a quoted statement alone.
TEST_F(GrammarThroughTheHost, MissingParticleBeforeAQuotedRequest) {
    const std::string text = "お兄ちゃんに車出してって頼んでみる。\n車出してと頼んだ。\n学校行くって言った。\n";
    for (const int preset : {1, 2}) {
        const json answer = ask({{"text", text}, {"presetID", preset}});
        ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
        std::set<int> flagged;
        for (const auto& finding : answer["findings"]) {
            if (finding["reason"] == "助詞抜け") flagged.insert(finding["startLine"].get<int>());
        }
        EXPECT_EQ(flagged, (std::set<int>{0, 1})) << "preset " << preset << ": " << answer.dump();
    }
}

// Misused idioms (host option 3) and agreement of expressions (host option 4): a candidate with the text's own
// ending, insertable as written (no ※ mark in it), and an adverb without the ending it calls for.
TEST_F(GrammarThroughTheHost, IdiomsAndAgreement) {
    const char* lines[] = {"汚名挽回する。", "彼の意見は的を得た。", "決して行く。", "決して行かない。", "的を射た意見だ。"};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    const json answer = ask({{"text", text}, {"options", {{{"id", 3}, {"value", 1}}, {{"id", 4}, {"value", 1}}}}});
    ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
    json actual = json::array();
    for (const auto& finding : answer["findings"]) {
        actual.push_back(json::array(
            {finding["reason"], finding["startLine"], finding["startPos"], finding["endPos"], finding["candidates"]}));
    }
    // [rule, line, first, last (inclusive), candidates]
    const json expected = json::parse(R"([
        ["慣用表現", 0, 0, 3, ["汚名返上", "名誉挽回"]],
        ["慣用表現", 1, 5, 8, ["的を射た"]],
        ["呼応表現", 2, 0, 2, []]
    ])");
    EXPECT_EQ(actual, expected) << answer.dump();
}

}  // namespace
