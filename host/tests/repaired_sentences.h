// What accepting each candidate of a one-line check does to its text: the host checks the line with the options
// given, and every candidate of every finding is put back in place of the text it was offered for.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "platform/codec.h"

namespace ferro::testing {

// Every sentence the findings' candidates make, in the host's order; «text» for a finding without one. A finding
// outside the line fails the test.
inline std::vector<std::string> repairedSentences(const InstalledHost& host, const std::string& text,
                                                  const nlohmann::json& options) {
    const nlohmann::json answer = host.ask({{"text", text}, {"options", options}});
    EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
    const std::u16string line = platform::fromUtf8(text);
    std::vector<std::string> out;
    for (const auto& finding : answer["findings"]) {
        const std::size_t start = finding["startPos"].get<std::size_t>();
        const std::size_t end = finding["endPos"].get<std::size_t>() + 1;  // the end position is inclusive
        if (finding["startLine"] != 0 || finding["endLine"] != 0 || start >= end || end > line.size()) {
            ADD_FAILURE() << "finding outside the sentence: " << finding.dump();
            continue;
        }
        if (finding["candidates"].empty()) {
            out.push_back("«" + platform::toUtf8(line.substr(start, end - start)) + "»");
        }
        for (const auto& candidate : finding["candidates"]) {
            const std::u16string word = platform::fromUtf8(candidate.get<std::string>());
            out.push_back(platform::toUtf8(line.substr(0, start) + word + line.substr(end)));
        }
    }
    return out;
}

// The options of one host option set to a value.
inline nlohmann::json oneOption(int id, int value) { return nlohmann::json::array({{{"id", id}, {"value", value}}}); }

}  // namespace ferro::testing
