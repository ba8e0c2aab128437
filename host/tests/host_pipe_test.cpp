// The host program run through pipes, as the browser runs it.
#include "pipe_run.h"
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ferro::testing::frame;
using ferro::testing::PipeRunOptions;
using ferro::testing::PipeRunResult;
using ferro::testing::runWithPipes;
using ferro::testing::unframe;
using nlohmann::json;

// Each test runs the host with a settings store and a temporary folder of its own.
class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("host-run-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "registry");
    fs::create_directories(root_ / "tmp");
  }
  void TearDown() override { fs::remove_all(root_); }

  PipeRunResult run(const std::string& input, PipeRunOptions options = {}, const std::string& program = "") {
    options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(),
                           "TMPDIR=" + (root_ / "tmp").string(), "PATH=/usr/bin:/bin"};
    return runWithPipes(program.empty() ? std::string(FERROLINT_VANTREL) : program, input, options);
  }

  // The answer's JSON; fails the test when the output is not exactly one frame of JSON.
  static json answer(const PipeRunResult& result) {
    std::string body;
    EXPECT_TRUE(unframe(result.output, body)) << "output of " << result.output.size() << " bytes";
    return json::parse(body, nullptr, false);
  }

  void setLogSetting(const ferro::platform::RegistryData& value) {
    ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    ASSERT_EQ(ferro::platform::registryWrite(ferro::platform::RegistryScope::currentUser,
                                             u"Software\\Velmora\\Ferrolint", u"log", value),
              ferro::platform::RegistryStatus::ok);
    ::unsetenv("FERROLINT_REGISTRY_DIR");
  }

  std::vector<fs::path> tempFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path root_;
};

// A request that the host answers with 302 (the function is unknown), padded with spaces to `size` bytes.
std::string unknownRequest(std::size_t size) {
  std::string body = R"({"function":"getVersionX","text":")";
  body += std::string(size > body.size() + 2 ? size - body.size() - 2 : 0, 'a');
  body += "\"}";
  return body;
}

void expectCode(const json& answer, int code) {
  ASSERT_TRUE(answer.is_object()) << answer;
  EXPECT_EQ(answer["version"], "1.0");
  EXPECT_EQ(answer["statusCode"], code);
  EXPECT_EQ(answer["statusType"], "ERROR");
  EXPECT_EQ(answer["reason"], "");
}

TEST_F(HostRun, RequestOfTheLimitLengthIsReadAndAnswered) {
  std::string body = unknownRequest(204800);
  ASSERT_EQ(body.size(), 204800u);
  PipeRunResult result = run(frame(body));
  EXPECT_EQ(result.exitCode, 0);
  expectCode(answer(result), 302);
}

TEST_F(HostRun, RequestOverTheLimitIsRefusedWithoutReadingTheBody) {
  // Only the length is sent and the input stays open: a host that waited for the body would time out.
  PipeRunOptions options;
  options.closeInput = false;
  PipeRunResult result = run(frame(std::string(204801, ' ')).substr(0, 4), options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 255);  // -1
  expectCode(answer(result), 300);
}

TEST_F(HostRun, AnOverLimitBodyStillArrivingIsTakenSoTheSenderGetsTheAnswer) {
  // As a browser sends it: the whole message in one write, the input kept open while the answer is awaited.
  PipeRunOptions options;
  options.closeInput = false;
  const std::string input = frame(std::string(300000, ' '));
  PipeRunResult result = run(input, options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.inputWritten, input.size());  // no write failed on a closed input
  EXPECT_EQ(result.exitCode, 255);
  expectCode(answer(result), 300);
}

TEST_F(HostRun, BodyArrivingInPiecesIsReadCompletely) {
  struct Case {
    std::size_t bodySize, chunk;
  };
  // 300-byte writes; a body of whole 1000-byte read pieces; every byte alone, the length included.
  for (Case c : {Case{5321, 300}, Case{3000, 0}, Case{3000, 1000}, Case{120, 1}}) {
    SCOPED_TRACE(std::to_string(c.bodySize) + " bytes in pieces of " + std::to_string(c.chunk));
    PipeRunOptions options;
    options.chunk = c.chunk;
    options.pauseMicros = c.chunk == 0 ? 0 : 200;
    PipeRunResult result = run(frame(unknownRequest(c.bodySize)), options);
    EXPECT_EQ(result.exitCode, 0);
    expectCode(answer(result), 302);
  }
}

TEST_F(HostRun, InputsThatGiveNoAnswer) {
  struct Case {
    const char* name;
    std::string input;
    int exitCode;
  };
  const Case cases[] = {
      {"no input", "", 255},
      {"a length of 3 bytes", std::string("\x10\x00\x00", 3), 255},
      {"a body shorter than its length", frame(unknownRequest(2000)).substr(0, 1500), 0},
      {"not JSON", frame("getVersion"), 0},
      {"a field of the wrong type", frame(R"({"function":["getVersion"]})"), 0},
      {"a zero byte in the body", frame(std::string(R"({"function":"getVersion"})") + '\0'), 0},
      {"proofreading without a text", frame(R"({"presetID":0})"), 0},
      {"an empty body", frame(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipeRunResult result = run(c.input);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.output.size(), 0u);
  }
}

TEST_F(HostRun, UnknownFunctionsAnswer302) {
  for (const char* function : {"getVersionX", "getversion", "GETVERSION", "", "日本語"}) {
    SCOPED_TRACE(function);
    PipeRunResult result = run(frame(json{{"function", function}}.dump()));
    EXPECT_EQ(result.exitCode, 0);
    expectCode(answer(result), 302);
  }
  // A proofreading request with neither a preset nor options.
  expectCode(answer(run(frame(R"({"text":"本文","presetID":-1})"))), 302);
}

TEST_F(HostRun, AnswersOfAMegabyteOrMoreAreReplacedBy301) {
  const std::string testHost = FERROLINT_TESTHOST;
  PipeRunResult fits = run(frame(R"({"function":"test.sizedAnswer","presetID":1048575})"), {}, testHost);
  EXPECT_EQ(fits.exitCode, 0);
  EXPECT_EQ(fits.output.size(), 4u + 1048575u);
  json whole = answer(fits);
  EXPECT_EQ(whole["statusCode"], 200);
  EXPECT_EQ(whole["statusType"], "SUCCESS");

  PipeRunResult over = run(frame(R"({"function":"test.sizedAnswer","presetID":1048576})"), {}, testHost);
  EXPECT_EQ(over.exitCode, 0);
  expectCode(answer(over), 301);

  // An answer the bridge could not build (it ran out of memory) is answered with 301 as well, not left out.
  PipeRunResult lost = run(frame(R"({"function":"test.answerNotBuilt"})"), {}, testHost);
  EXPECT_EQ(lost.exitCode, 0);
  expectCode(answer(lost), 301);
}

TEST_F(HostRun, LogSettingOffLeavesNoFiles) {
  run(frame(unknownRequest(100)));
  setLogSetting(std::u16string(u"1"));  // a string value counts as off
  run(frame(unknownRequest(100)));
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(HostRun, LogSettingOnDumpsRequestAndAnswerPrivately) {
  setLogSetting(std::uint32_t{1});
  std::string body = unknownRequest(300);
  PipeRunResult result = run(frame(body));
  std::string answerBody;
  ASSERT_TRUE(unframe(result.output, answerBody));

  std::vector<fs::path> files = tempFiles();
  ASSERT_EQ(files.size(), 2u);
  std::vector<std::string> contents;
  for (const fs::path& file : files) {
    EXPECT_EQ(file.filename().string().rfind("ZMF", 0), 0u) << file;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    std::ifstream in(file, std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::sort(contents.begin(), contents.end());
  std::vector<std::string> expected{body, answerBody};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(contents, expected);

  // A run that stops at a short body dumps what arrived, up to its first zero byte.
  for (const fs::path& file : files) fs::remove(file);
  run(frame(std::string("{\"te") + '\0' + "xt\" and more").substr(0, 12));
  files = tempFiles();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "{\"te");
}

}  // namespace
