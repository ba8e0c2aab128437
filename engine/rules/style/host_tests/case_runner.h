// Runs one rule case through the real path and gives every text its findings' candidates make: the host
// program with its options, or the checking service itself (service-probe) for the rules the host never
// switches on. A case is a text with the options of one rule; the result lists, in the order of the findings,
// every text that accepting one candidate makes, and «text» for a finding that offers none. An empty list: no
// finding at all.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace ferro::testing {

using RuleSettings = std::vector<std::pair<int, int>>;

struct RuleCase {
    const char* text;
    RuleSettings options;     // host options {id, value}; empty when the case runs through the checking service
    RuleSettings properties;  // properties of the checking service {id, value}
    std::vector<std::string> expected;
};

class RuleCaseRunner : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("rule-cases-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    // Every text the findings' candidates make, in order; «text» for a finding without one.
    std::vector<std::string> repaired(const RuleCase& c) {
        const std::u16string text = platform::fromUtf8(c.text);
        const nlohmann::json found = c.options.empty() ? serviceFindings(c) : hostFindings(c, text);
        std::vector<std::string> out;
        for (const auto& f : found) {
            const std::size_t start = f[0].get<std::size_t>();
            const std::size_t end = f[1].get<std::size_t>();
            if (start >= end || end > text.size()) {
                ADD_FAILURE() << "finding outside the text: " << f.dump() << " in " << c.text;
                continue;
            }
            if (f[2].empty()) out.push_back("«" + platform::toUtf8(text.substr(start, end - start)) + "»");
            for (const auto& candidate : f[2]) {
                const std::u16string word = platform::fromUtf8(candidate.get<std::string>());
                out.push_back(platform::toUtf8(text.substr(0, start) + word + text.substr(end)));
            }
        }
        return out;
    }

private:
    // The findings as {start, end, candidates} in UTF-16 units of the whole text (end exclusive).
    nlohmann::json hostFindings(const RuleCase& c, const std::u16string& text) {
        nlohmann::json options = nlohmann::json::array();
        for (const auto& [id, value] : c.options) options.push_back({{"id", id}, {"value", value}});
        const nlohmann::json answer = host_.ask({{"text", c.text}, {"options", options}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        std::vector<std::size_t> lines{0};
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') lines.push_back(i + 1);
        }
        nlohmann::json out = nlohmann::json::array();
        for (const auto& f : answer["findings"]) {
            const std::size_t start = lines.at(f["startLine"].get<std::size_t>()) + f["startPos"].get<std::size_t>();
            const std::size_t end = lines.at(f["endLine"].get<std::size_t>()) + f["endPos"].get<std::size_t>() + 1;
            out.push_back({start, end, f["candidates"]});
        }
        return out;
    }

    nlohmann::json serviceFindings(const RuleCase& c) {
        nlohmann::json request = {{"text", c.text}, {"properties", nlohmann::json::array()}};
        for (const auto& [id, value] : c.properties) request["properties"].push_back({id, value});
        PipeRunOptions options;
        options.environment = host_.environment();
        options.args = {(host_.root() / "lib").string()};
        const auto result = runWithPipes(FERROLINT_SERVICE_PROBE, request.dump(), options);
        EXPECT_EQ(result.exitCode, 0) << c.text;
        const nlohmann::json found = nlohmann::json::parse(result.output, nullptr, false);
        nlohmann::json out = nlohmann::json::array();
        if (!found.is_array()) {
            ADD_FAILURE() << "no answer from the checking service: " << result.output;
            return out;
        }
        for (const auto& f : found) {
            const std::size_t start = f["start"].get<std::size_t>();
            out.push_back({start, start + f["length"].get<std::size_t>(), f["candidates"]});
        }
        return out;
    }

    InstalledHost host_;
};

}  // namespace ferro::testing
