// The style rules through the host program: the cases of the end-to-end table sent to vantrel with an option
// list that enables only the style and punctuation rules, answered through the checking service and the
// engine library. Cases that share their settings go in one request, one line each.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/rules/style/tests/char_cases.h"
#include "engine/rules/style/tests/style_cases.h"
#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The host's punctuation option (40) for an engine setting of the punctuation rule; 0 (off) for others.
int hostPunctuationOption(std::uint32_t engineValue) {
    const std::pair<std::uint32_t, int> pairs[] = {{58, 1}, {53, 2}, {54, 3}, {57, 4},  {42, 5},  {37, 6},
                                                   {38, 7}, {41, 8}, {26, 9}, {21, 10}, {22, 11}, {25, 12}};
    for (const auto& [value, option] : pairs) {
        if (value == engineValue) return option;
    }
    return 0;
}

// "start+length text → a (comment) | b" as the host reports it on `line`: [line, start, line, last, [a, b]].
json hostFinding(const std::string& dump, int line) {
    const std::size_t plus = dump.find('+');
    const std::size_t space = dump.find(' ');
    const int start = std::stoi(dump.substr(0, plus));
    const int length = std::stoi(dump.substr(plus + 1, space - plus - 1));
    json candidates = json::array();
    const std::string arrow = "→";
    std::size_t pos = dump.find(arrow) + arrow.size();
    while (pos < dump.size()) {
        std::size_t end = dump.find(" | ", pos);
        if (end == std::string::npos) end = dump.size();
        std::string word = dump.substr(pos, end - pos);
        if (!word.empty() && word[0] == ' ') word.erase(0, 1);
        if (const std::size_t comment = word.find(" ("); comment != std::string::npos) word.erase(comment);
        if (!word.empty()) candidates.push_back(word);
        pos = end == dump.size() ? end : end + 3;
    }
    return json::array({line, start, line, start + length - 1, candidates});  // the end position is inclusive
}

class StyleThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("style-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    json ask(const json& request) { return host_.ask(request); }

    ferro::testing::InstalledHost host_;
};

TEST_F(StyleThroughTheHost, TheEndToEndCasesWithOnlyTheStyleRules) {
    // Settings (style, punctuation) → the cases' line numbers in one request.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<const zmprf::styletest::EndToEndCase*>> groups;
    for (const auto& c : zmprf::styletest::kEndToEndCases) groups[{c.style, c.punctuation}].push_back(&c);
    for (const auto& [settings, cases] : groups) {
        std::string text;
        json expected = json::array();
        for (std::size_t line = 0; line < cases.size(); ++line) {
            text += std::string(cases[line]->text) + "\n";
            for (const std::string& dump : cases[line]->expected) {
                expected.push_back(hostFinding(dump, static_cast<int>(line)));
            }
        }
        const json answer = ask({{"text", text},
                                 {"options",
                                  {{{"id", 24}, {"value", settings.first}},
                                   {{"id", 40}, {"value", hostPunctuationOption(settings.second)}}}}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json actual = json::array();
        for (const auto& finding : answer["findings"]) {
            actual.push_back(json::array({finding["startLine"], finding["startPos"], finding["endLine"],
                                          finding["endPos"], finding["candidates"]}));
        }
        EXPECT_EQ(actual, expected) << "style " << settings.first << " punctuation " << settings.second;
    }
}

// The host's options for an engine option of the character rules; empty when the host has none for it.
json hostOptions(const std::u16string& name, unsigned value) {
    const std::pair<const char16_t*, int> same[] = {
        {u"字種統一（単位）", 39}, {u"字種統一（カタカナ）", 41},           {u"字種統一（記号）", 43},
        {u"字種統一（英字）", 44}, {u"約物チェック（疑問符・感嘆符）", 59}, {u"約物チェック（空白を削除）", 60}};
    for (const auto& [engineName, id] : same) {
        if (name == engineName) return json::array({{{"id", id}, {"value", value}}});
    }
    if (name == u"約物チェック（リーダ・ダッシュ）") {
        json out = json::array();
        const std::pair<unsigned, int> bits[] = {{1, 56}, {2, 55}, {4, 57}, {8, 58}};
        for (const auto& [bit, id] : bits) out.push_back({{"id", id}, {"value", (value & bit) != 0 ? 1 : 0}});
        return out;
    }
    return json();
}

TEST_F(StyleThroughTheHost, TheCharacterRulesThatTheHostOffers) {
    // Cases of one setting go in one request, one line each.
    std::map<std::pair<std::u16string, unsigned>, std::vector<const zmprf::styletest::CharCase*>> groups;
    for (const auto& c : zmprf::styletest::kCharCases) {
        if (c.options.size() == 1 && !hostOptions(c.options[0].first, c.options[0].second).is_null()) {
            groups[{c.options[0].first, c.options[0].second}].push_back(&c);
        }
    }
    ASSERT_FALSE(groups.empty());
    for (const auto& [setting, cases] : groups) {
        std::string text;
        json expected = json::array();
        for (std::size_t line = 0; line < cases.size(); ++line) {
            text += std::string(cases[line]->text) + "\n";
            for (const std::string& dump : cases[line]->expected) {
                expected.push_back(hostFinding(dump, static_cast<int>(line)));
            }
        }
        const json answer = ask({{"text", text}, {"options", hostOptions(setting.first, setting.second)}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json actual = json::array();
        for (const auto& finding : answer["findings"]) {
            actual.push_back(json::array({finding["startLine"], finding["startPos"], finding["endLine"],
                                          finding["endPos"], finding["candidates"]}));
        }
        EXPECT_EQ(actual, expected) << cases.front()->text;
    }
}

// The wording rules through the host: a doubled word, a colloquial contraction, a run of は, a double negation,
// a lone たり and a sentence ending in べき, one a line, with the host's options of those rules.
TEST_F(StyleThroughTheHost, TheWordingRules) {
    const std::string text =
        "頭痛が痛い。\n書いちゃう。\n私は彼は彼女は好きだ。\n行かないことはない。\n見たり聞いた。\n行くべき。\n";
    const json answer = ask({{"text", text},
                             {"options",
                              {{{"id", 25}, {"value", 1}},
                               {{"id", 26}, {"value", 1}},
                               {{"id", 27}, {"value", 1}},
                               {{"id", 33}, {"value", 1}},
                               {{"id", 35}, {"value", 1}},
                               {{"id", 36}, {"value", 1}}}}});
    EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
    json actual = json::array();
    for (const auto& finding : answer["findings"]) {
        actual.push_back(
            json::array({finding["startLine"], finding["startPos"], finding["endPos"], finding["candidates"]}));
    }
    const json expected = json::array({
        json::array({0, 0, 4, {"頭が痛い"}}),
        json::array({1, 0, 4, {"書いてしまう"}}),
        json::array({2, 0, 6, json::array()}),
        json::array({3, 0, 8, json::array()}),
        json::array({4, 0, 2, json::array()}),
        json::array({5, 0, 3, {"行くべきだ", "行くべし", "行くべきです"}}),
    });
    EXPECT_EQ(actual, expected) << answer.dump();
}

// だろ without its う under the presets that choose です・ます (2 and 4): the host answers with the style findings of
// every line (it died on the first before the converter stopped reading past its copy of the phrase).
TEST_F(StyleThroughTheHost, PlainDaroUnderThePolitePresets) {
    const std::string text =
        "雨だろ。\n明日は雨だろ。\n行くだろ。\nきれいだろ。\n雨だろ、たぶん。\n雨だろ？\nそうだろ\n";
    const json expected = json::array({
        json::array({0, 0, {"雨でしょう"}}),
        json::array({1, 3, {"雨でしょう"}}),
        json::array({2, 0, {"行くでしょう"}}),
        json::array({3, 0, {"きれいでしょう"}}),
        json::array({4, 0, {"雨でしょう"}}),
        json::array({5, 0, {"雨でしょう"}}),
        json::array({6, 0, {"そうでしょう"}}),
    });
    for (const int preset : {2, 4}) {
        const json answer = ask({{"text", text}, {"presetID", preset}});
        ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
        json actual = json::array();
        for (const auto& f : answer["findings"]) {
            if (f["reason"] == "文体の統一")
                actual.push_back(json::array({f["startLine"], f["startPos"], f["candidates"]}));
        }
        EXPECT_EQ(actual, expected) << "preset " << preset << ": " << answer.dump();
    }
}

// A heading ends its sentence, a question mark before a blank ends one for the length rules (each English
// sentence is measured by itself, as any text of letters is), and 必要不可欠ではない is one negation; the
// full-width question mark run into the next sentence and a real double negation stay findings.
TEST_F(StyleThroughTheHost, HeadingsQuestionMarksAndEnglishSentences) {
    const std::string text =
        "第 3 章 ネットワークとファイアウォールとルーティングの設定\n"
        "この章では、ネットワークとファイアウォールの設定方法について\n"
        "説明します。\n"
        "\n"
        "この設定で本当に動くのでしょうか? はい、再起動すれば新しい設定で確かに動きます。\n"
        "Does it really work with this setting? Yes, it works with the new setting after a restart of the "
        "service.\n"
        "この設定で本当に動くのでしょうか？はい、再起動すれば新しい設定で確かに動きます。\n"
        "これは必要不可欠ではない。\n"
        "行かないことはない。\n";
    // 45/46 長さ［文］ at 30 characters, 27 二重否定.
    const json answer = ask({{"text", text},
                             {"options",
                              {{{"id", 45}, {"value", 1}}, {{"id", 46}, {"value", 30}}, {{"id", 27}, {"value", 1}}}}});
    EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
    json actual = json::array();
    for (const auto& f : answer["findings"]) {
        actual.push_back(json::array({f["startLine"], f["startPos"], f["endLine"], f["endPos"], f["reason"]}));
    }
    const json expected = json::array({
        json::array({1, 0, 2, 5, "長さ［文］"}),
        json::array({5, 0, 5, 37, "長さ［文］"}),
        json::array({5, 39, 5, 104, "長さ［文］"}),
        json::array({6, 0, 6, 39, "長さ［文］"}),
        json::array({8, 0, 8, 8, "二重否定"}),
    });
    EXPECT_EQ(actual, expected) << answer.dump();
}

}  // namespace
