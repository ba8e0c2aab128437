// The homophone rule through the host program: sentences sent to vantrel with the host's option
// "同音語誤り" (9: 0 off, 1 少なめ, 2 多め), answered through the checking service, the engine library and
// the co-occurrence library over the installed co-occurrence dictionary.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class HomophoneThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("homophone-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    // The findings of `text` with the host's option 9 set to `value`: [line, start, end, candidates] each.
    json findings(const std::string& text, int value) {
        const json request = {{"text", text}, {"options", {{{"id", 9}, {"value", value}}}}};
        ferro::testing::PipeRunOptions options;
        options.environment = host_.environment();
        auto result = ferro::testing::runWithPipes(host_.program(),
                                                   ferro::testing::frame(request.dump()), options);
        EXPECT_EQ(result.exitCode, 0);
        std::string body;
        if (!ferro::testing::unframe(result.output, body)) {
            ADD_FAILURE() << "no answer to " << request.dump();
            return json();
        }
        const json answer = json::parse(body);
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"]) {
            EXPECT_EQ(f["reason"], "同音語誤り");
            out.push_back(json::array({f["startLine"], f["startPos"], f["endPos"], f["candidates"]}));
        }
        return out;
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(HomophoneThroughTheHost, ReportsHomophonesThatDoNotFitTheirNeighbours) {
    const std::string text = "彼は意思が強い。\n意志が強い。\n意思を確認する。\n会議で意義を唱えた。\n意思は強い。\n";
    const json both = json::array({json::array({0, 2, 4, {"意志が"}}), json::array({3, 3, 5, {"異議を"}})});
    json more = both;
    more.push_back(json::array({4, 0, 2, {"意志は"}}));
    EXPECT_EQ(findings(text, 2), more) << "多め";
    EXPECT_EQ(findings(text, 1), both) << "少なめ";
    EXPECT_EQ(findings(text, 0), json::array()) << "off";
}

}  // namespace
