// `./ferrolint install --user` and `./ferrolint uninstall` in a throwaway home: what they write, that both can
// run twice, and that uninstalling leaves nothing behind but the user's own data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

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

void expectRefused(const RunResult& result, const std::string& message) {
  EXPECT_EQ(result.exitCode, 2) << result.output;
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

const char* const kManifest = "com.velmora.ferrolint.json";

TEST(Installation, WritesTheManifestsAndRegistersTheEngineForTheUser) {
  Sandbox sandbox("ferrolint-install");
  const RunResult installed =
      sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId, "--extension-id", kFirefoxId});
  expectRuns(installed);
  const std::string host = (sandbox.prefix() / "bin" / "vantrel").string();
  ASSERT_TRUE(fs::is_regular_file(host));
  // It says what an extension's author needs next: the host's name and every manifest written.
  EXPECT_NE(installed.output.find("host name: com.velmora.ferrolint"), std::string::npos) << installed.output;
  for (const char* folder : {".config/chromium/NativeMessagingHosts", ".config/google-chrome/NativeMessagingHosts",
                             ".config/microsoft-edge/NativeMessagingHosts",
                             ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts",
                             ".mozilla/native-messaging-hosts"}) {
    const std::string manifest = (sandbox.home() / folder / kManifest).string();
    EXPECT_NE(installed.output.find("manifest: " + manifest + "\n"), std::string::npos) << installed.output;
    EXPECT_TRUE(fs::is_regular_file(manifest));
  }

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

  // A browser started from a shell that points a build's programs elsewhere passes those variables on: the
  // installed host still uses its installation's store and data, and writes nothing into the folder named.
  const fs::path buildStore = sandbox.root() / "build-store";
  fs::create_directories(buildStore);
  const fs::path text = sandbox.root() / "text.txt";
  std::ofstream(text) << "こんにちわ、みなさん。\n";
  const std::string client = (sandbox.prefix() / "bin" / "ferrolint-client").string();
  for (const std::vector<std::string>& request : {std::vector<std::string>{"--function", "getVersion"},
                                                  std::vector<std::string>{"--text", text.string(), "--preset", "0"}}) {
    std::vector<std::string> command = {"/usr/bin/env", "FERROLINT_REGISTRY_DIR=" + buildStore.string(),
                                        "FERROLINT_DATA_DIR=" + (sandbox.root() / "no-data").string(), client,
                                        "--host", host};
    command.insert(command.end(), request.begin(), request.end());
    const RunResult answered = sandbox.run(command, 60);
    EXPECT_NE(answered.output.find("\"statusCode\":200"), std::string::npos) << request[0] << ": " << answered.output;
  }
  EXPECT_TRUE(fs::is_empty(buildStore));

  // Installed again without ids: the same extensions stay allowed.
  expectRuns(sandbox.ferrolint({"install", "--user"}));
  EXPECT_EQ(readJson(sandbox.home() / ".config/chromium/NativeMessagingHosts/com.velmora.ferrolint.json")
                ["allowed_origins"],
            nlohmann::json::array({"chrome-extension://" + kChromiumId + "/"}));
}

// Installing over an installation and uninstalling, each after a reinstall killed part-way (once every file is
// placed, while the registration waits for the settings store, which the test holds locked): the killed run
// leaves the backups of the earlier files and its temporaries beside the files, and the next install removes
// them, as does the uninstall. Uninstalling again finds nothing, and the home is as it was.
TEST(Installation, InstallingAndUninstallingTwiceLeavesACleanHomeAsItWas) {
  Sandbox sandbox("ferrolint-install-clean");
  expectRuns(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId}));
  const fs::path storeLock = sandbox.home() / ".config/ferrolint/registry/user.json.lock";
  auto leftovers = [&] {
    std::vector<std::string> found;
    for (const std::string& entry : sandbox.homeEntries()) {
      const std::string name = fs::path(entry).filename().string();
      if (name.starts_with(".ferrolint-old-") || name.starts_with(".ferrolint-new-")) found.push_back(entry);
    }
    return found;
  };
  auto killedAtRegistration = [&] {
    const int fd = ::open(storeLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const RunResult killed = sandbox.ferrolint({"install", "--user"}, [](pid_t group) {
      return processesOfGroup(group).count("ferrolint-regis") != 0;
    });
    ::close(fd);
    EXPECT_EQ(killed.exitCode, -1) << killed.output;
    EXPECT_FALSE(killed.timedOut);
    EXPECT_FALSE(leftovers().empty());
  };

  killedAtRegistration();
  expectRuns(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId}));
  EXPECT_EQ(leftovers(), std::vector<std::string>());
  killedAtRegistration();
  expectRuns(sandbox.ferrolint({"uninstall", "--user"}));
  EXPECT_EQ(leftovers(), std::vector<std::string>());
  EXPECT_FALSE(fs::exists(sandbox.prefix()));
  const RunResult again = sandbox.ferrolint({"uninstall", "--user"});
  expectRuns(again);
  EXPECT_NE(again.output.find("nothing installed"), std::string::npos) << again.output;
  EXPECT_EQ(sandbox.homeEntries(), std::set<std::string>{});
}

// A home and a prefix whose names hold characters beyond ASCII (é, ü, Hangul, an emoji, a trailing U+00A0): the
// installed host opens its dictionaries there and checks. Started from a shell that points the build's programs
// at another analyser dictionary, it still uses its installation's own.
TEST(Installation, AnyCharacterInTheHomeAndThePrefix) {
  Sandbox sandbox("ferrolint-install-\u00E9\u00FC\uD55C\U0001F600");
  const fs::path prefix = sandbox.home() / "Programme f\u00FCr mich\u00A0";
  expectRuns(sandbox.ferrolint({"install", "--user", "--prefix", prefix.string()}));
  ASSERT_TRUE(fs::is_regular_file(prefix / "bin" / "vantrel"));
  writeText(sandbox.root() / "tmp" / "text.txt", "こんにちわ、みなさん。\n");
  const RunResult checked = sandbox.run(
      {"/usr/bin/env", "FERROLINT_IPADIC_DIR=" + (sandbox.root() / "no-analyser-dictionary").string(),
       (prefix / "bin" / "ferrolint-client").string(), "--host", (prefix / "bin" / "vantrel").string(), "--text",
       (sandbox.root() / "tmp" / "text.txt").string(), "--preset", "0"},
      120);
  EXPECT_NE(checked.output.find("\"statusCode\":200"), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find("\"findings\":[{"), std::string::npos) << checked.output;
  expectRuns(sandbox.ferrolint({"uninstall", "--user", "--prefix", prefix.string()}));
  EXPECT_FALSE(fs::exists(prefix));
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
      // CMake's install would take the semicolon for a list separator and drop the space at the end.
      {{"install", "--user", "--prefix", (sandbox.home() / "a;b").string()}, "semicolons"},
      {{"install", "--user", "--prefix", (sandbox.home() / "x" / "y ").string()}, "nor end in a space"},
      {{"install", "--user", "--prefix", (sandbox.home() / "x\xFFy").string()}, "no UTF-8 character"},
      {{"install", "--user", "--frobnicate"}, "unknown option"},
      {{"uninstall", "--extension-id", kChromiumId}, "takes no --extension-id"},
  };
  for (const auto& c : cases) {
    const RunResult result = sandbox.ferrolint(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.args[1];
    // Refused up front with one line.
    EXPECT_EQ(result.output.rfind("ferrolint: ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
  }
  for (const char* command : {"install", "uninstall"}) {
    const RunResult help = sandbox.ferrolint({command, "--user", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_NE(help.output.find(std::string("usage: ./ferrolint ") + command), std::string::npos) << help.output;
  }
  EXPECT_EQ(sandbox.homeEntries(), std::set<std::string>{});
}

// A settings store cut short stops the install at registration: the message names the store, and nothing that
// was copied stays. Uninstalling over a damaged store still removes the files (here under a prefix with spaces)
// and says that the registration is what it could not undo.
TEST(Installation, ADamagedStoreLeavesNothingInstalledAndUninstallStillRemovesTheFiles) {
  Sandbox sandbox("ferrolint-install-damaged");
  const fs::path store = sandbox.home() / ".config/ferrolint/registry/user.json";
  const std::string damaged = "{\"format\": \"ferrolint-registry\", \"version\": 1, \"keys\": {\"Soft";
  const std::string prefix = (sandbox.home() / "my apps" / "fl").string();
  const std::set<std::string> onlyTheStore = {".config", ".config/ferrolint", ".config/ferrolint/registry",
                                              ".config/ferrolint/registry/user.json"};
  writeText(store, damaged);

  const RunResult failed = sandbox.ferrolint({"install", "--user", "--prefix", prefix});
  EXPECT_EQ(failed.exitCode, 2) << failed.output;
  EXPECT_NE(failed.output.find(store.string() + ": settings file is damaged"), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("move it aside"), std::string::npos) << failed.output;
  EXPECT_EQ(sandbox.homeEntries(), onlyTheStore);
  EXPECT_EQ(readText(store), damaged);

  fs::remove(store);
  expectRuns(sandbox.ferrolint({"install", "--user", "--prefix", prefix, "--extension-id", kChromiumId}));
  ASSERT_TRUE(fs::is_regular_file(fs::path(prefix) / "bin/vantrel"));
  writeText(store, damaged);
  const RunResult uninstalled = sandbox.ferrolint({"uninstall", "--user", "--prefix", prefix});
  EXPECT_EQ(uninstalled.exitCode, 2) << uninstalled.output;
  EXPECT_NE(uninstalled.output.find("could not undo: the engine's registration in " + store.string()),
            std::string::npos)
      << uninstalled.output;
  std::set<std::string> storeAndLock = onlyTheStore;
  storeAndLock.insert(".config/ferrolint/registry/user.json.lock");  // the store's own, from the registration
  EXPECT_EQ(sandbox.homeEntries(), storeAndLock);
  EXPECT_EQ(readText(store), damaged);
}

// What is already at the installation's places and not its own: a manifest of another installation, the user's
// file at PREFIX/bin/vantrel, a link planted where a careless writer would put its temporary, a manifest path that
// is a link to a folder, and the user's empty folders. Install refuses, or with --force keeps the files aside for
// uninstall to put back; nothing is written through a link and no folder of the user's goes.
TEST(Installation, KeepsWhatIsNotItsOwn) {
  Sandbox sandbox("ferrolint-install-foreign");
  const fs::path config = sandbox.home() / ".config";
  const fs::path foreignManifest = config / "chromium/NativeMessagingHosts" / kManifest;
  const std::string foreignText = R"({"name": "com.velmora.ferrolint", "path": "/opt/other/vantrel"})";
  writeText(foreignManifest, foreignText);
  const fs::path usersHost = sandbox.prefix() / "bin/vantrel";
  writeText(usersHost, "the user's own file\n");
  const fs::path victim = sandbox.root() / "victim.txt";
  writeText(victim, "not the installer's\n");
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path chrome = config / "google-chrome/NativeMessagingHosts";
  fs::create_directories(chrome);
  fs::create_symlink(victim, chrome / (std::string(kManifest) + ".new"));
  const fs::path elsewhere = sandbox.root() / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path linkedManifest = config / "microsoft-edge/NativeMessagingHosts" / kManifest;
  fs::create_directories(linkedManifest.parent_path());
  fs::create_symlink(elsewhere, linkedManifest);
  const fs::path usersEmptyFolder = sandbox.home() / ".mozilla/native-messaging-hosts";
  fs::create_directories(usersEmptyFolder);

  // A manifest path that is a link to a folder: refused, nothing written.
  const std::set<std::string> withTheLink = sandbox.homeEntries();
  expectRefused(sandbox.ferrolint({"install", "--user", "--force"}), linkedManifest.string() + " is a link");
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(sandbox.homeEntries(), withTheLink);
  fs::remove(linkedManifest);
  const std::set<std::string> before = sandbox.homeEntries();

  // Files of others: refused without --force, and kept.
  expectRefused(sandbox.ferrolint({"install", "--user", "--extension-id", kChromiumId}), "--force");
  EXPECT_EQ(readText(usersHost), "the user's own file\n");
  EXPECT_EQ(readText(foreignManifest), foreignText);
  EXPECT_FALSE(fs::exists(sandbox.prefix() / "lib"));

  // With --force they are kept aside and put back by uninstall.
  expectRuns(sandbox.ferrolint({"install", "--user", "--force", "--extension-id", kChromiumId}));
  EXPECT_EQ(readText(usersHost.string() + ".ferrolint-saved"), "the user's own file\n");
  EXPECT_EQ(readJson(foreignManifest).value("path", ""), usersHost.string());
  EXPECT_EQ(readText(victim), "not the installer's\n");
  EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(chrome / kManifest)));
  EXPECT_EQ(readJson(chrome / kManifest).value("path", ""), usersHost.string());
  expectRuns(sandbox.ferrolint({"install", "--user"}));  // again: its own files now, the saved ones kept
  const fs::path edited = sandbox.prefix() / "bin/ferrolint-client";
  fs::remove(edited);
  writeText(edited, "changed since the install\n");

  const RunResult uninstalled = sandbox.ferrolint({"uninstall", "--user"});
  expectRuns(uninstalled);
  EXPECT_NE(uninstalled.output.find("kept 1 file(s) changed since they were installed"), std::string::npos)
      << uninstalled.output;
  EXPECT_EQ(readText(edited), "changed since the install\n");
  EXPECT_EQ(readText(usersHost), "the user's own file\n");
  EXPECT_EQ(readText(foreignManifest), foreignText);
  EXPECT_EQ(readText(victim), "not the installer's\n");
  std::set<std::string> expected = before;
  expected.insert(fs::relative(edited, sandbox.home()).string());
  EXPECT_EQ(sandbox.homeEntries(), expected);
}

}  // namespace
}  // namespace ferro::testing
