// The request client: request building, and the program against the real host.
#include "host/tests/pipe_run.h"
#include "tools/ferrolint-client/client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(ClientRequest, ProofreadingRequestsCarryTheTextExactly) {
  std::string body, error;
  const std::string text = "一行目\r\n\"引用\"\\𠮷\t";
  ASSERT_TRUE(ferro::client::proofreadRequest(text, 3, "", body, error));
  EXPECT_EQ(json::parse(body), (json{{"text", text}, {"presetID", 3}}));
  ASSERT_TRUE(ferro::client::proofreadRequest("a", std::nullopt, R"([{"id":40,"value":5}])", body, error));
  EXPECT_EQ(json::parse(body)["options"], json::parse(R"([{"id":40,"value":5}])"));
  EXPECT_FALSE(json::parse(body).contains("presetID"));

  EXPECT_FALSE(ferro::client::proofreadRequest("\xff\xfe", 0, "", body, error));
  EXPECT_FALSE(ferro::client::proofreadRequest("a", 0, R"({"id":1})", body, error));
  EXPECT_FALSE(ferro::client::proofreadRequest("a", 0, R"([{"id":1,"value":"x"}])", body, error));
}

TEST(ClientRequest, FramesCarryTheLengthLittleEndian) {
  std::string framed = ferro::client::frameRequest(std::string(0x010203, 'x'));
  EXPECT_EQ(framed.substr(0, 4), std::string("\x03\x02\x01\x00", 4));
  EXPECT_EQ(framed.size(), 4u + 0x010203);
}

ferro::testing::PipeRunResult client(std::vector<std::string> args, const std::string& input = "") {
  ferro::testing::PipeRunOptions options;
  options.args = std::move(args);
  options.environment = {std::string("FERROLINT_HOST=") + FERROLINT_VANTREL, "FERROLINT_REGISTRY_DIR=/nonexistent",
                         "PATH=/usr/bin:/bin"};
  return ferro::testing::runWithPipes(FERROLINT_CLIENT, input, options);
}

TEST(ClientProgram, PrintsTheHostsAnswer) {
  auto unknown = client({"--function", "getVersionX"});
  EXPECT_EQ(unknown.exitCode, 0);
  EXPECT_EQ(json::parse(unknown.output)["statusCode"], 302);

  auto fromInput = client({"--request", "-"}, R"({"function":"nothing"})");
  EXPECT_EQ(json::parse(fromInput.output)["statusCode"], 302);

  auto unreadable = client({"--request", "-"}, "not json");
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.output, "");

  auto refused = client({"--request", "-"}, std::string(204801, ' '));
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(json::parse(refused.output)["statusCode"], 300);

  EXPECT_EQ(client({"--function", "a", "--text", "b"}).exitCode, 2);
  EXPECT_EQ(client({"--preset", "x", "--function", "a"}).exitCode, 2);
}

}  // namespace
