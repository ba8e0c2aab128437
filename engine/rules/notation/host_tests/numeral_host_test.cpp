// The numeral rules through the host program: real sentences sent to vantrel with the host's own options
// (15 numeral notation and ranges, 10 and 11 Western and era years, 42 digit kinds), answered through the
// checking service and the engine library. One request per setting, one sentence per line.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class NumeralsThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("numeral-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    // The findings as [line, start, last, reason, candidates] for the lines under the options.
    json findings(const std::vector<std::string>& lines, const json& options) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        ferro::testing::PipeRunOptions run;
        run.environment = host_.environment();
        auto result = ferro::testing::runWithPipes(
            host_.program(),
            ferro::testing::frame(json({{"text", text}, {"options", options}}).dump()), run);
        EXPECT_EQ(result.exitCode, 0);
        std::string body;
        if (!ferro::testing::unframe(result.output, body)) {
            ADD_FAILURE() << "no answer";
            return json();
        }
        const json answer = json::parse(body);
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"]) {
            out.push_back(json::array({f["startLine"], f["startPos"], f["endPos"], f["reason"], f["candidates"]}));
        }
        return out;
    }

    // The findings as [line, start, last, the first line of the detail, candidates].
    json findingsWithDetail(const std::vector<std::string>& lines, const json& options) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        const json answer = host_.ask({{"text", text}, {"options", options}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"]) {
            const std::string detail = f["detail"];
            out.push_back(json::array({f["startLine"], f["startPos"], f["endPos"], detail.substr(0, detail.find('\n')),
                                       f["candidates"]}));
        }
        return out;
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(NumeralsThroughTheHost, NotationAndRanges) {
    const json found =
        findings({"予算は１２3円です。", "3億2兆円の赤字。", "1,2345人が来た。", "12.5万円の予算。", "3～5万円です。",
                  "1500～600円の品。", "2010～15年の記録。", "1-2-3の順。", "3丁目1～3に住む。", "予算は123円です。"},
                 {{{"id", 15}, {"value", 2}}});
    const json expected = json::parse(R"([
        [0, 3, 5, "数字の書き方", ["１２３", "123"]],
        [1, 0, 3, "数字の書き方", []],
        [2, 0, 5, "数字の書き方", ["12,345"]],
        [3, 0, 4, "数字の書き方", ["125000"]],
        [4, 0, 3, "数字の書き方［範囲］", ["3万～5万"]],
        [5, 0, 7, "数字の書き方［範囲］", ["1500～1600"]]])");
    EXPECT_EQ(found, expected) << found.dump();
    // "少なめ" checks mixed digits and unit order only, and no ranges.
    EXPECT_EQ(findings({"1,2345人が来た。", "3～5万円です。", "予算は１２3円です。"}, {{{"id", 15}, {"value", 1}}}),
              json::parse(R"([[2, 3, 5, "数字の書き方", ["１２３", "123"]]])"));
}

// Misgrouped numbers however their groups are cut, lists of numbers left alone, and the faults found together:
// one combined finding, none when grouping is among them. Each finding as [line, start, last, the first line
// of its detail, candidates].
TEST_F(NumeralsThroughTheHost, GroupingListsAndFaultsTogether) {
    const auto detailed = [&](const std::vector<std::string>& lines, int value) {
        json out = json::array();
        for (const auto& f : findingsWithDetail(lines, {{{"id", 15}, {"value", value}}})) out.push_back(f);
        return out;
    };
    const std::string grouping = "位取りは３桁ごとに行います。";
    const std::string several = "数詞の書き方に関する複数の誤りがあります。";
    EXPECT_EQ(detailed({"1,2345人が来た。", "12,34,567人が来た。", "合計1234,567人が来た。", "100,00人が来た。",
                        "1,00,000人が来た。", "1,234人が来た。", "1,23人が来た。", "4,1,2,3の順に押す。",
                        "4、8、12、16の順に並べる。", "1996,1997,1998年に出た。", "１,2345人が来た。"},
                       2),
              json::array({json::array({0, 0, 5, grouping, {"12,345"}}),
                           json::array({1, 0, 8, grouping, {"1,234,567"}}),
                           json::array({2, 2, 9, grouping, {"1,234,567"}}),
                           json::array({3, 0, 5, grouping, {"10,000"}}),
                           json::array({4, 0, 7, grouping, {"100,000"}})}));
    // "少なめ" checks mixed digits and unit order only; a decimal with units found beside mixed digits makes
    // one combined finding all the same.
    EXPECT_EQ(detailed({"予算は１2.5万円だ。", "予算は12.5万円だ。", "１2億3兆円の赤字。"}, 1),
              json::array({json::array({0, 3, 7, several, json::array()}),
                           json::array({2, 0, 4, several, json::array()})}));
}

TEST_F(NumeralsThroughTheHost, WesternAndEraYears) {
    // Era names the analyser used to cut (天暦, 享保, 嘉永) and era letters with their stop: the numeral of a year
    // beyond its era, and the pair check with the era written as it was abbreviated.
    EXPECT_EQ(findings({"天暦12年の出来事だ。", "享保25年に改めた。", "嘉永10年の記録。", "2020年（Ｈ．3年）に始めた。",
                        "2020年（H.3年）に始めた。", "1991年（Ｈ．3年）に始めた。"},
                       {{{"id", 10}, {"value", 1}}}),
              json::parse(R"([
        [0, 2, 3, "西暦和暦", []],
        [1, 2, 3, "西暦和暦", []],
        [2, 2, 3, "西暦和暦", []],
        [3, 0, 10, "西暦和暦", ["2020年（Ｒ．2年）", "1991年（Ｈ．3年）"]],
        [4, 0, 10, "西暦和暦", ["2020年（R.2年）", "1991年（H.3年）"]]])"));
    const json found =
        findings({"2019年（令和元年）に改元した。", "2019年（平成30年）に改元した。", "平成三十二年の予定。"},
                 {{{"id", 10}, {"value", 1}}});
    const json expected = json::parse(R"([
        [1, 0, 11, "西暦和暦", ["2019年（平成31年）", "2019年（令和元年）", "2019年（令和1年）", "2018年（平成30年）"]],
        [2, 2, 4, "西暦和暦", []]])");
    EXPECT_EQ(found, expected) << found.dump();
    EXPECT_EQ(findings({"令和1年に始まった。", "令和元年に始まった。"},
                       {{{"id", 10}, {"value", 1}}, {{"id", 11}, {"value", 1}}}),
              json::parse(R"([[0, 2, 2, "西暦和暦", ["元"]]])"));
}

TEST_F(NumeralsThroughTheHost, DigitKindsPerSetting) {
    const std::vector<std::string> lines = {"価格は１２３円です。", "価格は123円です。", "予算は三億円です。"};
    EXPECT_EQ(
        findings(lines, {{{"id", 42}, {"value", 1}}}),
        json::parse(
            R"([[0, 3, 5, "字種［数字］", ["123"]], [2, 3, 4, "字種［数字］", ["3億", "300000000", "300,000,000"]]])"));
    EXPECT_EQ(
        findings(lines, {{{"id", 42}, {"value", 2}}}),
        json::parse(
            R"([[1, 3, 5, "字種［数字］", ["１２３"]], [2, 3, 4, "字種［数字］", ["３億", "３００００００００", "３００，０００，０００"]]])"));
    EXPECT_EQ(
        findings(lines, {{{"id", 42}, {"value", 3}}}),
        json::parse(
            R"([[0, 3, 5, "字種［数字］", ["一二三", "百二十三", "壱百弐拾参"]], [1, 3, 5, "字種［数字］", ["一二三", "百二十三", "壱百弐拾参"]]])"));
    EXPECT_EQ(findings(lines, {{{"id", 42}, {"value", 0}}}), json::array());
}

}  // namespace
