// The host with the real checking service, engine library and system dictionary on Japanese text, run
// through pipes as the browser runs it. Each test installs the host into a folder of its own (bin/vantrel,
// lib/ with the service and the build's libraries) and registers the engine library in a settings store of
// its own, as an installation does.
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "host/ignore_records.h"
#include "pipe_run.h"
#include "platform/codec.h"
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ferro::platform::RegistryScope;
using ferro::platform::RegistryStatus;
using ferro::testing::frame;
using ferro::testing::PipeRunOptions;
using ferro::testing::runWithPipes;
using ferro::testing::unframe;
using nlohmann::json;

constexpr char16_t kProofreadClsid[] = u"{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}";

class HostWithEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("host-engine-" + std::to_string(::getpid()) + "-" +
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
    const fs::path engine = fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so";
    ASSERT_TRUE(fs::exists(engine)) << engine;
    registerEngine(engine);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The two entries by which the service finds the engine: the ProgID's class and the class's library.
  void registerEngine(const fs::path& library) {
    ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    const std::u16string clsid = kProofreadClsid;
    EXPECT_EQ(ferro::platform::registryWrite(RegistryScope::machine,
                                             u"Software\\Classes\\ZmProofReadCore5T.Proofread.3\\CLSID", u"", clsid),
              RegistryStatus::ok);
    const std::u16string path = ferro::platform::fromUtf8(library.string());
    EXPECT_EQ(ferro::platform::registryWrite(RegistryScope::machine,
                                             u"Software\\Classes\\CLSID\\" + clsid + u"\\InprocServer32", u"", path),
              RegistryStatus::ok);
    ::unsetenv("FERROLINT_REGISTRY_DIR");
  }

  json ask(const json& request) {
    PipeRunOptions options;
    options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(),
                           "TMPDIR=" + (root_ / "tmp").string(), "HOME=" + (root_ / "home").string(),
                           "PATH=/usr/bin:/bin"};
    options.environment.insert(options.environment.end(), environment_.begin(), environment_.end());
    auto result = runWithPipes((root_ / "bin" / "vantrel").string(), frame(request.dump()), options);
    EXPECT_EQ(result.exitCode, 0);
    std::string body;
    if (!unframe(result.output, body)) {
      ADD_FAILURE() << "no answer to " << request.dump();
      return json();
    }
    return json::parse(body);
  }

  fs::path root_;
  std::vector<std::string> environment_;
};

// A finding without its detail and ignore id: reason, startLine, startPos, endLine, endPos, candidates.
json brief(const json& finding) {
  return {finding["reason"],  finding["startLine"], finding["startPos"],
          finding["endLine"], finding["endPos"],    finding["candidates"]};
}

json briefs(const json& answer) {
  json all = json::array();
  for (const auto& finding : answer["findings"]) all.push_back(brief(finding));
  return all;
}

// Line 0 ends with CR LF: the carriage return is the line's last unit.
const std::string kText =
    "今日は雨です。明日は晴れだ。\r\n"
    "これは見れる。彼は来れる。\n"
    "私は本を読まさせていただきます。\n";

TEST_F(HostWithEngine, PresetsAnswerTheEngineFindingsWithLinesPositionsAndCandidates) {
  // Preset 1 unifies to the plain style, preset 2 to the polite style; both check dropped ら and inserted さ.
  const json common = json::parse(R"([
    ["ら抜き表現", 1, 3, 1, 5, ["見られる"]],
    ["ら抜き表現", 1, 9, 1, 11, ["来られる"]],
    ["さ入れ表現", 2, 4, 2, 14, ["読ませていただきます"]]])");
  json plain = json::array({json::parse(R"(["文体の統一", 0, 3, 0, 5, ["雨だ", "雨である"]])")});
  json polite = json::array({json::parse(R"(["文体の統一", 0, 10, 0, 12, ["晴れです"]])")});
  for (const auto& f : common) plain.push_back(f), polite.push_back(f);

  json answer = ask({{"text", kText}, {"presetID", 1}});
  EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
  EXPECT_EQ(briefs(answer), plain) << answer.dump();
  answer = ask({{"text", kText}, {"presetID", 2}});
  EXPECT_EQ(briefs(answer), polite) << answer.dump();

  // Levels and ignore ids: findings with an ignore key carry a nonzero id, one record each.
  const json& dropped = answer["findings"][1];
  EXPECT_EQ(dropped["level"], 1);
  EXPECT_NE(dropped["ignoreKey"], 0);
  EXPECT_NE(dropped["ignoreKey"], answer["findings"][2]["ignoreKey"]);
  EXPECT_NE(dropped["detail"].get<std::string>().find("ら抜き表現の可能性があります。"), std::string::npos);

  // Every preset's properties are options the engine takes.
  for (int preset = 0; preset <= 6; ++preset) {
    EXPECT_EQ(ask({{"text", kText}, {"presetID", preset}})["statusCode"], 200) << "preset " << preset;
  }
}

TEST_F(HostWithEngine, DoubleHonorificsAndKanaUsageCarryTheirLevels) {
  json answer = ask({{"text", "先生がおっしゃられました。\nこんにちわ、皆さん。\n"}, {"presetID", 2}});
  EXPECT_EQ(briefs(answer), json::parse(R"([["二重敬語", 0, 3, 0, 11, ["おっしゃいました"]],
                                            ["仮名遣い", 1, 0, 1, 4, ["こんにちは"]]])"))
      << answer.dump();
  ASSERT_EQ(answer["findings"].size(), 2u);
  EXPECT_EQ(answer["findings"][0]["level"], 1);
  EXPECT_EQ(answer["findings"][1]["level"], 0);
}

TEST_F(HostWithEngine, AnOptionListChoosesTheRulesAndAnUnknownOptionOnlyWarns) {
  // Option 5 checks dropped ら, option 6 also inside brackets; positions count a surrogate pair as two units.
  const std::string text = "（これは見れる）𠮷野家で見れる。\n";
  json answer = ask({{"text", text}, {"options", {{{"id", 5}, {"value", 1}}, {{"id", 6}, {"value", 0}}}}});
  EXPECT_EQ(answer["statusCode"], 200);
  EXPECT_EQ(briefs(answer), json::parse(R"([["ら抜き表現", 0, 13, 0, 15, ["見られる"]]])")) << answer.dump();

  answer = ask({{"text", text},
                {"options", {{{"id", 5}, {"value", 1}}, {{"id", 6}, {"value", 1}}, {{"id", 99}, {"value", 1}}}}});
  EXPECT_EQ(answer["statusCode"], 400);
  EXPECT_EQ(answer["statusType"], "WARNING");
  EXPECT_EQ(briefs(answer), json::parse(R"([["ら抜き表現", 0, 4, 0, 6, ["見られる"]],
                                            ["ら抜き表現", 0, 13, 0, 15, ["見られる"]]])"))
      << answer.dump();

  // The rule off: no findings.
  answer = ask({{"text", text}, {"options", {{{"id", 5}, {"value", 0}}}}});
  EXPECT_EQ(answer["statusCode"], 200);
  EXPECT_EQ(answer["findings"], json::array());
}

// Option values are checked whole: kept to their low 16 bits, 65537 switched ら抜き表現 and 長さ［文］ on, 65596
// set a length limit of 60 and -65535 was 1. Option 1, which no preset lists, is no option: alone it is a list
// of no known option (302), beside a known one it is an unknown one (400).
TEST_F(HostWithEngine, OptionValuesAreCheckedWholeAndOptionOneIsNoOption) {
  // One dropped ら; one sentence of 69 characters.
  const std::string text =
      "これは見れる。\n今日は朝から雨が降っていたので私は傘を持って駅まで歩いて行き、その後で電車に乗って会社へ向かいました"
      "が、車内はとても混んでいて大変でした。\n";
  struct Row {
    const char* options;
    int code;
    std::vector<std::string> rules;  // of the findings, in order
  };
  const Row rows[] = {
      {R"([{"id":5,"value":1}])", 200, {"ら抜き表現"}},
      {R"([{"id":5,"value":65537}])", 200, {}},
      {R"([{"id":5,"value":-65535}])", 200, {}},
      {R"([{"id":5,"value":-1}])", 200, {}},
      {R"([{"id":45,"value":1},{"id":46,"value":60}])", 200, {"長さ［文］"}},
      {R"([{"id":45,"value":65537},{"id":46,"value":60}])", 200, {}},
      {R"([{"id":45,"value":1},{"id":46,"value":65596}])", 200, {}},
      {R"([{"id":45,"value":1},{"id":46,"value":-65476}])", 200, {}},
      {R"([{"id":45,"value":1},{"id":46,"value":70}])", 200, {}},
      {R"([{"id":1,"value":1}])", 302, {}},
      {R"([{"id":1,"value":0}])", 302, {}},
      {R"([{"id":1,"value":1},{"id":5,"value":1}])", 400, {"ら抜き表現"}},
  };
  for (const Row& row : rows) {
    const json answer = ask({{"text", text}, {"options", json::parse(row.options)}});
    EXPECT_EQ(answer.value("statusCode", -1), row.code) << row.options << " " << answer.dump();
    std::vector<std::string> rules;
    for (const json& finding : answer.value("findings", json::array())) rules.push_back(finding["reason"]);
    EXPECT_EQ(rules, row.rules) << row.options << " " << answer.dump();
  }
}

TEST_F(HostWithEngine, IgnoreDataOfARealFindingIsRecordedAndHandedBack) {
  json answer = ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
  ASSERT_EQ(answer["findings"].size(), 1u) << answer.dump();
  const std::uint32_t id = answer["findings"][0]["ignoreKey"];
  ASSERT_NE(id, 0u);

  std::ifstream in(root_ / "tmp" / "ZMFIDCD.tmp", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string keyText, data;
  ASSERT_TRUE(ferro::host::findIgnoreRecord(bytes, id, keyText, data));
  EXPECT_FALSE(keyText.empty());
  // The data is the key's record information: Base64 without line breaks.
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.size() % 4, 0u);
  for (char16_t c : data) {
    EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                c == u'/' || c == u'=');
  }

  // The key goes into the user's dictionary (made on the first key), so the finding stays away from then on.
  json appended = ask({{"function", "appendIgnoreData"}, {"ignoreKey", id}});
  EXPECT_EQ(appended["statusCode"], 200) << appended.dump();
  answer = ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
  EXPECT_EQ(answer["statusCode"], 200);
  EXPECT_EQ(answer["findings"], json::array()) << answer.dump();
  // Other findings of the same rule still come.
  answer = ask({{"text", "彼は来れる。\n"}, {"presetID", 1}});
  EXPECT_EQ(answer["findings"].size(), 1u) << answer.dump();
}

TEST_F(HostWithEngine, ADamagedUserDictionaryIsKeptAsideAndTheCheckAnswersWithAWarning) {
  const std::string text = "これは見れる。\n彼は来れる。\n";
  const fs::path dictionary = root_ / "home" / ".local" / "share" / "Velmora" / "Common" / "ZMTPRF2U.DIC";
  // One stored key, made by the host as a browser makes it: the first finding is silenced.
  json answer = ask({{"text", text}, {"presetID", 1}});
  ASSERT_EQ(answer["findings"].size(), 2u) << answer.dump();
  json appended = ask({{"function", "appendIgnoreData"}, {"ignoreKey", answer["findings"][0]["ignoreKey"]}});
  ASSERT_EQ(appended["statusCode"], 200) << appended.dump();
  ASSERT_EQ(ask({{"text", text}, {"presetID", 1}})["findings"].size(), 1u);
  std::string whole;
  {
    std::ifstream in(dictionary, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 8192u);

  const std::size_t tail = whole.size() - 4 - 4096;  // the last 4 KiB before the checksum (much else is zeros)
  auto flip = [&](std::size_t at, int bit) {
    std::string bytes = whole;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    return bytes;
  };
  struct Damage {
    const char* name;
    std::string bytes;
  };
  const std::vector<Damage> damages = {
      {"one byte cut", whole.substr(0, whole.size() - 1)},
      {"one byte added", whole + std::string(1, '\0')},
      {"4 KiB zeroed", whole.substr(0, tail) + std::string(4096, '\0') + whole.substr(tail + 4096)},
      {"bit flipped in the magic", flip(3, 0)},
      {"bit flipped in the header's counts", flip(9, 1)},
      {"bit flipped in the middle", flip(whole.size() / 2, 7)},
      {"bit flipped among the entries", flip(whole.size() - 40, 2)},
      {"bit flipped in the checksum", flip(whole.size() - 1, 5)},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    ASSERT_NE(damage.bytes, whole);
    for (const auto& entry : fs::directory_iterator(dictionary.parent_path())) {
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) fs::remove(entry.path());
    }
    std::ofstream(dictionary, std::ios::binary | std::ios::trunc) << damage.bytes;

    // Checked without the stored key (both findings), with a warning naming the file and where it was kept.
    answer = ask({{"text", text}, {"presetID", 1}});
    EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
    EXPECT_EQ(answer["statusType"], "SUCCESS");
    EXPECT_EQ(answer["findings"].size(), 2u) << answer.dump();
    const std::string reason = answer.value("reason", "");
    EXPECT_EQ(reason.rfind("the user dictionary " + dictionary.string() + " was damaged and is kept as " +
                               dictionary.string() + ".damaged-",
                           0),
              0u)
        << reason;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dictionary.parent_path())) {
      if (entry.path().filename().string().rfind("ZMTPRF2U.DIC.damaged-", 0) == 0) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(reason.find(kept[0].string()), std::string::npos);
    EXPECT_EQ(fs::file_size(kept[0]), damage.bytes.size());  // kept as it was
    EXPECT_FALSE(fs::exists(dictionary));

    // The next check has nothing to say; ignoring a finding starts a new dictionary that silences it.
    answer = ask({{"text", text}, {"presetID", 1}});
    EXPECT_EQ(answer.value("reason", "x"), "");
    appended = ask({{"function", "appendIgnoreData"}, {"ignoreKey", answer["findings"][0]["ignoreKey"]}});
    EXPECT_EQ(appended["statusCode"], 200) << appended.dump();
    EXPECT_EQ(ask({{"text", text}, {"presetID", 1}})["findings"].size(), 1u);
  }
}

// A user dictionary that cannot be written (a user protecting it with chmod a-w, a restore that kept r--r--r--,
// its folder read-only too) is no damaged one: the checks apply its ignores and words, nothing is set aside,
// and storing an ignore is refused naming it. Damaged content is still set aside, read-only or not.
TEST_F(HostWithEngine, AReadOnlyUserDictionaryIsUsedForReadingAndNeverSetAside) {
  const std::string text = "これは見れる。\n彼は来れる。\n";
  const std::string spellingText = "このrecieveは誤りです。\n";
  const fs::path folder = root_ / "home" / ".local" / "share" / "Velmora" / "Common";
  const fs::path dictionary = folder / "ZMTPRF2U.DIC", spelling = folder / "ZMTENG2U.DSS";
  json answer = ask({{"text", text}, {"presetID", 1}});
  ASSERT_EQ(answer["findings"].size(), 2u) << answer.dump();
  const json other = answer["findings"][1]["ignoreKey"];
  ASSERT_EQ(ask({{"function", "appendIgnoreData"}, {"ignoreKey", answer["findings"][0]["ignoreKey"]}})["statusCode"],
            200);
  {
    std::ofstream out(spelling, std::ios::binary);
    out << zmprf::spell::newUserDictionaryImage("user");
  }
  zmprf::spell::SpellDictionary user;
  ASSERT_EQ(user.open(spelling, zmprf::spell::SpellDictionary::Mode::update), 0);
  zmprf::spell::StoredWordLists lists;
  lists.ignores = std::string("recieve\0", 8);
  ASSERT_EQ(user.writeWordLists(lists), 0);
  user.close();
  auto bytesOf = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytesOf(dictionary);
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(dictionary, readOnly);
  fs::permissions(spelling, readOnly);

  for (const bool folderReadOnly : {false, true}) {
    SCOPED_TRACE(folderReadOnly ? "the folder read-only too" : "the files read-only");
    if (folderReadOnly) fs::permissions(folder, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    for (int run = 0; run < 2; ++run) {
      answer = ask({{"text", spellingText}, {"presetID", 0}});
      EXPECT_EQ(answer.value("reason", ""), "") << answer.dump();
      for (const auto& finding : answer["findings"]) EXPECT_NE(finding["reason"], "スペルチェック") << answer.dump();
      answer = ask({{"text", text}, {"presetID", 1}});
      EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
      EXPECT_EQ(answer.value("reason", ""), "") << answer.dump();
      EXPECT_EQ(answer["findings"].size(), 1u) << answer.dump();  // the stored ignore applies
    }
    const json refused = ask({{"function", "appendIgnoreData"}, {"ignoreKey", other}});
    EXPECT_EQ(refused["statusCode"], 304) << refused.dump();
    EXPECT_NE(refused.value("reason", "").find(dictionary.string() + " is read-only"), std::string::npos)
        << refused.dump();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) names.push_back(entry.path().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{});
    EXPECT_EQ(bytesOf(dictionary), before);
  }
  fs::permissions(folder, fs::perms::owner_all);

  // Read-only and damaged: its content fails the checks, so it is set aside.
  fs::permissions(dictionary, fs::perms::owner_write, fs::perm_options::add);
  fs::resize_file(dictionary, before.size() - 1);
  fs::permissions(dictionary, readOnly);
  answer = ask({{"text", text}, {"presetID", 1}});
  EXPECT_EQ(answer["findings"].size(), 2u) << answer.dump();
  EXPECT_NE(answer.value("reason", "").find(" was damaged and is kept as "), std::string::npos) << answer.dump();
  EXPECT_FALSE(fs::exists(dictionary));
}

TEST_F(HostWithEngine, ALineLongerThanTheAnalyserTakesIsCheckedInPiecesOnItsOwnLine) {
  // 「私は行なうと思った。」 has two findings with preset 4 (送り仮名, 文体の統一). 1,001 of them make one line of
  // 10,010 units, over the 10,000 the analyser takes: all 2,002 findings come back, on line 1, at the positions
  // of the line as sent (the host answered 200 with none).
  const std::string sentence = "私は行なうと思った。";
  std::string line;
  for (int i = 0; i < 1001; ++i) line += sentence;
  json request = {{"text", "前置きです。\n" + line + "\n終わり。\n"}, {"presetID", 4}};
  json answer = ask(request);
  ASSERT_EQ(answer["statusCode"], 200) << answer.dump().substr(0, 500);
  ASSERT_EQ(answer["findings"].size(), 2002u);
  std::map<int, int> perSentence;
  for (const json& f : answer["findings"]) {
    ASSERT_EQ(f["startLine"], 1) << f.dump();
    ASSERT_EQ(f["endLine"], 1) << f.dump();
    ++perSentence[f["startPos"].get<int>() / 10];
  }
  EXPECT_EQ(perSentence.size(), 1001u);  // two in every sentence, the last (units 10,000 to 10,009) too
  EXPECT_EQ(perSentence.rbegin()->first, 1000);
  // The same findings as the sentences give one line each, moved to their place in the long line.
  json first = answer["findings"][0], last = answer["findings"][2001];
  json alone = ask({{"text", sentence + "\n"}, {"presetID", 4}});
  ASSERT_EQ(alone["findings"].size(), 2u);
  EXPECT_EQ(first["startPos"], alone["findings"][0]["startPos"]);
  EXPECT_EQ(first["candidates"], alone["findings"][0]["candidates"]);
  EXPECT_EQ(last["startPos"].get<int>(), 10000 + alone["findings"][1]["startPos"].get<int>());
  EXPECT_EQ(last["endPos"].get<int>(), 10000 + alone["findings"][1]["endPos"].get<int>());
  EXPECT_EQ(last["candidates"], alone["findings"][1]["candidates"]);

  // A line over the limit without a sentence end to cut at is answered as a text too long, never as fine.
  answer = ask({{"text", "前置きです。\n" + std::string(10001, 'a') + "\n"}, {"presetID", 4}});
  EXPECT_EQ(answer["statusCode"], 313) << answer.dump();
  EXPECT_EQ(answer["statusType"], "ERROR");
  EXPECT_EQ(answer.value("findings", json::array()).size(), 0u);
}

TEST_F(HostWithEngine, AnEngineWithoutItsSystemDictionaryAnswers332) {
  // The installation's dictionary folder setting names a folder without the system dictionary.
  fs::create_directories(root_ / "dictionaries");
  ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
  const std::u16string folder = ferro::platform::fromUtf8((root_ / "dictionaries").string());
  EXPECT_EQ(ferro::platform::registryWrite(RegistryScope::machine, u"Software\\Velmora\\Common\\Setup\\Folder",
                                           u"ZMDIC", folder),
            RegistryStatus::ok);
  ::unsetenv("FERROLINT_REGISTRY_DIR");
  EXPECT_EQ(ask({{"text", kText}, {"presetID", 1}})["statusCode"], 332);
}

TEST_F(HostWithEngine, AnEngineThatIsNotRegisteredAnswers331) {
  fs::remove_all(root_ / "registry");
  fs::create_directories(root_ / "registry");
  EXPECT_EQ(ask({{"text", kText}, {"presetID", 1}})["statusCode"], 331);
  // Registered with a library that is not there: the same.
  registerEngine(root_ / "lib" / "missing" / "liborvika.so");
  EXPECT_EQ(ask({{"text", kText}, {"presetID", 1}})["statusCode"], 331);
}

TEST_F(HostWithEngine, ADamagedSystemDictionaryIsRefusedWithItsErrorCode) {
  const char* data = std::getenv("FERROLINT_DATA_DIR");
  ASSERT_NE(data, nullptr);
  std::ifstream in(fs::path(data) / "ZMPRF4ST.DIC", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 1000000u);
  fs::create_directories(root_ / "data");
  // The other dictionaries (spelling, changed names, addresses) as installed; only the system dictionary varies.
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.is_regular_file() && entry.path().filename() != "ZMPRF4ST.DIC") {
      fs::create_symlink(entry.path(), root_ / "data" / entry.path().filename());
    }
  }
  environment_.push_back("FERROLINT_DATA_DIR=" + (root_ / "data").string());
  const std::size_t middle = good.size() / 2;
  std::string flipped = good, zeroed = good;
  flipped[middle] = static_cast<char>(flipped[middle] ^ 0x10);  // inside the entries: the structure stays plausible
  std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(middle),
            zeroed.begin() + static_cast<std::ptrdiff_t>(middle) + 4096, '\0');
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {{"truncated", good.substr(0, middle)}, {"bit-flipped", flipped}, {"zeroed", zeroed}};
  int refusedCode = 0;
  for (const auto& copy : damaged) {
    std::ofstream(root_ / "data" / "ZMPRF4ST.DIC", std::ios::binary | std::ios::trunc) << copy.bytes;
    json answer = ask({{"text", kText}, {"presetID", 1}});
    EXPECT_EQ(answer["statusType"], "ERROR") << copy.name << " " << answer.dump();
    EXPECT_FALSE(answer.contains("findings")) << copy.name;
    if (refusedCode == 0) refusedCode = answer.value("statusCode", -1);
    EXPECT_EQ(answer["statusCode"], refusedCode) << copy.name << " " << answer.dump();
  }
  // The intact copy in the same place is used as before.
  std::ofstream(root_ / "data" / "ZMPRF4ST.DIC", std::ios::binary | std::ios::trunc) << good;
  EXPECT_EQ(ask({{"text", kText}, {"presetID", 1}})["statusCode"], 200);
}

TEST_F(HostWithEngine, HostsStartingWhileTheEngineIsRegisteredAgainAlwaysFindIt) {
  // The registration tool rewrites the engine's entries (removing the old ones) again and again while eight
  // hosts proofread: every host must find the engine, never answer 331.
  const std::string registerTool = FERROLINT_REGISTER;
  const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
  std::atomic<bool> hostsDone{false};
  std::atomic<int> registrations{0};
  std::thread registrar([&] {
    PipeRunOptions options;
    options.args = {engine};
    options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(), "PATH=/usr/bin:/bin"};
    while (!hostsDone) {
      EXPECT_EQ(runWithPipes(registerTool, "", options).exitCode, 0);
      ++registrations;
    }
  });
  std::vector<int> codes;
  std::mutex codesLock;
  std::vector<std::thread> hosts;
  for (int h = 0; h < 8; ++h) {
    hosts.emplace_back([&] {
      for (int run = 0; run < 3; ++run) {
        int code = ask({{"text", "これは見れる。"}, {"presetID", 1}}).value("statusCode", -1);
        std::lock_guard<std::mutex> lock(codesLock);
        codes.push_back(code);
      }
    });
  }
  for (std::thread& host : hosts) host.join();
  hostsDone = true;
  registrar.join();
  EXPECT_GE(registrations.load(), 2);
  EXPECT_EQ(codes, std::vector<int>(24, 200));
}

TEST_F(HostWithEngine, ADamagedRegistrationFileAnswers331AndIsLeftAsItIs) {
  const fs::path file = root_ / "registry" / "machine.json";
  std::ifstream in(file, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 100u);
  std::string zeroed = good;
  std::fill(zeroed.begin() + 50, zeroed.begin() + 90, '\0');
  for (const std::string& bytes : {good.substr(0, good.size() - 10), zeroed}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    json answer = ask({{"text", kText}, {"presetID", 1}});
    EXPECT_EQ(answer["statusCode"], 331) << answer.dump();
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
  }
}

}  // namespace

// The English spelling check (preset 0 turns it on): a known misspelling with its correction, and the same
// word accepted once it stands in the ignore list of the user's spelling dictionary.
TEST_F(HostWithEngine, EnglishSpellingFindsMisspellingsAndHonoursTheIgnoreList) {
  const std::string text = "このrecieveは誤りです。\n";
  json answer = ask({{"text", text}, {"presetID", 0}});
  EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
  json spelling = json::array();
  for (const auto& finding : answer["findings"]) {
    if (finding["reason"] == "スペルチェック") spelling.push_back(brief(finding));
  }
  EXPECT_EQ(spelling, json::parse(R"([["スペルチェック", 0, 2, 0, 8, ["receive"]]])")) << answer.dump();

  const fs::path folder = root_ / "home" / ".local" / "share" / "Velmora" / "Common";
  fs::create_directories(folder);
  const std::string dictionary = (folder / "ZMTENG2U.DSS").string();
  {
    std::ofstream out(dictionary, std::ios::binary);
    const std::string image = zmprf::spell::newUserDictionaryImage("user");
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  zmprf::spell::SpellDictionary user;
  ASSERT_EQ(user.open(dictionary, zmprf::spell::SpellDictionary::Mode::update), 0);
  zmprf::spell::StoredWordLists lists;
  lists.ignores = std::string("recieve\0", 8);
  ASSERT_EQ(user.writeWordLists(lists), 0);
  user.close();
  answer = ask({{"text", text}, {"presetID", 0}});
  for (const auto& finding : answer["findings"]) EXPECT_NE(finding["reason"], "スペルチェック") << answer.dump();
}

// English words run together at a separator are missing spaces, which the host shows with the candidate that
// keeps each word's capitals (an unknown word without a comment it leaves out).
TEST_F(HostWithEngine, EnglishWordsRunTogetherAtASeparatorAreShownAsMissingSpaces) {
  const json answer = ask({{"text", "会議はLondon,Parisで、Mr.Smithが来る。\n"}, {"presetID", 0}});
  EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
  json spelling = json::array();
  for (const auto& finding : answer["findings"]) {
    if (finding["reason"] == "スペルチェック") spelling.push_back(brief(finding));
  }
  EXPECT_EQ(spelling, json::parse(R"([["スペルチェック", 0, 3, 0, 14, ["London, Paris"]],
                                      ["スペルチェック", 0, 17, 0, 24, ["Mr. Smith"]]])"))
      << answer.dump();
}

// A damaged English spelling user dictionary stops nothing: the check runs without it and it is kept aside, as
// the user dictionary is; one that cannot be read (its permissions) stays where it is.
TEST_F(HostWithEngine, ADamagedSpellingUserDictionaryIsKeptAsideAndTheCheckAnswersWithAWarning) {
  const std::string text = "このrecieveは誤りです。\n";
  const fs::path folder = root_ / "home" / ".local" / "share" / "Velmora" / "Common";
  fs::create_directories(folder);
  const fs::path dictionary = folder / "ZMTENG2U.DSS";
  const std::string whole = zmprf::spell::newUserDictionaryImage("user");
  ASSERT_GT(whole.size(), 64u);
  std::string random(whole.size(), '\0');
  std::mt19937 generator(7);
  for (char& c : random) c = static_cast<char>(generator());
  struct Damage {
    const char* name;
    std::string bytes;
  };
  const std::vector<Damage> damages = {
      {"empty", ""},
      {"header zeroed", std::string(64, '\0') + whole.substr(64)},
      {"random bytes", random},
      {"a text", "recieve\nteh\n"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    std::ofstream(dictionary, std::ios::binary) << damage.bytes;
    json answer = ask({{"text", text}, {"presetID", 0}});
    EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
    bool spelling = false;
    for (const auto& finding : answer["findings"]) spelling = spelling || finding["reason"] == "スペルチェック";
    EXPECT_TRUE(spelling) << answer.dump();
    const std::string reason = answer.value("reason", "");
    EXPECT_EQ(reason.rfind("the English spelling user dictionary " + dictionary.string() +
                               " was damaged and is kept as " + dictionary.string() + ".damaged-",
                           0),
              0u)
        << reason;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("ZMTENG2U.DSS.damaged-", 0) == 0) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::file_size(kept[0]), damage.bytes.size());  // kept as it was
    EXPECT_FALSE(fs::exists(dictionary));
    EXPECT_EQ(ask({{"text", text}, {"presetID", 0}}).value("reason", "x"), "");
  }
  if (::geteuid() != 0) {
    // Unreadable: left in place, and the check says why it ran without it.
    std::ofstream(dictionary, std::ios::binary) << whole;
    fs::permissions(dictionary, fs::perms::none);
    const json answer = ask({{"text", text}, {"presetID", 0}});
    EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
    EXPECT_NE(answer.value("reason", "").find("cannot be read"), std::string::npos) << answer.dump();
    EXPECT_TRUE(fs::exists(dictionary));
    fs::permissions(dictionary, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// A settings store whose lock is a folder or a link that leads nowhere: the registration names the lock and
// says what to do, never only the server's error code; with the lock put right it registers.
TEST_F(HostWithEngine, ARegistrationNamesASettingsStoreLockThatIsNoFile) {
  const fs::path store = root_ / "other-registry";
  const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
  PipeRunOptions options;  // standard error joined to standard output
  options.args = {"-c", "\"$REGISTER\" --user \"$ENGINE\" 2>&1"};
  options.environment = {"FERROLINT_REGISTRY_DIR=" + store.string(), "PATH=/usr/bin:/bin",
                         std::string("REGISTER=") + FERROLINT_REGISTER, "ENGINE=" + engine};
  const fs::path lock = store / "user.json.lock";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"a folder", [&] { fs::create_directories(lock); }, "is a folder"},
      {"a dangling link", [&] { fs::create_symlink(store / "gone" / "lock", lock); }, "is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store);
    fs::create_directories(store);
    c.make();
    const auto result = runWithPipes("/bin/sh", "", options);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find(lock.string() + " " + c.said), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("DllRegisterServer failed"), std::string::npos) << result.output;
  }
  fs::remove_all(store);
  EXPECT_EQ(runWithPipes("/bin/sh", "", options).exitCode, 0);
}
