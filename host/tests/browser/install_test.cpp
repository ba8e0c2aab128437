// `./ferrolint install --user` and `./ferrolint uninstall` in a throwaway home: what they write, that both can
// run twice, and that uninstalling leaves nothing behind but the user's own data.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "sandbox.h"

namespace ferro::testing {
namespace {

namespace fs = std::filesystem;

const std::string kChromiumId = "abcdefghijklmnopabcdefghijklmnop";
const std::string kFirefoxId = "ferrolint-test@velmora.example";

nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

void expectRuns(const RunResult& result) {
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(Installation, WritesTheManifestsAndRegistersTheEngineForTheUser) {
  Sandbox sandbox("ferrolint-install");
  expectRuns(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId, "--extension-id", kFirefoxId}));
  const std::string host = (sandbox.prefix() / "bin" / "vantrel").string();
  ASSERT_TRUE(fs::is_regular_file(host));

  for (const char* folder : {".config/chromium/NativeMessagingHosts", ".config/google-chrome/NativeMessagingHosts"}) {
    const nlohmann::json manifest = readJson(sandbox.home() / folder / "com.velmora.ferrolint.json");
    EXPECT_EQ(manifest.value("name", ""), "com.velmora.ferrolint") << folder;
    EXPECT_EQ(manifest.value("path", ""), host);
    EXPECT_EQ(manifest.value("type", ""), "stdio");
    EXPECT_EQ(manifest["allowed_origins"], nlohmann::json::array({"chrome-extension://" + kChromiumId + "/"}));
    EXPECT_FALSE(manifest.contains("allowed_extensions"));
  }
  const nlohmann::json firefox = readJson(sandbox.home() / ".mozilla/native-messaging-hosts/com.velmora.ferrolint.json");
  EXPECT_EQ(firefox.value("path", ""), host);
  EXPECT_EQ(firefox["allowed_extensions"], nlohmann::json::array({kFirefoxId}));

  // The engine is registered in the user's own store, at its installed place.
  const nlohmann::json store = readJson(sandbox.home() / ".config/ferrolint/registry/user.json");
  ASSERT_TRUE(store.contains("keys")) << store.dump();
  bool registered = false;
  for (const auto& [key, values] : store["keys"].items()) {
    if (key.ends_with("\\InprocServer32") && values.contains("")) {
      EXPECT_EQ(values[""].value("data", ""), (sandbox.prefix() / "lib" / "liborvika.so").string());
      registered = true;
    }
  }
  EXPECT_TRUE(registered) << store.dump(1);

  // Installed again without ids: the same extensions stay allowed.
  expectRuns(sandbox.ferrolint({"install", "--user"}));
  EXPECT_EQ(readJson(sandbox.home() / ".config/chromium/NativeMessagingHosts/com.velmora.ferrolint.json")
                ["allowed_origins"],
            nlohmann::json::array({"chrome-extension://" + kChromiumId + "/"}));
}

TEST(Installation, InstallingAndUninstallingTwiceLeavesACleanHomeAsItWas) {
  Sandbox sandbox("ferrolint-install-clean");
  expectRuns(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId}));
  expectRuns(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId}));
  expectRuns(sandbox.ferrolint({"uninstall", "--user"}));
  const RunResult again = sandbox.ferrolint({"uninstall", "--user"});
  expectRuns(again);
  EXPECT_NE(again.output.find("nothing installed"), std::string::npos) << again.output;
  EXPECT_EQ(sandbox.homeEntries(), std::set<std::string>{});
}

TEST(Installation, UninstallingKeepsTheUsersDictionariesIgnoresAndSettings) {
  Sandbox sandbox("ferrolint-install-data");
  expectRuns(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId}));
  const fs::path bin = sandbox.prefix() / "bin";
  // The user's data: an identifier stored by the agent, a word ignored in the user dictionary.
  const fs::path text = sandbox.root() / "text.txt";
  std::ofstream(text) << "彼は朝ご飯を食べれる。\n";
  const RunResult version =
      sandbox.run({(bin / "ferrolint-client").string(), "--host", (bin / "vantrel").string(), "--function",
                   "getVersion"}, 30);
  ASSERT_NE(version.output.find("\"statusCode\":200"), std::string::npos) << version.output;
  const RunResult checked = sandbox.run(
      {(bin / "ferrolint-client").string(), "--host", (bin / "vantrel").string(), "--text", text.string(), "--preset",
       "3"}, 30);
  const auto answer = nlohmann::json::parse(checked.output.substr(0, checked.output.rfind('}') + 1), nullptr, false);
  ASSERT_TRUE(answer.contains("findings") && !answer["findings"].empty()) << checked.output;
  const RunResult ignored = sandbox.run({(bin / "ferrolint-client").string(), "--host", (bin / "vantrel").string(),
                                         "--function", "appendIgnoreData", "--ignore-key",
                                         std::to_string(answer["findings"][0].value("ignoreKey", 0u))}, 30);
  ASSERT_NE(ignored.output.find("\"statusCode\":200"), std::string::npos) << ignored.output;

  expectRuns(sandbox.ferrolint({"uninstall"}));
  // What stays is the user's: the settings store and the user dictionary (with the files that guard it).
  const std::set<std::string> folders = {".config", ".config/ferrolint", ".config/ferrolint/registry", ".local",
                                         ".local/share", ".local/share/Velmora", ".local/share/Velmora/Common"};
  for (const std::string& entry : sandbox.homeEntries()) {
    EXPECT_TRUE(folders.count(entry) || entry.starts_with(".config/ferrolint/registry/user.json") ||
                entry.starts_with(".local/share/Velmora/Common/"))
        << entry << " is left behind";
  }
  EXPECT_TRUE(fs::is_regular_file(sandbox.home() / ".local/share/Velmora/Common/ZMTPRF2U.DIC"));
  const std::string store = readJson(sandbox.home() / ".config/ferrolint/registry/user.json").dump();
  EXPECT_NE(store.find("ClientID4"), std::string::npos) << store;
  EXPECT_EQ(store.find("InprocServer32"), std::string::npos) << store;
  EXPECT_EQ(store.find("Classes"), std::string::npos) << store;  // the keys registration made go too
}

TEST(Installation, RefusesWhatItCannotInstall) {
  Sandbox sandbox("ferrolint-install-refused");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"install", "--user", "--extension-id", "not-an-id"}, "not an extension id"},
      {{"install", "--user", "--prefix", "/tmp/a\"b"}, "must not contain quotes"},
      {{"install", "--user", "--frobnicate"}, "unknown option"},
      {{"uninstall", "--extension-id", kChromiumId}, "takes no --extension-id"},
  };
  for (const auto& c : cases) {
    const RunResult result = sandbox.ferrolint(c.args);
    EXPECT_NE(result.exitCode, 0) << c.args[1];
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  EXPECT_EQ(sandbox.homeEntries(), std::set<std::string>{});
}

}  // namespace
}  // namespace ferro::testing
