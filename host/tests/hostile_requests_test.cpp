// Hostile requests through the real host program with the real checking service, engine and system dictionary:
// every one gets the answer docs/PROTOCOL.md promises (or none where it promises none), with exit status 0 or
// 255 as documented, in bounded time. The sanitizer build runs the same table.
#include "pipe_run.h"
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ferro::platform::RegistryData;
using ferro::platform::RegistryScope;
using ferro::platform::RegistryStatus;
using ferro::testing::frame;
using ferro::testing::PipeRunOptions;
using ferro::testing::runWithPipes;
using ferro::testing::unframe;
using nlohmann::json;

constexpr int kNoAnswer = -1;          // the run writes nothing
constexpr int kAnyFindings = -2;       // a proofreading answer: 200 with findings, or 305 when there are too many
constexpr int kOptionListAnswer = -3;  // 200 (every option known), 400 (some unknown) or 302 (none known)

class HostileRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("host-hostile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* sub : {"bin", "lib", "registry", "tmp", "home"}) fs::create_directories(root_ / sub);
    fs::copy_file(FERROLINT_VANTREL, root_ / "bin" / "vantrel");
    for (const auto& entry : fs::directory_iterator(FERROLINT_LIBRARY_DIR)) {
      if (entry.is_regular_file() && entry.path().filename() != "libquarnel.so") {
        fs::create_symlink(entry.path(), root_ / "lib" / entry.path().filename());
      }
    }
    fs::create_symlink(FERROLINT_QUARNEL, root_ / "lib" / "libquarnel.so");
    ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    const std::u16string clsid = u"{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}";
    const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
    EXPECT_EQ(ferro::platform::registryWrite(RegistryScope::machine,
                                             u"Software\\Classes\\ZmProofReadCore5T.Proofread.3\\CLSID", u"", clsid),
              RegistryStatus::ok);
    EXPECT_EQ(ferro::platform::registryWrite(RegistryScope::machine,
                                             u"Software\\Classes\\CLSID\\" + clsid + u"\\InprocServer32", u"",
                                             std::u16string(engine.begin(), engine.end())),
              RegistryStatus::ok);
    // An identifier is stored: getVersion starts no agent.
    EXPECT_EQ(ferro::platform::registryWrite(RegistryScope::currentUser, u"Software\\Velmora\\Ferrolint", u"ClientID4",
                                             RegistryData(std::u16string(u"1.2"))),
              RegistryStatus::ok);
    ::unsetenv("FERROLINT_REGISTRY_DIR");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the host on the raw input; checks the exit status, the answer's code (or that there is none) and the
  // time taken.
  void expectRun(const std::string& name, const std::string& input, int code, int exitCode = 0) {
    SCOPED_TRACE(name);
    PipeRunOptions options;
    options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(),
                           "TMPDIR=" + (root_ / "tmp").string(), "HOME=" + (root_ / "home").string(),
                           "PATH=/usr/bin:/bin"};
    auto result = runWithPipes((root_ / "bin" / "vantrel").string(), input, options);
    EXPECT_EQ(result.exitCode, exitCode);
    // The host's own processor time, which other work on the machine does not stretch as it does wall time.
    EXPECT_LT(result.processorSeconds, 30.0);
    if (code == kNoAnswer) {
      EXPECT_EQ(result.output, "");
      return;
    }
    std::string body;
    ASSERT_TRUE(unframe(result.output, body)) << result.output.substr(0, 200);
    json answer = json::parse(body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << body.substr(0, 200);
    EXPECT_EQ(answer.value("version", ""), "1.0");
    int got = answer.value("statusCode", 0);
    if (got == 305) {
      // Too many findings: the keys docs/PROTOCOL.md shows for that answer, in its order.
      const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(body);
      std::vector<std::string> keys;
      for (const auto& item : ordered.items()) keys.push_back(item.key());
      EXPECT_EQ(keys, (std::vector<std::string>{"version", "findings", "statusCode", "statusType", "reason"}));
    }
    if (code == kOptionListAnswer) {
      EXPECT_TRUE(got == 200 || got == 400 || got == 302) << body.substr(0, 200);
    } else if (code == kAnyFindings) {
      EXPECT_TRUE(got == 200 || got == 305) << body.substr(0, 200);
      if (got == 200) {
        EXPECT_TRUE(answer["findings"].is_array());
      }
      if (got == 305) {
        EXPECT_TRUE(answer.value("findings", json::array()).empty());
      }
    } else {
      EXPECT_EQ(got, code) << body.substr(0, 200);
    }
  }
  void expectAnswer(const std::string& name, const std::string& body, int code) { expectRun(name, frame(body), code); }

  fs::path root_;
};

std::string lengthOnly(std::uint32_t length) {
  return std::string{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                     static_cast<char>(length >> 24)};
}

// A request body of exactly `size` bytes that asks for an unknown function.
std::string paddedUnknown(std::size_t size) {
  std::string head = R"({"function":"x","pad":")", tail = R"("})";
  return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

// A proofreading request whose text is `unit` repeated until the body is about 200 KB.
std::string longText(const std::string& unit, int preset = 0) {
  std::string head = R"({"presetID":)" + std::to_string(preset) + R"(,"text":")", tail = R"("})";
  std::string text;
  while (head.size() + text.size() + unit.size() + tail.size() <= 204800) text += unit;
  return head + text + tail;
}

TEST_F(HostileRequests, FramesAndLengths) {
  expectRun("length 0", lengthOnly(0), kNoAnswer);
  expectRun("length 1", lengthOnly(1) + "{", kNoAnswer);
  expectRun("length 204800", frame(paddedUnknown(204800)), 302);
  expectRun("length 204801", lengthOnly(204801) + paddedUnknown(204801), 300, 255);
  expectRun("length 0xFFFFFFFF", lengthOnly(0xFFFFFFFFu), 300, 255);
  expectRun("no length", "", kNoAnswer, 255);
  expectRun("half a length", std::string("\x10\x00", 2), kNoAnswer, 255);
  expectRun("body cut short", lengthOnly(100) + R"({"function":"getVersion"})", kNoAnswer);
  expectRun("trailing bytes after the body", frame(R"({"function":"getVersion"})") + "garbage", 200);
}

TEST_F(HostileRequests, BodiesThatCannotBeRead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"invalid UTF-8", "{\"text\":\"\xC3\x28\",\"presetID\":0}"},
      {"overlong UTF-8", "{\"text\":\"\xC0\xAF\",\"presetID\":0}"},
      {"a zero byte", std::string("{\"function\":\"getVersion\"\0}", 26)},
      {"not an object", R"(["getVersion"])"},
      {"function of the wrong type", R"({"function":1})"},
      {"text of the wrong type", R"({"text":["a"],"presetID":0})"},
      {"presetID of the wrong type", R"({"text":"a","presetID":"0"})"},
      {"options of the wrong type", R"({"text":"a","options":{"id":1,"value":1}})"},
      {"an option of the wrong type", R"({"text":"a","options":[{"id":"40","value":1}]})"},
      {"ignoreKey of the wrong type", R"({"function":"appendIgnoreData","ignoreKey":"1"})"},
      {"a huge presetID", R"({"text":"a","presetID":99999999999999999999999999})"},
      {"a presetID beyond double", R"({"text":"a","presetID":1e400})"},
      {"a negative ignoreKey", R"({"function":"appendIgnoreData","ignoreKey":-1})"},
      {"an ignoreKey over 32 bits", R"({"function":"appendIgnoreData","ignoreKey":4294967296})"},
      {"nothing to do", R"({"presetID":0})"},
      {"deep nesting as an option list",
       R"({"text":"a","options":)" + std::string(50000, '[') + std::string(50000, ']') + "}"},
  };
  for (const auto& [name, body] : cases) expectAnswer(name, body, kNoAnswer);
}

TEST_F(HostileRequests, EdgesThatAreAnswered) {
  expectAnswer("a byte-order mark", "\xEF\xBB\xBF{\"function\":\"getVersion\"}", 200);
  expectAnswer("U+0000 in the function name", R"({"function":"getVersion\u0000x"})", 302);
  expectAnswer("U+0000 in the text", R"({"text":"これは見れる。\u0000彼は来れる。","presetID":1})", 200);
  expectAnswer("U+0000 in an unknown key", R"({"\u0000":"\u0000","function":"getAllPresetNames"})", 200);
  expectAnswer("an escaped lone surrogate", R"({"text":"見れる\ud800。\udc00","presetID":1})", 200);
  expectAnswer("ignoreKey -0", R"({"function":"appendIgnoreData","ignoreKey":-0})", 303);
  expectAnswer("presetID -0", R"({"function":"getPresetByID","presetID":-0})", 200);
  expectAnswer("presetID out of range", R"({"function":"getPresetByID","presetID":2147483647})", 302);
  expectAnswer("deep nesting in an unknown key",
               R"({"function":"getVersion","x":)" + std::string(50000, '[') + std::string(50000, ']') + "}", 200);
  expectAnswer("unknown function", R"({"function":"GETVERSION"})", 302);
}

TEST_F(HostileRequests, LongTextsOfOneKind) {
  // One line far over the analyser's 10000 units without a sentence end cannot be cut: 313 (text too long), never
  // a 200 without findings; a line of sentences is checked in pieces.
  const std::vector<std::tuple<std::string, std::string, int>> cases = {
      {"one character", "あ", 313},
      {"line feeds", "\\n", kAnyFindings},
      {"carriage returns", "\\r", kAnyFindings},
      {"combining marks", "か\xE3\x82\x99", 313},
      {"emoji", "\xF0\x9F\x98\x80", 313},
      {"half-width kana", "\xEF\xBD\xB6\xEF\xBE\x9E", 313},
      {"sentences", "これは見れる。", kAnyFindings},
  };
  for (const auto& [name, unit, code] : cases) expectAnswer(name, longText(unit), code);
  // Findings on every line: an answer over a megabyte (301), and over 10000 findings (305, the count as reason).
  expectAnswer("8000 findings", longText("これは見れる。\\n", 1), 301);
  expectAnswer("20000 findings", longText("見れる来れる\\n", 1), 305);
}

TEST_F(HostileRequests, EveryPresetAndRandomOptionLists) {
  for (int preset = -1; preset <= 7; ++preset) {
    json request = {{"text", "これは見れる。私は本を読まさせていただきます。"}, {"presetID", preset}};
    expectAnswer("preset " + std::to_string(preset), request.dump(), preset < 0 || preset > 6 ? 302 : 200);
  }
  std::mt19937 random(20);
  for (int list = 0; list < 12; ++list) {
    json options = json::array();
    int count = static_cast<int>(random() % 40);
    for (int k = 0; k < count; ++k) {
      options.push_back(
          {{"id", static_cast<int>(random() % 240) - 20}, {"value", static_cast<int>(random() % 2000) - 500}});
    }
    json request = {{"text", "これは見れる。"}, {"options", options}};
    expectAnswer(request.dump(), request.dump(), kOptionListAnswer);
  }
}

}  // namespace
