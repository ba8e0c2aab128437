// The request client: request building, and the program against the real host.
#include "tools/ferrolint-client/client.h"
#include "host/tests/pipe_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The text mixes a CRLF, quotes, a backslash, a character outside the 16-bit range and a tab.
// Parsing the body back must restore it unchanged, which shows that escaping loses nothing.
TEST(ClientRequest, ProofreadingRequestsCarryTheTextExactly) {
  std::string body, error;
  const std::string text = "一行目\r\n\"引用\"\\𠮷\t";
  ASSERT_TRUE(ferro::client::proofreadRequest(text, 3, "", body, error));
  EXPECT_EQ(json::parse(body), (json{{"text", text}, {"presetID", 3}}));
  ASSERT_TRUE(ferro::client::proofreadRequest("a", std::nullopt, R"([{"id":40,"value":5}])", body, error));
  EXPECT_EQ(json::parse(body)["options"], json::parse(R"([{"id":40,"value":5}])"));
  EXPECT_FALSE(json::parse(body).contains("presetID"));

  // Three refusals: bytes that cannot occur in UTF-8, an object where an array is needed, and an
  // option whose value is a string instead of a number.
  EXPECT_FALSE(ferro::client::proofreadRequest("\xff\xfe", 0, "", body, error));
  EXPECT_FALSE(ferro::client::proofreadRequest("a", 0, R"({"id":1})", body, error));
  EXPECT_FALSE(ferro::client::proofreadRequest("a", 0, R"([{"id":1,"value":"x"}])", body, error));
}

// The three low bytes of 0x010203 differ, so a wrong byte order would show. The expected prefix is
// built with an explicit length because its last byte is zero.
TEST(ClientRequest, FramesCarryTheLengthLittleEndian) {
  std::string framed = ferro::client::frameRequest(std::string(0x010203, 'x'));
  EXPECT_EQ(framed.substr(0, 4), std::string("\x03\x02\x01\x00", 4));
  EXPECT_EQ(framed.size(), 4u + 0x010203);
}

// Runs the built client with the host named through FERROLINT_HOST, so these tests also cover the
// default path lookup, as none of them passes --host.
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

  // Indented, with the keys in the host's order (version first, the status after the items).
  auto pretty = client({"--function", "getVersionX", "--pretty"});
  // Compared as raw text, because json::parse into the plain json type sorts the keys and would
  // hide a change of order.
  EXPECT_EQ(pretty.output,
            "{\n  \"version\": \"1.0\",\n  \"statusCode\": 302,\n  \"statusType\": \"ERROR\",\n  \"reason\": \"\"\n}\n");

  auto fromInput = client({"--request", "-"}, R"({"function":"nothing"})");
  EXPECT_EQ(json::parse(fromInput.output)["statusCode"], 302);

  auto unreadable = client({"--request", "-"}, "not json");
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.output, "");

  // 204,801 bytes is one more than the request limit of 204,800. The host still answers, with code
  // 300, but ends with a failure status, which the client turns into 3.
  auto refused = client({"--request", "-"}, std::string(204801, ' '));
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(json::parse(refused.output)["statusCode"], 300);

  // Two sources at once, and a preset that is not a number: both are bad arguments, hence status
  // 2.
  EXPECT_EQ(client({"--function", "a", "--text", "b"}).exitCode, 2);
  EXPECT_EQ(client({"--preset", "x", "--function", "a"}).exitCode, 2);
}

}  // namespace

namespace {

// The answer counts from 0 and the listing from 1, so startLine 1 and startPos 0 become "2:1". The
// empty candidate is left out, and a finding without candidates gets no candidates line.
TEST(ClientListing, FindingsAsReadableLines) {
  const std::string answer =
      R"({"version":"1.0","findings":[{"startLine":1,"startPos":0,"endLine":1,"endPos":2,"reason":"誤字脱字",)"
      R"("detail":"一行目\n二行目","candidates":["これは",""],"level":0,"ignoreKey":5},)"
      R"({"startLine":0,"startPos":4,"endLine":0,"endPos":4,"reason":"未登録語","detail":"","candidates":[],)"
      R"("level":2,"ignoreKey":0}],"statusCode":200,"statusType":"SUCCESS","reason":""})";
  ferro::client::Listing listing = ferro::client::listFindings(answer, "a.txt");
  EXPECT_TRUE(listing.isProofreading);
  EXPECT_EQ(listing.text,
            "a.txt:2:1: 誤字脱字: 一行目\n    二行目\n    candidates: これは\n"
            "a.txt:1:5: 未登録語: \n");
  EXPECT_EQ(listing.summary, "2 findings");

  // An answer without findings gives an empty text, and its code has to appear in the summary.
  listing = ferro::client::listFindings(R"({"version":"1.0","statusCode":331,"statusType":"ERROR","reason":""})", "a");
  EXPECT_EQ(listing.statusCode, 331);
  EXPECT_EQ(listing.text, "");
  EXPECT_NE(listing.summary.find("331"), std::string::npos);

  EXPECT_FALSE(ferro::client::listFindings("not json", "a").isProofreading);
}

}  // namespace
