// The host program with the checking service and the agent, run through pipes as the browser runs it. Each
// test installs the host into a folder of its own: bin/vantrel, bin/dravik and lib/ with the bridge and the
// service (the product build, its test build, or none).
#include "host/ignore_records.h"
#include "host/option_properties.h"
#include "pipe_run.h"
#include "platform/codec.h"
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ferro::testing::frame;
using ferro::testing::PipeRunOptions;
using ferro::testing::runWithPipes;
using ferro::testing::unframe;
using nlohmann::json;

// Selects the library that install() puts in place as libquarnel.so. Each of the two "without"
// builds lacks one entry point, and none leaves the name unused.
enum class Service { product, testBuild, withoutAppendIgnoreKey, withoutEnumPresetFile, none };

// Each ask() starts a fresh host process, so what one request leaves for the next lies in the
// files under root_: the settings store, the ignore record and the agent's requests. SetUp lays
// out the folder without a service; a test calls install() before its first ask() and may call it
// again to change the service midway. What script(), recordCalls() and acceptIgnoreKeys() push
// into environment_ reaches later runs only.
class HostWithService : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests that run at the same time out of each
    // other's folders.
    root_ = fs::temp_directory_path() / ("host-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* sub : {"bin", "lib", "registry", "tmp"}) fs::create_directories(root_ / sub);
    // A copy, not a link: a link resolves to the build folder, while a copy's real path lies
    // beside this test's lib folder.
    fs::copy_file(FERROLINT_VANTREL, root_ / "bin" / "vantrel");
    fs::create_symlink(FERROLINT_DRAVIK, root_ / "bin" / "dravik");
    for (const auto& entry : fs::directory_iterator(FERROLINT_LIBRARY_DIR)) {
      if (entry.is_regular_file() && entry.path().filename() != "libquarnel.so") {
        fs::create_symlink(entry.path(), root_ / "lib" / entry.path().filename());
      }
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  void install(Service service) {
    // Removing the old link first lets a test switch services: create_symlink fails on a name that
    // exists, and remove does nothing when there is none.
    fs::remove(root_ / "lib" / "libquarnel.so");
    if (service == Service::product) fs::create_symlink(FERROLINT_QUARNEL, root_ / "lib" / "libquarnel.so");
    if (service == Service::testBuild) fs::create_symlink(FERROLINT_QUARNEL_TEST, root_ / "lib" / "libquarnel.so");
    if (service == Service::withoutAppendIgnoreKey) {
      fs::create_symlink(FERROLINT_QUARNEL_NOAPPEND, root_ / "lib" / "libquarnel.so");
    }
    if (service == Service::withoutEnumPresetFile) {
      fs::create_symlink(FERROLINT_QUARNEL_NOENUM, root_ / "lib" / "libquarnel.so");
    }
  }

  // Scripted results for the test build: every check succeeds with them.
  void script(const json& content) {
    // Each call rewrites the same file but adds another environment entry, so a test that scripts
    // again first takes the old entry away with pop_back. The script entry must then be the last
    // one pushed.
    std::ofstream(root_ / "script.json") << content.dump();
    environment_.push_back("QUARNEL_TEST_SCRIPT=" + (root_ / "script.json").string());
  }
  void recordCalls() { environment_.push_back("QUARNEL_TEST_RECORD=" + (root_ / "calls.txt").string()); }
  void acceptIgnoreKeys() { environment_.push_back("QUARNEL_TEST_ACCEPT_IGNORE=1"); }

  // Removing the file after reading makes each call return just the lines written since the
  // previous one. No file gives an empty list.
  std::vector<std::string> takeCalls() {
    std::vector<std::string> lines;
    std::ifstream in(root_ / "calls.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    fs::remove(root_ / "calls.txt");
    return lines;
  }

  json ask(const json& request) {
    PipeRunOptions options;
    options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(),
                           "TMPDIR=" + (root_ / "tmp").string(), "PATH=/usr/bin:/bin"};
    options.environment.insert(options.environment.end(), environment_.begin(), environment_.end());
    auto result = runWithPipes((root_ / "bin" / "vantrel").string(), frame(request.dump()), options);
    EXPECT_EQ(result.exitCode, 0);
    std::string body;
    // Exactly one frame must come back; extra or missing bytes fail here, and the caller gets a
    // null value.
    if (!unframe(result.output, body)) {
      ADD_FAILURE() << "no answer to " << request.dump();
      return json();
    }
    return json::parse(body);
  }

  // The settings functions run in the test process here, so they need the variable that ask()
  // gives the host; it is set for the call and removed again. That changes the environment of the
  // whole process, so no other thread should be running.
  void storeClientId(const std::u16string& id) {
    ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    ASSERT_EQ(ferro::platform::registryWrite(ferro::platform::RegistryScope::currentUser,
                                             u"Software\\Velmora\\Ferrolint", u"ClientID4", id),
              ferro::platform::RegistryStatus::ok);
    ::unsetenv("FERROLINT_REGISTRY_DIR");
  }

  std::u16string storedClientId() {
    ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    std::u16string id;
    ferro::platform::registryReadString(ferro::platform::RegistryScope::currentUser, u"Software\\Velmora\\Ferrolint",
                                        u"ClientID4", id);
    ::unsetenv("FERROLINT_REGISTRY_DIR");
    return id;
  }

  fs::path root_;
  std::vector<std::string> environment_;
};

void expectStatus(const json& answer, int code, const char* type) {
  // The defaults match no expected answer, so a missing field fails the comparison with the whole
  // answer shown instead of throwing.
  EXPECT_EQ(answer.value("statusCode", -1), code) << answer.dump();
  EXPECT_EQ(answer.value("statusType", ""), type) << answer.dump();
}

// Positions used below count UTF-16 units: the first line takes 0 to 11 with its carriage return
// and line feed, the second starts at 12 and the third at 24.
const std::string kText = "今日は良い天気です。\r\nこれわ試験の文章です。\n明日は雨";

TEST_F(HostWithService, ProofreadingAnswersServiceUnavailableUntilTheEngineIsThere) {
  install(Service::product);
  for (int preset = 0; preset <= 6; ++preset) {
    // 331 comes from a service that is present but has no engine; the request itself is valid for
    // presets 0 to 6.
    expectStatus(ask({{"text", kText}, {"presetID", preset}}), 331, "ERROR");
  }
  // Preset 7 does not exist and is refused with 302, not 331: a bad request is reported ahead of
  // the absent engine.
  expectStatus(ask({{"text", kText}, {"presetID", 7}}), 302, "ERROR");
  expectStatus(ask({{"text", kText}, {"options", {{{"id", 0}, {"value", 1}}}}}), 331, "ERROR");
  // An empty option list runs no check (so it needs no engine): a proofreading answer without findings, as a
  // clean text gets.
  const json none = ask({{"text", kText}, {"options", json::array()}});
  expectStatus(none, 200, "SUCCESS");
  EXPECT_EQ(none["findings"], json::array()) << none.dump();
  // With no known option in the list the request is refused; a known option beside the unknown one
  // gives a warning instead.
  expectStatus(ask({{"text", kText}, {"options", {{{"id", 99}, {"value", 1}}}}}), 302, "ERROR");
}

TEST_F(HostWithService, EachPresetSetsItsPropertiesInOrderBeforeTheCheck) {
  install(Service::testBuild);
  script({{"results", json::array()}});
  recordCalls();
  for (int preset = 0; preset <= 6; ++preset) {
    json answer = ask({{"text", kText}, {"presetID", preset}});
    expectStatus(answer, 200, "SUCCESS");
    EXPECT_EQ(answer["findings"], json::array());
    std::vector<std::string> expected;
    // The expectation comes from the host's own table, so this loop proves order and transport;
    // the fixed strings after it pin some of the values themselves.
    for (const auto& call : ferro::host::propertyCalls(*ferro::host::presetValues(preset))) {
      expected.push_back("SetProperty " + std::to_string(call.id) + " " + std::to_string(call.value));
    }
    expected.push_back("ExecProofRead");
    expected.push_back("Unload");
    EXPECT_EQ(takeCalls(), expected) << "preset " << preset;
  }
  // Preset 0 as the service sees it: punctuation pair, era year, spelling with its twelve settings.
  ask({{"text", kText}, {"presetID", 0}});
  std::vector<std::string> calls = takeCalls();
  // Preset 0 has the spelling check on: 78 properties, then ExecProofRead and Unload.
  ASSERT_EQ(calls.size(), 80u);
  EXPECT_EQ(calls[47], "SetProperty 2049 42");
  EXPECT_EQ(calls[14], "SetProperty 270 23");
  // 32768 here is the value 0x8000, not the property of the same number: options 5 and 6 are both
  // off.
  EXPECT_EQ(calls[10], "SetProperty 265 32768");
  EXPECT_EQ(calls[65], "SetProperty 32768 1");
  EXPECT_EQ(calls[77], "SetProperty 32780 0");
  // Preset 3 grades kanji by the common-use list: 512 on, 513 off.
  ask({{"text", kText}, {"presetID", 3}});
  calls = takeCalls();
  EXPECT_EQ(calls[17], "SetProperty 512 1");
  EXPECT_EQ(calls[18], "SetProperty 513 0");
}

// Four results that take different ways: one is kept, one is merged away, one is dropped and one
// repeats the first one's key. Two findings remain, a number that the tests using this script rely
// on.
json scriptedResults() {
  return {{"results",
           {
               // "これわ" on line 1 (offsets from the text's start, UTF-16 units): ignorable, two candidates.
               {{"start", 12},
                {"length", 3},
                {"rule", 260},
                {"level", 2},
                {"detail", "「わ」は「は」の誤りです"},
                {"candidates", {"これは", ""}},
                {"ignorable", true},
                {"key", "これわ"},
                {"keyPart", "260"},
                {"data", "誤字脱字"}},
               // Overlaps the first with a higher level: merged away.
               {{"start", 13}, {"length", 2}, {"rule", 258}, {"level", 2}, {"detail", "未登録"}},
               // A spelling result without comment: dropped.
               {{"start", 20}, {"length", 2}, {"rule", 32769}, {"level", 2}, {"reason", "辞書に登録されていません"}},
               // The same ignorable finding again: the same id, one record.
               {{"start", 24},
                {"length", 4},
                {"rule", 260},
                {"level", 2},
                {"detail", "再掲"},
                {"comment", "注"},
                {"ignorable", true},
                {"key", "これわ"},
                {"keyPart", "260"},
                {"data", "誤字脱字"}},
           }}};
}

TEST_F(HostWithService, FindingsCarryLinesPositionsCandidatesAndIgnoreIds) {
  install(Service::testBuild);
  script(scriptedResults());
  json answer = ask({{"text", kText}, {"presetID", 1}});
  expectStatus(answer, 200, "SUCCESS");
  ASSERT_EQ(answer["findings"].size(), 2u) << answer.dump();
  // The id is made from key and keyPart, which both ignorable results have in common, so their
  // findings share it.
  const std::uint32_t id = ferro::host::ignoreId(u"これわ", u"260");
  json first = answer["findings"][0];
  EXPECT_EQ(first, json::parse(R"({"startLine":1,"startPos":0,"endLine":1,"endPos":2,"reason":"誤字脱字",)"
                               R"("detail":"「わ」は「は」の誤りです","candidates":["これは",""],"level":0,)"
                               R"("ignoreKey":)" +
                               std::to_string(id) + "}"));
  json second = answer["findings"][1];
  EXPECT_EQ(second["startLine"], 2);
  EXPECT_EQ(second["startPos"], 0);
  EXPECT_EQ(second["endPos"], 3);
  EXPECT_EQ(second["detail"], "再掲\n…注");
  EXPECT_EQ(second["ignoreKey"], id);

  // One record for the id, in a file private to the user.
  fs::path file = root_ / "tmp" / "ZMFIDCD.tmp";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A size of exactly one encoded record shows that the second finding with the same id added
  // none.
  EXPECT_EQ(static_cast<std::size_t>(info.st_size), ferro::host::encodeIgnoreRecord(id, u"これわ", u"誤字脱字").size());

  // A later run hands the recorded key to the service.
  acceptIgnoreKeys();
  recordCalls();
  // Only the number travels in the request; the key and the data text are looked up in the record
  // file that the proofreading run left.
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", id}}), 200, "SUCCESS");
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"AppendIgnoreKey これわ 誤字脱字"});
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", id + 1}}), 303, "ERROR");

  // The product service refuses keys until the user dictionary is there.
  install(Service::product);
  // The record is still there, so the refusal is the service's own and gives 304 instead of 303.
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", id}}), 304, "ERROR");
}

TEST_F(HostWithService, AnOptionListWithAnUnknownOptionWarnsAndStillChecks) {
  install(Service::testBuild);
  script(scriptedResults());
  recordCalls();
  json answer = ask({{"text", kText}, {"options", {{{"id", 0}, {"value", 1}}, {{"id", 99}, {"value", 1}}}}});
  expectStatus(answer, 400, "WARNING");
  EXPECT_EQ(answer["findings"].size(), 2u);
  std::vector<std::string> calls = takeCalls();
  ASSERT_EQ(calls.size(), 68u);  // 66 properties, the check, the end
  EXPECT_EQ(calls[0], "SetProperty 256 1");
  EXPECT_EQ(calls[47], "SetProperty 2049 48");  // option 40 left at 0
}

TEST_F(HostWithService, ServiceErrorValuesBecomeAnswerCodes) {
  install(Service::testBuild);
  const std::pair<int, int> cases[] = {{0, 309}, {256, 305}, {1002, 313}, {3019, 333}, {4000, 330}};
  for (const auto& [value, code] : cases) {
    script({{"error", value}});
    expectStatus(ask({{"text", kText}, {"presetID", 0}}), code, "ERROR");
    // Drops the script entry just added, so the next round's entry is the only one.
    environment_.pop_back();
  }
}

TEST_F(HostWithService, TooManyFindingsOrTooLargeAnAnswer) {
  install(Service::testBuild);
  json many = json::array();
  // Starts two units apart with length 1 never overlap, so merging leaves all 10000 results
  // standing.
  for (int i = 0; i < 10000; ++i) many.push_back({{"start", 2 * i}, {"length", 1}, {"rule", 258}});
  script({{"results", many}});
  json answer = ask({{"text", kText}, {"presetID", 0}});
  expectStatus(answer, 305, "ERROR");
  EXPECT_EQ(answer["reason"], "10000");
  EXPECT_EQ(answer["findings"], json::array());

  environment_.pop_back();
  json large = json::array();
  std::string detail;
  // Each character takes three bytes in UTF-8, so one detail is 180000 bytes and eight make
  // 1440000, more than the 1 MB that native messaging lets a host send in one message.
  for (int i = 0; i < 60000; ++i) detail += "あ";
  for (int i = 0; i < 8; ++i) large.push_back({{"start", 2 * i}, {"length", 1}, {"rule", 258}, {"detail", detail}});
  script({{"results", large}});
  answer = ask({{"text", kText}, {"presetID", 0}});
  // The whole answer is compared: unlike the answer for too many findings, this one has no
  // findings member.
  EXPECT_EQ(answer, json::parse(R"({"version":"1.0","statusCode":301,"statusType":"ERROR","reason":""})"));
}

TEST_F(HostWithService, AMissingServiceAnswers309AndRefusesIgnoreKeys) {
  install(Service::none);
  expectStatus(ask({{"text", kText}, {"presetID", 0}}), 309, "ERROR");
  // The proofreading run above left an empty record file: nothing to find.
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", 5}}), 303, "ERROR");
  std::string record = ferro::host::encodeIgnoreRecord(5, u"鍵", u"データ");
  // With a record for 5 in place the lookup succeeds, so the missing service is what refuses: 304,
  // not 303.
  std::ofstream(root_ / "tmp" / "ZMFIDCD.tmp", std::ios::binary) << record;
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", 5}}), 304, "ERROR");
}

TEST_F(HostWithService, AServiceWithoutARequiredEntryPointIsNotUsed) {
  std::ofstream(root_ / "tmp" / "ZMFIDCD.tmp", std::ios::binary) << ferro::host::encodeIgnoreRecord(5, u"鍵", u"値");
  // The optional entry point missing: proofreading reaches the service, ignore keys are refused.
  install(Service::withoutAppendIgnoreKey);
  // This has to come before the proofreading run, because such a run replaces the record file, and
  // without a record for 5 the answer would be 303.
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", 5}}), 304, "ERROR");
  expectStatus(ask({{"text", kText}, {"presetID", 0}}), 331, "ERROR");
  // A required one missing, although the host never calls it: as if there were no service.
  install(Service::withoutEnumPresetFile);
  expectStatus(ask({{"text", kText}, {"presetID", 0}}), 309, "ERROR");
}

TEST_F(HostWithService, PresetAnswers) {
  install(Service::product);
  json names = ask({{"function", "getAllPresetNames"}});
  expectStatus(names, 200, "SUCCESS");
  ASSERT_EQ(names["presets"].size(), 7u);
  const char* expected[] = {"カジュアル",           "論文・レポート", "ビジネス", "公用文",
                            "公用文（解説・広報）", "小説",           "Web記事"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(names["presets"][i]["id"], i);
    EXPECT_EQ(names["presets"][i]["name"], expected[i]);
  }

  json preset = ask({{"function", "getPresetByID"}, {"presetID", 6}});
  expectStatus(preset, 200, "SUCCESS");
  EXPECT_EQ(preset["presetName"], "Web記事");
  ASSERT_EQ(preset["sections"].size(), 6u);
  const std::size_t counts[] = {12, 11, 15, 6, 10, 6};
  for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(preset["sections"][s]["options"].size(), counts[s]);
  json option46 = preset["sections"][4]["options"][1];
  EXPECT_EQ(option46, json::parse(R"({"id":46,"name":"文字","type":"number","value":60,"minValue":1,)"
                                  R"("maxValue":999,"choices":"","group":"","parentId":45})"));
  EXPECT_EQ(preset["sections"][0]["options"][8]["choices"], "チェックしない,少なめ,多め");

  expectStatus(ask({{"function", "getPresetByID"}, {"presetID", 7}}), 302, "ERROR");
}

TEST_F(HostWithService, VersionWithAStoredIdentifierStartsNoAgent) {
  install(Service::product);
  storeClientId(u"1234567890.1700000000");
  json answer = ask({{"function", "getVersion"}});
  expectStatus(answer, 200, "SUCCESS");
  EXPECT_EQ(answer["clientID"], "1234567890.1700000000");
  // The agent's requests are kept in this folder, so its absence shows that no agent was asked.
  EXPECT_FALSE(fs::exists(root_ / "tmp" / "dravik_{13CB4FB2-B943-4F76-94E8-07D74877C426}"));
}

TEST_F(HostWithService, VersionWithoutIdentifierLetsTheAgentStoreOne) {
  install(Service::product);
  json answer = ask({{"function", "getVersion"}});
  expectStatus(answer, 200, "SUCCESS");
  std::u16string stored = storedClientId();
  ASSERT_FALSE(stored.empty());
  // Comparing with the store itself shows that the answer is the identifier that was kept, not one
  // made up for this answer.
  EXPECT_EQ(answer["clientID"], ferro::platform::toUtf8(stored));
  // The agent took its request file away; the next run answers the stored identifier.
  fs::path requests = root_ / "tmp" / "dravik_{13CB4FB2-B943-4F76-94E8-07D74877C426}";
  // is_empty throws for a folder that does not exist, so this also shows that the request folder
  // was made.
  EXPECT_TRUE(fs::is_empty(requests));
  EXPECT_EQ(ask({{"function", "getVersion"}})["clientID"], answer["clientID"]);
}

TEST_F(HostWithService, VersionWithoutAgentAnswersAnEmptyIdentifier) {
  install(Service::product);
  fs::remove(root_ / "bin" / "dravik");
  json answer = ask({{"function", "getVersion"}});
  expectStatus(answer, 200, "SUCCESS");
  EXPECT_EQ(answer["clientID"], "");
}

TEST_F(HostWithService, SimultaneousFirstVersionRunsAllAnswerTheOneStoredIdentifier) {
  install(Service::product);
  constexpr int kHosts = 16;
  // Sized in advance: each thread writes its own element, which needs no lock as long as the
  // vector does not grow.
  std::vector<std::string> ids(kHosts);
  std::vector<std::thread> hosts;
  for (int i = 0; i < kHosts; ++i) {
    // i is captured by value because the loop variable changes while the thread runs. A missing
    // clientID becomes "?", which the comparison with the stored identifier then shows.
    hosts.emplace_back([this, &ids, i] { ids[i] = ask({{"function", "getVersion"}}).value("clientID", "?"); });
  }
  for (std::thread& host : hosts) host.join();
  // Read after the joins, since storedClientId() changes the environment of the whole process.
  std::string stored = ferro::platform::toUtf8(storedClientId());
  ASSERT_FALSE(stored.empty());
  for (const std::string& id : ids) EXPECT_EQ(id, stored);
  // Every request was consumed or removed: none stays behind in the agent's folder.
  fs::path requests = root_ / "tmp" / "dravik_{13CB4FB2-B943-4F76-94E8-07D74877C426}";
  // At most 100 waits of 50 ms, five seconds of sleep in all; the check after the loop decides.
  for (int wait = 0; wait < 100 && !fs::is_empty(requests); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // an agent still ending removes its own
  }
  EXPECT_TRUE(fs::is_empty(requests));
}

TEST_F(HostWithService, AFifoUnderTheAgentLockOrTheIgnoreFileNameMakesNoRunWait) {
  install(Service::product);
  // Opening a FIFO normally blocks until the other side is opened too, and the test never opens
  // it, so an ordinary open would hang the run.
  ASSERT_EQ(::mkfifo((root_ / "tmp" / "dravik_{6CF202C3-02DF-431B-8578-FBF6DAD84923}").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root_ / "tmp" / "ZMFIDCD.tmp").c_str(), 0600), 0);
  auto started = std::chrono::steady_clock::now();
  json version = ask({{"function", "getVersion"}});
  expectStatus(version, 200, "SUCCESS");  // no agent can take the lock: the identifier stays empty
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", 7}}), 303, "ERROR");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(HostWithService, SixteenHostsAtOnceShareTheSettingsAndTheTemporaryFolder) {
  // Proofreading, getVersion and appendIgnoreData mixed, 16 at a time, on one settings store and one temporary
  // folder: every answer is whole and as documented, the settings file stays readable, and the latest run's
  // ignore record is there.
  install(Service::testBuild);
  script(scriptedResults());
  acceptIgnoreKeys();
  const std::uint32_t id = ferro::host::ignoreId(u"これわ", u"260");
  std::atomic<int> proofread{0};
  std::mutex faultsLock;
  std::vector<std::string> faults;
  // Threads note what went wrong as text, and the main thread reports it once all are joined; the
  // lock guards the shared list.
  auto fault = [&](const std::string& what) {
    std::lock_guard<std::mutex> lock(faultsLock);
    faults.push_back(what);
  };
  std::vector<std::thread> hosts;
  for (int h = 0; h < 16; ++h) {
    hosts.emplace_back([&, h] {
      for (int run = 0; run < 6; ++run) {
        json request;
        // With six runs each thread makes every kind of request twice, and the offset h lets
        // neighbouring threads start with different kinds: 96 runs, 32 of each.
        switch ((h + run) % 3) {
          case 0:
            request = {{"text", kText}, {"presetID", h % 7}};
            break;
          case 1:
            request = {{"function", "getVersion"}};
            break;
          default:
            request = {{"function", "appendIgnoreData"}, {"ignoreKey", id}};
            break;
        }
        // ask() would throw on an answer that is not JSON, and an exception leaving a thread ends
        // the test program. Here parse returns a discarded value instead, the fault is noted and
        // the thread goes on.
        PipeRunOptions options;
        options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(),
                               "TMPDIR=" + (root_ / "tmp").string(), "PATH=/usr/bin:/bin"};
        options.environment.insert(options.environment.end(), environment_.begin(), environment_.end());
        auto result = runWithPipes((root_ / "bin" / "vantrel").string(), frame(request.dump()), options);
        std::string body;
        json answer;
        if (result.exitCode != 0 || !unframe(result.output, body) ||
            (answer = json::parse(body, nullptr, false)).is_discarded() || !answer.contains("statusCode")) {
          fault(request.dump() + " -> exit " + std::to_string(result.exitCode) + ": " + result.output);
          continue;
        }
        int code = answer["statusCode"];
        if (request.contains("text")) {
          if (code != 200 || answer["findings"].size() != 2u) fault(request.dump() + " -> " + body);
          ++proofread;
        } else if (request.contains("ignoreKey")) {
          if (code != 200 && code != 303) fault(request.dump() + " -> " + body);  // 303 before any record
        } else if (code != 200 || answer["clientID"].get<std::string>().empty()) {
          fault(request.dump() + " -> " + body);
        }
      }
    });
  }
  for (std::thread& host : hosts) host.join();
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_GT(proofread.load(), 0);
  EXPECT_FALSE(storedClientId().empty());  // the settings file is whole and holds the identifier
  std::string bytes;
  ASSERT_TRUE(ferro::host::readIgnoreRecordFile(root_ / "tmp" / "ZMFIDCD.tmp", bytes));
  // Each proofreading run records the same single finding, so the bytes are equal whichever run
  // came last; a mixture of two writes would differ.
  EXPECT_EQ(bytes, ferro::host::encodeIgnoreRecord(id, u"これわ", u"誤字脱字"));
  expectStatus(ask({{"function", "appendIgnoreData"}, {"ignoreKey", id}}), 200, "SUCCESS");
  // No file of a run in the making stays behind.
  for (const auto& entry : fs::directory_iterator(root_ / "tmp")) {
    // The final dot in the pattern spares the finished record file itself.
    EXPECT_EQ(entry.path().filename().string().find("ZMFIDCD.tmp."), std::string::npos) << entry.path();
  }
}

TEST_F(HostWithService, ADamagedSettingsFileIsLeftAsItIsAndAnswered) {
  install(Service::product);
  // This creates the settings file to damage; its identifier must not show up in the answers
  // below.
  storeClientId(u"1234567890.1700000000");
  const fs::path file = root_ / "registry" / "user.json";
  std::ifstream in(file, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The zeroed case overwrites bytes 20 to 39, so the file must reach at least that far.
  ASSERT_GT(good.size(), 40u);
  std::string flipped = good, zeroed = good;
  // 0x7B ^ 0x20 is 0x5B, so the text no longer opens as an object.
  flipped[0] = static_cast<char>(flipped[0] ^ 0x20);  // "{" becomes "["
  std::fill(zeroed.begin() + 20, zeroed.begin() + 40, '\0');
  const std::pair<const char*, std::string> damaged[] = {
      {"truncated", good.substr(0, good.size() / 2)}, {"bit-flipped", flipped}, {"zeroed", zeroed}};
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    json version = ask({{"function", "getVersion"}});
    expectStatus(version, 200, "SUCCESS");
    EXPECT_EQ(version["clientID"], "");  // no agent is started: it could not store one either
    expectStatus(ask({{"function", "getAllPresetNames"}}), 200, "SUCCESS");
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
  }
}

}  // namespace
