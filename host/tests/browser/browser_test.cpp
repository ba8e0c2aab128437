// The host started by a real browser: Debian's Chromium, headless with a throwaway profile, loads the test
// extension (extension/), whose service worker sends requests through the browser's own native-messaging
// channel to the host installed with `./ferrolint install --user`, and logs every answer on the console
// (one line "FERROLINT <step> <json>", which --enable-logging=stderr puts on the browser's standard error).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>

#include "sandbox.h"

namespace ferro::testing {
namespace {

namespace fs = std::filesystem;

// Three mistakes that the checks of preset 3 find, one per line.
const std::string kMistakes = "彼は朝ご飯を食べれる。\n先生がおっしゃられました。\n私が読まさせていただきます。\n";

// The browser: the program itself where Debian puts it (its wrapper script only adds flags), else on the PATH.
std::string chromiumProgram() {
  for (const char* candidate : {"/usr/lib/chromium/chromium", "/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (fs::exists(candidate)) return candidate;
  return "";
}

// The logged steps: step name -> the JSON that followed it.
std::map<std::string, nlohmann::json> loggedSteps(const std::string& output) {
  std::map<std::string, nlohmann::json> steps;
  std::size_t at = 0;
  const std::string marker = "\"FERROLINT ";
  while ((at = output.find(marker, at)) != std::string::npos) {
    const std::size_t end = output.find('\n', at);
    std::string line = output.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
    at = end;
    const std::size_t source = line.rfind("\", source:");
    if (source != std::string::npos) line.resize(source);
    const std::size_t space = line.find(' ');
    const std::string step = line.substr(0, space);
    steps[step] = space == std::string::npos ? nlohmann::json() : nlohmann::json::parse(line.substr(space + 1), nullptr, false);
    if (step != "done") std::cout << "browser console: FERROLINT " << line.substr(0, 4000) << "\n";
  }
  return steps;
}

const nlohmann::json& answerOf(const std::map<std::string, nlohmann::json>& steps, const std::string& step) {
  static const nlohmann::json none = nlohmann::json::object();
  const auto it = steps.find(step);
  if (it == steps.end() || !it->second.is_object() || !it->second.contains("answer")) return none;
  return it->second["answer"];
}

std::vector<std::string> reasons(const nlohmann::json& answer) {
  std::vector<std::string> out;
  for (const auto& finding : answer.value("findings", nlohmann::json::array())) out.push_back(finding.value("reason", ""));
  return out;
}

TEST(Browser, ChromiumReachesTheInstalledHostThroughNativeMessaging) {
  const std::string chromium = chromiumProgram();
  ASSERT_FALSE(chromium.empty()) << "Chromium is not installed: the browser test needs Debian's chromium package "
                                    "(tools/debian-packages.txt; ./ferrolint test installs it)";
  Sandbox sandbox("ferrolint-browser");

  // The extension, with the texts it sends.
  const fs::path extension = fs::canonical(sandbox.root()) / "extension";
  fs::create_directories(extension);
  for (const char* file : {"manifest.json", "worker.js"})
    fs::copy_file(fs::path(FERROLINT_SOURCE_ROOT) / "host/tests/browser/extension" / file, extension / file);
  // About 200 KB of UTF-8 in all, one mistake on the last line (not the one ignored on the way); and a text the
  // host must refuse (a request over 204800 bytes).
  std::string large;
  const std::string line = "会議の資料を確認してから出発します。\n";
  while (large.size() + line.size() < 200000) large += line;
  large += "私が読まさせていただきます。\n";
  const std::size_t lastLine = static_cast<std::size_t>(std::count(large.begin(), large.end(), '\n')) - 1;
  const std::string overLimit(204800, 'a');
  const nlohmann::json plan = {
      {"mistakes", kMistakes}, {"preset", 3}, {"ignoreReason", "ら抜き表現"}, {"large", large}, {"overLimit", overLimit}};
  std::ofstream(extension / "plan.json") << plan.dump();

  const std::string id = unpackedExtensionId(extension);
  const RunResult installed = sandbox.ferrolint({"install", "--user", "--extension-id", id});
  ASSERT_EQ(installed.exitCode, 0) << installed.output;

  // The per-user manifest is read from the profile's NativeMessagingHosts folder: the profile is the one
  // Chromium would use in this home, where the installation wrote it.
  const fs::path profile = sandbox.home() / ".config" / "chromium";
  const RunResult browser = sandbox.run({chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                         "--no-default-browser-check", "--user-data-dir=" + profile.string(),
                                         "--load-extension=" + extension.string(),
                                         "--disable-extensions-except=" + extension.string(), "--enable-logging=stderr",
                                         "--v=0", "about:blank"},
                                        90, "\"FERROLINT done\"");
  const auto steps = loggedSteps(browser.output);
  ASSERT_TRUE(steps.count("done")) << "the browser did not run the extension to its end"
                                   << (browser.timedOut ? " (timed out)" : "") << "; exit " << browser.exitCode
                                   << "; its output:\n" << browser.output.substr(0, 8000);

  // The three mistakes, each on its line, with their candidates and ignore ids.
  const nlohmann::json& first = answerOf(steps, "proofread");
  ASSERT_EQ(first.value("statusCode", 0), 200) << first.dump();
  EXPECT_EQ(reasons(first), (std::vector<std::string>{"ら抜き表現", "二重敬語", "さ入れ表現"}));
  for (std::size_t i = 0; i < first["findings"].size(); ++i) {
    const auto& finding = first["findings"][i];
    EXPECT_EQ(finding.value("startLine", -1), static_cast<int>(i));
    EXPECT_FALSE(finding["candidates"].empty()) << finding.dump();
    EXPECT_NE(finding.value("ignoreKey", 0u), 0u) << finding.dump();
  }
  EXPECT_EQ(first["findings"][0]["candidates"], nlohmann::json::array({"食べられる"}));

  const nlohmann::json& version = answerOf(steps, "getVersion");
  EXPECT_EQ(version.value("statusCode", 0), 200) << version.dump();
  EXPECT_FALSE(version.value("clientID", "").empty()) << version.dump();
  const nlohmann::json& presets = answerOf(steps, "getAllPresetNames");
  EXPECT_EQ(presets.value("statusCode", 0), 200) << presets.dump();
  EXPECT_EQ(presets.value("presets", nlohmann::json::array()).size(), 7u) << presets.dump();

  // The ignore round trip: the finding ignored is gone from the next check, the others stay.
  EXPECT_EQ(answerOf(steps, "appendIgnoreData").value("statusCode", 0), 200) << answerOf(steps, "appendIgnoreData");
  EXPECT_EQ(reasons(answerOf(steps, "proofreadAfterIgnore")), (std::vector<std::string>{"二重敬語", "さ入れ表現"}));

  // The large text arrives whole: its one mistake is found on its last line.
  const nlohmann::json& large200 = answerOf(steps, "large");
  EXPECT_EQ(large200.value("statusCode", 0), 200) << large200.dump();
  EXPECT_EQ(large200.value("places", nlohmann::json::array()),
            nlohmann::json::array({nlohmann::json::array({lastLine, 2, "さ入れ表現"})}));

  // Over the request limit: the host's error answer reaches the extension.
  const nlohmann::json& refused = answerOf(steps, "overLimit");
  EXPECT_EQ(refused.value("statusCode", 0), 300) << refused.dump();
  EXPECT_EQ(refused.value("statusType", ""), "ERROR");

  // A request the host cannot read gets no answer: the browser reports the host's exit.
  const auto malformed = steps.find("malformed");
  ASSERT_NE(malformed, steps.end());
  EXPECT_FALSE(malformed->second.value("error", "").empty()) << malformed->second.dump();

  // Never "engine not registered" (331) from a host the browser started.
  for (const auto& [step, logged] : steps) EXPECT_EQ(logged.dump().find("\"statusCode\":331"), std::string::npos) << step;
}

}  // namespace
}  // namespace ferro::testing
