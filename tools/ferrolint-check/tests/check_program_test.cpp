// The check and ignores programs through the real host, checking service and engine, with a private home, data
// folders and settings store.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/tests/pipe_run.h"
#include "host/tests/private_home.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Five kinds of mistake of the default checks: a double honorific, kana usage, a misused compound, a misspelt
// loanword and a roundabout expression.
const std::string kMistakes =
    "私が社長におっしゃられた話です。\n"
    "こんにちわ、みなさん。\n"
    "汚名挽回のために努力します。\n"
    "シュミレーションを行う。\n";

class CheckProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.create("check-program-test", FERROLINT_REGISTER, FERROLINT_ORVIKA, FERROLINT_VANTREL));
    root_ = home_.root();
    fs::create_directories(root_ / "texts");
  }
  void TearDown() override { home_.remove(); }

  std::vector<std::string> environment() const { return home_.environment(); }

  ferro::testing::PipeRunResult run(const char* program, std::vector<std::string> args, const std::string& input = "") {
    return home_.run(program, std::move(args), input);
  }
  ferro::testing::PipeRunResult check(std::vector<std::string> args, const std::string& input = "") {
    return run(FERROLINT_CHECK, std::move(args), input);
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = root_ / "texts" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // (line, column, rule, flagged text) of each finding of a --json check.
  std::vector<std::string> placed(const std::string& path) {
    auto result = check({"--json", path});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    std::vector<std::string> out;
    const json answer = json::parse(result.output, nullptr, false);
    for (const json& f : answer.value("findings", json::array())) {
      out.push_back(std::to_string(f["line"].get<int>()) + ":" + std::to_string(f["column"].get<int>()) + " " +
                    f["reason"].get<std::string>() + " " + f["text"].get<std::string>());
    }
    return out;
  }

  ferro::testing::PrivateHome home_;
  fs::path root_;
};

TEST_F(CheckProgram, FiveMistakesListedWithTheirWordsAndCounted) {
  const std::string path = write("mistakes.txt", kMistakes);
  auto result = check({path});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  for (const char* expected : {":1:6: 二重敬語", ":2:1: 仮名遣い", ":3:1: 間違い熟語", ":4:1: 間違い外来語",
                               ":4:9: 回りくどい表現", "candidates: こんにちは", "  2 | こんにちわ、みなさん。",
                               "    | ^^^^^^^^^^\n", "5 findings: "}) {
    EXPECT_NE(result.output.find(expected), std::string::npos) << expected << "\n" << result.output;
  }

  auto json = check({"--json", path});
  const auto answer = json::parse(json.output, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << json.output;
  for (const auto& finding : answer["findings"]) {
    EXPECT_EQ(finding["file"], path);
    EXPECT_FALSE(finding["text"].get<std::string>().empty()) << finding.dump();
    EXPECT_TRUE(finding["ruleId"].is_number_integer()) << finding.dump();
  }
}

TEST_F(CheckProgram, EncodingsAndByteOrderMarksGiveTheSameFindings) {
  const std::string utf8 = write("utf8.txt", kMistakes);
  const std::u16string text = ferro::platform::fromUtf8(kMistakes);
  const auto expected = placed(utf8);
  ASSERT_FALSE(expected.empty());
  using ferro::platform::Encoding;
  EXPECT_EQ(placed(write("sjis.txt", ferro::platform::encode(text, Encoding::cp932).bytes)), expected);
  EXPECT_EQ(placed(write("utf16.txt", "\xFF\xFE" + ferro::platform::encode(text, Encoding::utf16le).bytes)), expected);
  EXPECT_EQ(placed(write("bom.txt", "\xEF\xBB\xBF" + kMistakes)), expected);

  // Characters outside the BMP before a finding: the column counts characters.
  const auto shifted = placed(write("wide.txt", "𠮟𠮟、" + kMistakes.substr(0, kMistakes.find('\n') + 1)));
  ASSERT_FALSE(shifted.empty());
  const std::string first = expected.front();
  const int column = std::stoi(first.substr(first.find(':') + 1));
  EXPECT_EQ(shifted.front().substr(0, shifted.front().find(' ')), "1:" + std::to_string(column + 3));
}

TEST_F(CheckProgram, ExitStatusesStandardInputAndErrors) {
  EXPECT_EQ(check({write("fine.txt", "今日は良い天気です。\n")}).exitCode, 0);
  auto fromInput = check({"-"}, kMistakes);
  EXPECT_EQ(fromInput.exitCode, 1);
  EXPECT_NE(fromInput.output.find("-:1:"), std::string::npos) << fromInput.output;

  EXPECT_EQ(check({(root_ / "missing.txt").string()}).exitCode, 2);
  EXPECT_EQ(check({(root_ / "texts").string()}).exitCode, 2);
  EXPECT_EQ(check({write("bad.txt", "\xFF\xFF\x80\x80")}).exitCode, 2);
  EXPECT_EQ(check({"--preset", "9", write("x.txt", "a\n")}).exitCode, 2);
  EXPECT_EQ(check({"--no-such-option"}).exitCode, 2);
  EXPECT_EQ(check({}).exitCode, 2);
  auto help = check({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: ", 0), 0u) << help.output;
}

TEST_F(CheckProgram, ALineTooLongIsWarnedAboutAndTheRestChecked) {
  std::string text = "前置き。\n" + std::string(30000, 'a') + "\n";
  for (int i = 0; i < 20000; ++i) text += "あ";  // 20,000 units on line 3
  text += "\n" + kMistakes.substr(0, kMistakes.find('\n') + 1);
  const std::string path = write("long.txt", text);
  // Standard error joins standard output here: the warnings name both long lines.
  ferro::testing::PipeRunOptions options;
  options.args = {"-c", std::string(FERROLINT_CHECK) + " " + path + " 2>&1"};
  options.environment = environment();
  options.timeoutMs = 600000;
  auto result = ferro::testing::runWithPipes("/bin/sh", "", options);
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find(path + ":2: warning: the line is 30000 UTF-16 units long"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(path + ":3: warning:"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(path + ":4:"), std::string::npos) << result.output;
}

TEST_F(CheckProgram, AnIgnoreIsListedRemovedAndTheFindingComesBack) {
  const std::string line = kMistakes.substr(0, kMistakes.find('\n') + 1);
  const std::string path = write("one.txt", line);
  auto first = check({"--json", path});
  const json answer = json::parse(first.output, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << first.output;
  ASSERT_FALSE(answer["findings"].empty());
  const std::size_t before = answer["findings"].size();
  const std::string key = std::to_string(answer["findings"][0]["ignoreKey"].get<std::uint32_t>());
  ASSERT_NE(key, "0");

  auto added = run(FERROLINT_IGNORES, {"add", key});
  ASSERT_EQ(added.exitCode, 0) << added.output;
  auto listed = run(FERROLINT_IGNORES, {"list"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output.rfind(key + "\t", 0), 0u) << listed.output;

  auto silenced = check({path});
  EXPECT_NE(silenced.output.find("1 finding not shown because you ignored it"), std::string::npos)
      << silenced.output;
  EXPECT_EQ(json::parse(check({"--json", path}).output)["findings"].size(), before - 1);

  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove", "12345"}).exitCode, 1);  // no such ignore
  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove", key}).exitCode, 0);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"list"}).output, "");
  EXPECT_EQ(json::parse(check({"--json", path}).output)["findings"].size(), before);

  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
  auto cleared = run(FERROLINT_IGNORES, {"clear"});
  EXPECT_EQ(cleared.output, "removed 1 ignore\n");
  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove"}).exitCode, 2);
}

TEST_F(CheckProgram, ADamagedUserDictionaryIsKeptAsideTheCheckWarnsAndTheIgnoresStartAgain) {
  const fs::path dictionary = root_ / "data" / "Velmora" / "Common" / "ZMTPRF2U.DIC";
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  auto storeOneKey = [&] {
    const json answer = json::parse(check({"--json", path}).output, nullptr, false);
    ASSERT_TRUE(answer.is_object());
    ASSERT_FALSE(answer["findings"].empty());
    const std::string key = std::to_string(answer["findings"][0]["ignoreKey"].get<std::uint32_t>());
    ASSERT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
    ASSERT_TRUE(fs::is_regular_file(dictionary));
  };
  auto kept = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dictionary.parent_path())) {
      if (entry.path().filename().string().rfind("ZMTPRF2U.DIC.damaged-", 0) == 0) found.push_back(entry.path());
    }
    return found;
  };
  storeOneKey();
  fs::resize_file(dictionary, fs::file_size(dictionary) - 1);  // one byte cut
  const auto damagedSize = fs::file_size(dictionary);

  // Standard error joined to standard output.
  auto joined = [&](const std::string& command) {
    ferro::testing::PipeRunOptions options;
    options.args = {"-c", command + " 2>&1"};
    options.environment = environment();
    return ferro::testing::runWithPipes("/bin/sh", "", options);
  };
  // The check goes on without the stored ignore (the finding is back), and says what happened to which file.
  auto checked = joined(std::string(FERROLINT_CHECK) + " " + path);
  EXPECT_EQ(checked.exitCode, 1) << checked.output;
  EXPECT_NE(checked.output.find(path + ": warning: the user dictionary " + dictionary.string() +
                                " was damaged and is kept as " + dictionary.string() + ".damaged-"),
            std::string::npos)
      << checked.output;
  EXPECT_NE(checked.output.find(":1:6: 二重敬語"), std::string::npos) << checked.output;
  EXPECT_EQ(checked.output.find("system dictionary"), std::string::npos) << checked.output;
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_EQ(fs::file_size(kept()[0]), damagedSize);  // kept as it was, never deleted
  EXPECT_FALSE(fs::exists(dictionary));

  // The ignores tool names the kept file, and ignoring starts a new dictionary.
  auto listed = joined(std::string(FERROLINT_IGNORES) + " list");
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_NE(listed.output.find(kept()[0].string()), std::string::npos) << listed.output;
  storeOneKey();
  EXPECT_EQ(json::parse(check({"--json", path}).output)["findings"].size(), 0u);

  // Met first by the ignores tool: clear sets it aside as the check does, and starts afresh.
  std::string bytes;
  {
    std::ifstream in(dictionary, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);  // one bit flipped
  std::ofstream(dictionary, std::ios::binary | std::ios::trunc) << bytes;
  auto cleared = joined(std::string(FERROLINT_IGNORES) + " clear");
  EXPECT_EQ(cleared.exitCode, 0) << cleared.output;
  EXPECT_NE(cleared.output.find("was damaged and is kept as"), std::string::npos) << cleared.output;
  EXPECT_NE(cleared.output.find("removed 0 ignores\n"), std::string::npos) << cleared.output;
  EXPECT_EQ(kept().size(), 2u);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"list"}).output, "");
  storeOneKey();
}

#ifdef FERROLINT_PROSE
TEST_F(CheckProgram, TheDebianReferenceIsCheckedWhole) {
  // The text is larger than one request: findings come from past its first 204,800 bytes.
  std::ifstream in(FERROLINT_PROSE, std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  ASSERT_GT(text.size(), 204800u);
  const int linesInLimit = static_cast<int>(std::count(text.begin(), text.begin() + 204800, '\n'));
  auto result = check({"--json", FERROLINT_PROSE});
  ASSERT_EQ(result.exitCode, 1) << result.output.substr(0, 2000);
  const json answer = json::parse(result.output, nullptr, false);
  ASSERT_TRUE(answer.is_object());
  int last = 0;
  std::uint32_t firstKey = 0, lastKey = 0;
  for (const json& f : answer["findings"]) {
    last = std::max(last, f["line"].get<int>());
    if (f["ignoreKey"].get<std::uint32_t>() != 0) lastKey = f["ignoreKey"];
    if (firstKey == 0) firstKey = lastKey;
  }
  EXPECT_GT(last, linesInLimit + 1000);
  // A finding of a later request than the first can be ignored by its id, as can one of the first.
  ASSERT_NE(lastKey, 0u);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"add", std::to_string(lastKey)}).exitCode, 0);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"add", std::to_string(firstKey)}).exitCode, 0);
  // Every flagged text is on its line as the file has it.
  std::vector<std::string> lines;
  std::istringstream split(text);
  for (std::string l; std::getline(split, l);) lines.push_back(l);
  for (const json& f : answer["findings"]) {
    const std::string flagged = f["text"];
    ASSERT_LE(f["line"].get<std::size_t>(), lines.size());
    EXPECT_NE(lines[f["line"].get<std::size_t>() - 1].find(flagged), std::string::npos) << f.dump();
  }
}
#endif

}  // namespace
