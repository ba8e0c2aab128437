// The check and ignores programs through the real host, checking service and engine, with a private home, data
// folders and settings store.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gnu/libc-version.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "host/tests/pipe_run.h"
#include "host/tests/private_home.h"
#include "platform/codec.h"
#include "platform/sanitizers.h"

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

  // The ignore id of the first finding of a --json check of the file ("" with a failure when there is none).
  std::string firstIgnoreKey(const std::string& path) {
    const json answer = json::parse(check({"--json", path}).output, nullptr, false);
    if (!answer.is_object() || answer.value("findings", json::array()).empty()) {
      ADD_FAILURE() << "no finding in " << path;
      return "";
    }
    return std::to_string(answer["findings"][0]["ignoreKey"].get<std::uint32_t>());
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

// Every finding names its rule, the English spelling check's too (the checking service's property 32768). Only a
// word whose one capital is its first letter is skipped: a word in small letters after a period and a name with
// inner capitals are checked like the misspelling.
TEST_F(CheckProgram, SpellingFindingsNameTheirRule) {
  const std::string path = write("spelling.txt",
                                 "サーバは mirror. country-code .example.org を使います。\n"
                                 "DConf の設定を変更します。\n"
                                 "メールをrecieveする。\n");
  auto json = check({"--json", "--options", R"([{"id":12,"value":1}])", path});
  const auto answer = json::parse(json.output, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << json.output;
  const std::vector<std::string> texts = {"country-code", "DConf", "recieve"};
  ASSERT_EQ(answer["findings"].size(), texts.size()) << json.output;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(answer["findings"][i]["reason"], "スペルチェック");
    EXPECT_EQ(answer["findings"][i]["ruleId"], 32768);
    EXPECT_EQ(answer["findings"][i]["text"], texts[i]);
  }
  EXPECT_EQ(answer["findings"][1]["candidates"][0], "DCONF");
  EXPECT_EQ(answer["findings"][2]["candidates"][0], "receive");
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

  // Without a byte-order mark, paragraphs indented with U+3000 (a zero byte in each byte column per line).
  std::string indented;
  for (std::size_t at = 0; at < kMistakes.size(); at = kMistakes.find('\n', at) + 1) {
    indented += "\u3000" + kMistakes.substr(at, kMistakes.find('\n', at) + 1 - at);
  }
  const auto indentedFindings = placed(write("indented.txt", indented));
  ASSERT_FALSE(indentedFindings.empty());
  for (Encoding encoding : {Encoding::utf16le, Encoding::utf16be}) {
    EXPECT_EQ(placed(write("indented16.txt", ferro::platform::encode(ferro::platform::fromUtf8(indented), encoding).bytes)),
              indentedFindings);
  }

  // Characters outside the BMP before a finding: the column counts characters.
  const auto shifted = placed(write("wide.txt", "𠮟𠮟、" + kMistakes.substr(0, kMistakes.find('\n') + 1)));
  ASSERT_FALSE(shifted.empty());
  const std::string first = expected.front();
  const int column = std::stoi(first.substr(first.find(':') + 1));
  EXPECT_EQ(shifted.front().substr(0, shifted.front().find(' ')), "1:" + std::to_string(column + 3));
}

// Unmarked texts whose kanji lie outside JIS level 1, short EUC-JP lines and UTF-16 with the zero byte of its line end
// are checked as written: the same findings as their UTF-8 file, none on a character the file does not hold (UTF-16
// of 完璧 was read as Shift_JIS, with a finding on ｧ; こんにちは in EUC-JP as ､ｳ､ﾋ､ﾁ､ﾏ, with 4). Bytes that read as
// Japanese in two encodings are refused with both readings.
TEST_F(CheckProgram, UnmarkedTextsAreCheckedAsWrittenOrRefused) {
  using ferro::platform::Encoding;
  const auto findings = [&](const std::string& path, const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--json", path});
    const auto result = check(args);
    const json answer = json::parse(result.output, nullptr, false);
    EXPECT_TRUE(answer.is_object()) << result.output;
    std::vector<std::string> out;
    for (const json& f : answer.value("findings", json::array())) {
      out.push_back(std::to_string(f["line"].get<int>()) + ":" + std::to_string(f["column"].get<int>()) + " " +
                    f["reason"].get<std::string>() + " " + f["text"].get<std::string>());
    }
    return out;
  };
  const struct {
    std::u16string text;
    Encoding encoding;
    std::vector<std::string> options;
  } cases[] = {
      {u"彼は完璧だ", Encoding::utf16le, {"--preset", "6"}},
      {u"曖昧な表現です", Encoding::utf16le, {"--preset", "6"}},
      {u"語彙が豊富だ", Encoding::utf16be, {"--preset", "6"}},
      {u"彼は完璧な人です\n", Encoding::utf16le, {}},
      {u"こんにちは", Encoding::eucJp, {}},
      {u"こんにちは\n", Encoding::eucJp, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "unmarked" + std::to_string(n++);
    const auto asWritten = findings(write(name + "-utf8.txt", ferro::platform::toUtf8(c.text)), c.options);
    EXPECT_EQ(findings(write(name + ".txt", ferro::platform::encode(c.text, c.encoding).bytes), c.options), asWritten)
        << ferro::platform::toUtf8(c.text) << " in " << ferro::platform::encodingName(c.encoding);
  }
  auto refused = run("/bin/sh", {"-c", std::string(FERROLINT_CHECK) + " '" +
                                           write("one.txt", ferro::platform::encode(u"一", Encoding::utf16le).bytes) +
                                           "' 2>&1"});
  EXPECT_EQ(refused.exitCode, 2) << refused.output;
  EXPECT_NE(refused.output.find("cannot tell its encoding: read as UTF-16BE it is 「N」 and as UTF-16LE 「一」"),
            std::string::npos)
      << refused.output;
}

TEST_F(CheckProgram, ExitStatusesStandardInputAndErrors) {
  EXPECT_EQ(check({write("fine.txt", "今日は良い天気です。\n")}).exitCode, 0);
  auto fromInput = check({"-"}, kMistakes);
  EXPECT_EQ(fromInput.exitCode, 1);
  EXPECT_NE(fromInput.output.find("-:1:"), std::string::npos) << fromInput.output;

  EXPECT_EQ(check({(root_ / "missing.txt").string()}).exitCode, 2);
  EXPECT_EQ(check({(root_ / "texts").string()}).exitCode, 2);
  EXPECT_EQ(check({write("bad.txt", "\xFF\xFF\x80\x80")}).exitCode, 2);
  // One zero byte in an English text is a zero character, not a sign of UTF-16.
  auto zero = run("/bin/sh", {"-c", std::string(FERROLINT_CHECK) + " '" +
                                        write("zero.txt", std::string("This is a sentense with a mistake.\n\0", 36)) +
                                        "' 2>&1"});
  EXPECT_EQ(zero.exitCode, 2) << zero.output;
  EXPECT_NE(zero.output.find("holds a zero character"), std::string::npos) << zero.output;
  EXPECT_EQ(check({"--preset", "9", write("x.txt", "a\n")}).exitCode, 2);
  EXPECT_EQ(check({"--no-such-option"}).exitCode, 2);
  EXPECT_EQ(check({}).exitCode, 2);
  auto help = check({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: ", 0), 0u) << help.output;
}

// Runs a shell command line in the private home (the check program is $CHECK there); standard error joins
// standard output.
ferro::testing::PipeRunResult shellIn(const ferro::testing::PrivateHome& home, const std::string& command,
                                      std::vector<std::string> extra = {}) {
  ferro::testing::PipeRunOptions options;
  options.args = {"-c", command};
  options.environment = home.environment();
  options.environment.push_back(std::string("CHECK=") + FERROLINT_CHECK);
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  return ferro::testing::runWithPipes("/bin/sh", "", options);
}

TEST_F(CheckProgram, AnInputThatCannotBeReadWhollyIsAnErrorNamingIt) {
  // Endless, over the limit, unreadable: each ends the check with status 2 and one line naming the input,
  // never with "0 findings". The limit is made small for the endless pipe; /dev/zero meets the real one.
  struct Case {
    std::string command;
    std::string named;
    std::string why;
  };
  const std::string folder = (root_ / "texts").string();
  // A FIFO named as a file waited for ever for a writer, or for the writer to write (here the check itself
  // holds it open for writing on descriptor 3); a device is no file either.
  const std::string fifo = (root_ / "texts" / "fifo").string();
  fs::create_directories(root_ / "texts");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      // The advice to give it as standard input repeats what the user ran (./ferrolint check runs the program
      // under its own name), never a program the user did not type.
      {"$CHECK " + fifo, fifo,
       "is a FIFO, not a regular file: not read (give a stream as standard input instead: " FERROLINT_CHECK " - < " +
           fifo + ")"},
      {"bash -c 'exec -a \"./ferrolint check\" \"$CHECK\" " + fifo + "'", fifo,
       "(give a stream as standard input instead: ./ferrolint check - < " + fifo + ")"},
      {"$CHECK " + fifo + " 3<>" + fifo, fifo, "is a FIFO, not a regular file"},
      {"$CHECK /dev/zero", "/dev/zero", "is a device, not a regular file"},
      {"FERROLINT_CHECK_INPUT_LIMIT=100000 $CHECK - < /dev/zero", "standard input", "limit of 100000 bytes"},
      {"yes 今日は良い天気です。 | FERROLINT_CHECK_INPUT_LIMIT=100000 $CHECK -", "standard input", "limit"},
      {"$CHECK /proc/self/mem", "/proc/self/mem", "cannot be read"},
      {"$CHECK - < " + folder, "standard input", "cannot be read: Is a directory"},
      {"$CHECK - <&-", "standard input", "cannot be read: standard input is closed"},
      // Other names of a closed standard input are no empty text either.
      {"$CHECK /dev/stdin <&-", "/dev/stdin", "cannot be read: standard input is closed"},
      {"$CHECK /dev/fd/0 <&-", "/dev/fd/0", "cannot be read: standard input is closed"},
      {"$CHECK /proc/self/fd/0 <&-", "/proc/self/fd/0", "cannot be read: standard input is closed"},
      // A UTF-8 text with one zero byte is no UTF-16 text to be read as mojibake.
      {"$CHECK " + write("zero.txt", std::string("こんにちわ\0みなさん", 28)), (root_ / "texts" / "zero.txt").string(),
       "holds a zero character"},
      {"$CHECK " +
           write("zero64.txt", "今日は良い天気です。明日も晴れるでしょう。散歩に行きます" + std::string("\0x", 2)),
       (root_ / "texts" / "zero64.txt").string(), "holds a zero character"},
      // A program and a compressed file are no text, whatever byte order their zero bytes suggest.
      {"$CHECK " FERROLINT_CHECK, FERROLINT_CHECK, "not a text in UTF-8, UTF-16, Shift_JIS (CP932) or EUC-JP"},
      {"$CHECK " + write("text.gz", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\x01\x21\x00\xDE\xFF\xE6\x97"
                                                "\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82"
                                                "\xAD\xE3\x82\xB9\xE3\x83\x88\xE3\x81\xA7\xE3\x81\x99\xE3\x80"
                                                "\x82\xC9\x2E\x64\x2A\x21\x00\x00\x00",
                                                56)),
       (root_ / "texts" / "text.gz").string(), "not a text in UTF-8, UTF-16, Shift_JIS (CP932) or EUC-JP"},
  };
  for (const Case& c : cases) {
    auto result = shellIn(home_, c.command + " 2>&1; echo \"status $?\"");
    EXPECT_FALSE(result.timedOut) << c.command;
    const std::string expected = "ferrolint: " + c.named + ": ";
    EXPECT_EQ(result.output.rfind(expected, 0), 0u) << c.command << "\n" << result.output;
    EXPECT_NE(result.output.find(c.why), std::string::npos) << c.command << "\n" << result.output;
    EXPECT_NE(result.output.find("\nstatus 2\n"), std::string::npos) << c.command << "\n" << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 2) << c.command << "\n" << result.output;
  }
  // An input exactly at the limit is read.
  EXPECT_EQ(shellIn(home_, "printf 'あ' | $CHECK -", {"FERROLINT_CHECK_INPUT_LIMIT=3"}).exitCode, 0);
  // Names of the check's own standard input stay a stream.
  for (const char* name : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
    auto piped = shellIn(home_, "printf 'これは見れる。\\n' | $CHECK --preset 1 " + std::string(name) + " 2>&1");
    EXPECT_EQ(piped.exitCode, 1) << name << "\n" << piped.output;
    EXPECT_NE(piped.output.find("ら抜き表現"), std::string::npos) << name << "\n" << piped.output;
  }
}

TEST_F(CheckProgram, MarkupIsCheckedAsPlainTextWithAWarning) {
  const std::string page = write("page.html", "<p>" + kMistakes.substr(0, kMistakes.find('\n')) + "</p>\n");
  auto result = shellIn(home_, "$CHECK " + page + " 2>&1 >/dev/null");
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_EQ(result.output, page + ": warning: this looks like HTML; it is checked as plain text, so its markup, "
                                  "addresses and code may give findings\n");
  EXPECT_EQ(shellIn(home_, "$CHECK " + write("plain.txt", kMistakes) + " 2>&1 >/dev/null").output, "");
}

// A host that is surely alive when the test signals the check: a stand-in that opens a gate (a FIFO, read and
// write, so that the open never waits, on descriptor 9, above those it inherits), notes its process id, waits until the test writes a line into the gate
// and only then runs the real host, which makes its data and temporary folders as it starts. A test that
// lets it go on after the check ended sees whether anything makes the check's folders again.
class GatedHost {
 public:
  explicit GatedHost(const fs::path& root)
      : m_script(root / "gated-host"), m_gate(root / "gate"), m_pid(root / "host-pid") {
    ::mkfifo(m_gate.c_str(), 0600);
    std::ofstream(m_script) << "#!/bin/sh\nexec 9<>'" << m_gate.string() << "'\necho $$ > '" << m_pid.string()
                            << ".new'\nmv '" << m_pid.string() << ".new' '" << m_pid.string()
                            << "'\nread go <&9\nexec 9<&-\nexec '" << FERROLINT_VANTREL << "' \"$@\"\n";
    fs::permissions(m_script, fs::perms::owner_all);
  }
  std::string path() const { return m_script.string(); }

  // Waits until the host of `check` is at the gate (its id, else 0 when the check ended first).
  pid_t awaitHost(pid_t check) {
    for (;;) {
      std::ifstream noted(m_pid);
      pid_t pid = 0;
      if (noted >> pid && pid > 0) {
        fs::remove(m_pid);
        return pid;
      }
      if (::waitpid(check, nullptr, WNOHANG) != 0) return 0;
      ::usleep(10000);
    }
  }
  // Lets a host at the gate run the real host; false when no host holds the gate open any more.
  bool open() const {
    const int fd = ::open(m_gate.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool written = ::write(fd, "go\n", 3) == 3;
    ::close(fd);
    return written;
  }

 private:
  fs::path m_script, m_gate, m_pid;
};

// Whether a process has ended (reaped, or a zombie whose descriptors, and so its locks, are closed).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t state = line.rfind(')');
  return state == std::string::npos || line.compare(state, 3, ") Z") == 0;
}

void awaitEnd(pid_t pid) {
  while (!ended(pid)) ::usleep(10000);
}

// Starts the check program with `args` in `home`, its output thrown away, the signals at their defaults and
// unblocked, as from a terminal.
pid_t startCheck(const ferro::testing::PrivateHome& home, std::vector<std::string> args) {
  std::vector<std::string> environment = home.environment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = FERROLINT_CHECK;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned == 0 ? pid : 0;
}

class CheckScratch : public CheckProgram {
 protected:
  void SetUp() override {
    CheckProgram::SetUp();
    // With an ignore stored the check runs on a copy of the user's data; every request has a temporary folder
    // too: two scratch folders while the host runs.
    const json first = json::parse(check({"--json", write("one.txt", kMistakes)}).output, nullptr, false);
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(run(FERROLINT_IGNORES, {"add", std::to_string(first["findings"][0]["ignoreKey"].get<std::uint32_t>())})
                  .exitCode, 0);
  }

  std::vector<std::string> scratchFolders() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ferrolint-check-", 0) == 0) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(CheckScratch, AnEndingSignalEndsTheHostAndLeavesNoScratchFolder) {
  GatedHost host(root_);
  const std::string text = write("mistakes.txt", kMistakes);
  // SIGQUIT would write a core file.
  rlimit core{}, none{};
  ::getrlimit(RLIMIT_CORE, &core);
  ::setrlimit(RLIMIT_CORE, &none);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2}) {
    const pid_t program = startCheck(home_, {"--host", host.path(), text});
    ASSERT_GT(program, 0);
    const pid_t running = host.awaitHost(program);
    ASSERT_GT(running, 0) << signal << ": the check ended before its host started";
    EXPECT_EQ(scratchFolders().size(), 2u) << signal;
    ::kill(program, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    // The signal ended the check (which would have ended with 1 by itself) as it ends any program, and the
    // check had ended its host first.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": status " << status;
    EXPECT_TRUE(ended(running)) << signal << ": the host outlived the check";
    // A host that did outlive it goes on as a slow one would, and the folders are looked at once it ended.
    host.open();
    awaitEnd(running);
    const std::vector<std::string> left = scratchFolders();
    EXPECT_TRUE(left.empty()) << signal << ": " << left.front();
  }
  ::setrlimit(RLIMIT_CORE, &core);
}

TEST_F(CheckScratch, AKilledChecksFoldersAreSweptOnceItsHostHasEnded) {
  // The two folders of a check killed while its host runs.
  GatedHost host(root_);
  const pid_t killed = startCheck(home_, {"--host", host.path(), write("mistakes.txt", kMistakes)});
  ASSERT_GT(killed, 0);
  const pid_t running = host.awaitHost(killed);
  ASSERT_GT(running, 0);
  const std::vector<std::string> left = scratchFolders();
  ASSERT_EQ(left.size(), 2u);
  ::kill(killed, SIGKILL);
  ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
  EXPECT_EQ(scratchFolders(), left);
  // The next check sweeps a folder of an earlier version, which held no lock (here with a copy of the user's
  // dictionary), but not those the killed check's host still uses.
  const fs::path earlier = root_ / "tmp" / "ferrolint-check-Ab12Cd" / "data" / "Velmora";
  fs::create_directories(earlier);
  std::ofstream(earlier / "ZMTPRF2U.DIC") << "copy";
  const std::string text = write("one.txt", "こんにちわ。\n");
  EXPECT_EQ(check({text}).exitCode, 1);
  EXPECT_EQ(scratchFolders(), left);
  // Once that host has ended too, they are the next check's to sweep.
  ::kill(running, SIGKILL);
  awaitEnd(running);
  EXPECT_EQ(check({text}).exitCode, 1);
  EXPECT_EQ(scratchFolders(), std::vector<std::string>());
}

TEST_F(CheckProgram, AStoredIgnoreCostsNoSecondPass) {
  // The host is started once per request: with an ignore stored, a one-request text still starts it once,
  // and the count of what the ignore kept out is right.
  const std::string path = write("one.txt", kMistakes);
  const json first = json::parse(check({"--json", path}).output, nullptr, false);
  ASSERT_TRUE(first.is_object());
  const std::size_t all = first["findings"].size();
  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", std::to_string(first["findings"][0]["ignoreKey"].get<std::uint32_t>())})
                .exitCode, 0);
  const fs::path counter = root_ / "host-runs";
  const fs::path host = root_ / "counting-host";
  std::ofstream(host) << "#!/bin/sh\necho run >> '" << counter.string() << "'\nexec '" << FERROLINT_VANTREL
                      << "' \"$@\"\n";
  fs::permissions(host, fs::perms::owner_all);
  auto result = check({"--json", "--host", host.string(), path});
  const json answer = json::parse(result.output, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << result.output;
  EXPECT_EQ(answer["findings"].size(), all - 1);
  EXPECT_EQ(answer["suppressed"], 1);
  std::ifstream runs(counter);
  std::string lines((std::istreambuf_iterator<char>(runs)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lines, "run\n");
}

TEST_F(CheckProgram, TheReadmesOptionListIsPresetZeroWithRanukiOn) {
  // README.md's example of --options, run as it is written: preset 0's findings and the ら抜き one.
  const char* source = std::getenv("FERROLINT_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t from = readme.find("./ferrolint check --options '");
  ASSERT_NE(from, std::string::npos);
  const std::size_t start = readme.find('\'', from) + 1;
  const std::string options = readme.substr(start, readme.find('\'', start) - start);
  const std::string path = write("ranuki.txt", "朝早く起きれる人は少ない。\n" + kMistakes);
  auto reasons = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "--json");
    args.push_back(path);
    const json answer = json::parse(check(args).output, nullptr, false);
    std::vector<std::string> out;
    for (const json& f : answer.value("findings", json::array())) out.push_back(f["reason"].get<std::string>());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> expected = reasons({"--preset", "0"});
  ASSERT_FALSE(expected.empty());
  expected.push_back("ら抜き表現");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reasons({"--options", options}), expected) << options;
  // An option list replaces the preset: with no option listed, every check is off.
  EXPECT_EQ(reasons({"--options", "[]"}), std::vector<std::string>{});
  EXPECT_EQ(reasons({"--options", R"([{"id": 5, "value": 1}])"}), std::vector<std::string>{"ら抜き表現"});
  EXPECT_EQ(check({"--preset", "1", "--options", options, path}).exitCode, 2);
}

TEST_F(CheckProgram, ALineOverTheAnalysersLimitIsCheckedAndOneThatCannotBeCutFails) {
  // 1,001 sentences on one line (10,010 units) between two short lines, and 5,000 on one line (50,000 units, too
  // large for one request): every sentence's two findings, on its line and at its column.
  const std::string sentence = "私は行なうと思った。";
  auto lineOf = [&](int sentences) {
    std::string line;
    for (int i = 0; i < sentences; ++i) line += sentence;
    return line;
  };
  for (int sentences : {1001, 5000}) {
    const std::string path = write("long.txt", "前置き。\n" + lineOf(sentences) + "\n終わり。\n");
    auto result = check({"--json", "--preset", "4", path});
    EXPECT_EQ(result.exitCode, 1) << result.output.substr(0, 2000);
    const json answer = json::parse(result.output, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << result.output.substr(0, 2000);
    std::map<int, int> perColumn;
    for (const json& f : answer["findings"]) {
      ASSERT_EQ(f["line"], 2) << f.dump();
      ++perColumn[(f["column"].get<int>() - 1) / 10];
    }
    EXPECT_EQ(answer["findings"].size(), 2u * static_cast<unsigned>(sentences));
    EXPECT_EQ(perColumn.size(), static_cast<std::size_t>(sentences));  // two in every sentence, the last included
    EXPECT_EQ(perColumn.rbegin()->first, sentences - 1);
  }
  // A line over the analyser's limit without a sentence end to cut it at is not checked: status 2, never
  // "0 findings".
  std::string uncut = "前置き。\n";
  for (int i = 0; i < 20000; ++i) uncut += "あ";
  auto failed = shellIn(home_, "$CHECK " + write("uncut.txt", uncut + "\n") + " 2>&1");
  EXPECT_EQ(failed.exitCode, 2) << failed.output;
  EXPECT_NE(failed.output.find("313"), std::string::npos) << failed.output;
  EXPECT_EQ(failed.output.find("0 findings"), std::string::npos) << failed.output;
  // It says which line, and what to do.
  EXPECT_NE(failed.output.find("line 2 cannot be checked"), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("break it into shorter lines"), std::string::npos) << failed.output;
}

// Lines of a mebibyte (the README: texts of any length are checked). One without a sentence end to cut it at is
// the line the host answers 313 for, said with its own text (it was refused as a request over the host's limit,
// code 300); one with many sentence ends whose findings are too many for one answer is checked whole (it failed
// with 301 after a minute).
TEST_F(CheckProgram, LinesOfAMebibyteAreCheckedWholeOrNamedAsUncuttable) {
  constexpr std::size_t kMebibyte = 1 << 20;
  auto repeated = [](const std::string& unit, std::size_t bytes) {
    std::string line;
    line.reserve(bytes);
    for (std::size_t i = 0; i + unit.size() <= bytes; i += unit.size()) line += unit;
    return line;
  };
  for (const char* unit : {"a", "あ", "。", "\U0001F600"}) {
    SCOPED_TRACE(unit);
    const std::string path = write("uncut.txt", "前置き。\n" + repeated(unit, kMebibyte) + "\n");
    auto result = shellIn(home_, "$CHECK '" + path + "' 2>&1");
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_EQ(result.output,
              "ferrolint: " + path +
                  ": line 2 cannot be checked (code 313): it runs on for more "
                  "than 10000 characters without a sentence end (。, ！, ？) at which it could be cut; end "
                  "its sentences or break it into shorter lines, and check again\n");
  }
  // 87,381 sentences of one finding each on one line: every finding, at its column (read from the listing: its
  // JSON takes long to parse in a test built without optimisation).
  // Under the sanitizers (whose hosts take some seconds each) the line is the part of it that failed: a request's
  // worth of sentences and a last part under half a request, whose answer was too large all the same.
  const std::string sentence = "見れる。";
#if defined(FERRO_ADDRESS_SANITIZER)
  const std::string line = repeated(sentence, (20000 + 9525) / 4 * sentence.size());
  const std::size_t sentences = line.size() / sentence.size();
  ASSERT_EQ(sentences, 7381u);
#else
  const std::string line = repeated(sentence, kMebibyte);
  const std::size_t sentences = line.size() / sentence.size();
  ASSERT_EQ(sentences, 87381u);
#endif
  const std::string path = write("long.txt", line + "\n");
  auto result = check({"--preset", "1", path});
  EXPECT_EQ(result.exitCode, 1) << result.output.substr(0, 2000);
  const std::string count = std::to_string(sentences);
  EXPECT_NE(result.output.find("\n" + count + " findings: ら抜き表現 " + count + "\n"), std::string::npos)
      << result.output.substr(result.output.size() - std::min<std::size_t>(result.output.size(), 2000));
  std::size_t placed = 0;
  for (std::size_t at = 0; (at = result.output.find(path + ":", at)) != std::string::npos; ++placed) {
    const std::string expected = path + ":1:" + std::to_string(4 * placed + 1) + ": ら抜き表現: ";
    ASSERT_EQ(result.output.compare(at, expected.size(), expected), 0) << result.output.substr(at, 200);
    at += expected.size();
  }
  EXPECT_EQ(placed, sentences);
}

TEST_F(CheckProgram, AnOptionListWithIdsOfNoOptionNamesThem) {
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  for (const auto& [options, named] : std::vector<std::pair<std::string, std::string>>{
           {R"([{"id":12,"value":1},{"id":99,"value":1}])", "no option has the id 99;"},
           {R"([{"id":12,"value":1},{"id":-3,"value":1},{"id":61,"value":0}])", "no option has the ids -3, 61;"}}) {
    auto result = shellIn(home_, "$CHECK --options '" + options + "' " + path + " 2>&1");
    EXPECT_NE(result.output.find(path + ": warning: " + named + " the check ran with the others"), std::string::npos)
        << options << "\n" << result.output;
  }
}

// Option values are checked whole and option 1 is no option, in the check command as in the host: 65537 switched
// ら抜き表現 on, and an option list of option 1 alone said "0 findings" with status 0.
TEST_F(CheckProgram, OptionValuesAreCheckedWholeAndOptionOneIsNoOption) {
  const std::string path = write("dropped.txt", "これは見れる。\n");
  struct Row {
    const char* options;
    int status;
    const char* said;
  };
  const Row rows[] = {
      {R"([{"id":5,"value":1}])", 1, "ら抜き表現"},
      {R"([{"id":5,"value":65537}])", 0, "0 findings"},
      {R"([{"id":5,"value":-65535}])", 0, "0 findings"},
      {R"([{"id":1,"value":1}])", 2, "no option has the id 1"},
      {R"([{"id":1,"value":1},{"id":5,"value":1}])", 1, "warning: no option has the id 1;"},
  };
  for (const Row& row : rows) {
    auto result = shellIn(home_, "$CHECK --options '" + std::string(row.options) + "' " + path + " 2>&1");
    EXPECT_EQ(result.exitCode, row.status) << row.options << "\n" << result.output;
    EXPECT_NE(result.output.find(row.said), std::string::npos) << row.options << "\n" << result.output;
  }
}

TEST_F(CheckProgram, ALinkPlantedAtTheRecordFileIsReplacedNotFollowed) {
  const fs::path target = root_ / "victim.txt";
  std::ofstream(target) << "keep\n";
  fs::permissions(target, fs::perms(0644));
  const fs::path records = root_ / "tmp" / "ZMFIDCD.tmp";
  fs::remove(records);
  fs::create_symlink(target, records);
  const std::string key = firstIgnoreKey(write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1)));
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(records)));
  // The findings can be ignored by id from the file put in the link's place.
  EXPECT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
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

  // An id no finding of the latest check has: what is wrong, and where ids come from.
  auto unknown = shellIn(home_, std::string(FERROLINT_IGNORES) + " add 12345 2>&1");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.output,
            "ferrolint-ignores: no finding of the latest check has the id 12345: an id is the ignoreKey of a finding "
            "that `./ferrolint check --json FILE` lists, and only the latest check's ids count (check again and take "
            "the id from that output)\n");
  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove", "12345"}).exitCode, 1);  // no such ignore
  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove", key}).exitCode, 0);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"list"}).output, "");
  EXPECT_EQ(json::parse(check({"--json", path}).output)["findings"].size(), before);

  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
  auto cleared = run(FERROLINT_IGNORES, {"clear"});
  EXPECT_EQ(cleared.output, "removed 1 ignore\n");
  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove"}).exitCode, 2);
}

TEST_F(CheckProgram, TheIgnoresListNamesEachRuleAsTheCheckDoesAndKeyZeroIsRefusedSayingWhy) {
  // Rules whose keys carry a function name other than the display name (字種統一（カタカナ）, 送り仮名（公用文）),
  // one whose key text is not the flagged words (重ね言葉: 第、目), and a spelling finding, which has no key.
  const std::string path = write("rules.txt", "ｶﾀｶﾅと１２３を使う。第１回目の会議を行なう。recieve the message.\n");
  std::map<std::uint32_t, std::string> reasons;
  bool unignorable = false;
  for (const char* preset : {"3", "4", "6"}) {
    const json answer = json::parse(check({"--preset", preset, "--json", path}).output, nullptr, false);
    ASSERT_TRUE(answer.is_object());
    for (const json& finding : answer["findings"]) {
      const auto key = finding["ignoreKey"].get<std::uint32_t>();
      if (key == 0) {
        unignorable = true;
        continue;
      }
      reasons[key] = finding["reason"].get<std::string>();
      ASSERT_EQ(run(FERROLINT_IGNORES, {"add", std::to_string(key)}).exitCode, 0);
    }
  }
  EXPECT_TRUE(unignorable);
  const auto listed = run(FERROLINT_IGNORES, {"list"});
  std::istringstream lines(listed.output);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const std::size_t tab = line.find('\t'), second = line.find('\t', tab + 1);
    ASSERT_NE(second, std::string::npos) << line;
    const auto key = static_cast<std::uint32_t>(std::stoul(line.substr(0, tab)));
    EXPECT_EQ(line.substr(tab + 1, second - tab - 1), reasons[key]) << line;
  }
  EXPECT_EQ(count, reasons.size()) << listed.output;
  for (const char* name : {"字種［カタカナ］", "送り仮名［公用文］", "送り仮名［公用文（解説・広報）］", "字種［数字］"}) {
    EXPECT_NE(listed.output.find(std::string("\t") + name + "\t"), std::string::npos) << name << "\n" << listed.output;
  }
  // 0 is the key of a finding that cannot be ignored: said so, as a usage error.
  const auto zero = shellIn(home_, std::string("\"$IGNORES\" add 0 2>&1; echo \"status $?\""),
                            {std::string("IGNORES=") + FERROLINT_IGNORES});
  EXPECT_NE(zero.output.find("cannot be ignored"), std::string::npos) << zero.output;
  EXPECT_NE(zero.output.find("\nstatus 2\n"), std::string::npos) << zero.output;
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

TEST_F(CheckProgram, ADamagedSpellingUserDictionaryIsKeptAsideAndTheCheckGoesOn) {
  // What a full disk or a failed copy leaves: an empty English spelling user dictionary, met by a check on the
  // user's data, and by one on the copy a check makes when ignores are stored: kept aside where the user has it.
  // A whole one (recieve in its ignore list) is used by both, and kept where it is.
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  fs::create_directories(folder);
  const fs::path dictionary = folder / "ZMTENG2U.DSS";
  const std::string path = write("spelling.txt", "メールをrecieveする。\n");
  for (bool ignoresStored : {false, true}) {
    SCOPED_TRACE(ignoresStored ? "with an ignore stored" : "without ignores");
    if (ignoresStored) {
      const std::string key = firstIgnoreKey(write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1)));
      ASSERT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
    }
    std::ofstream(dictionary, std::ios::binary) << zmprf::spell::newUserDictionaryImage("user");
    {
      zmprf::spell::SpellDictionary whole;
      ASSERT_EQ(whole.open(dictionary.string(), zmprf::spell::SpellDictionary::Mode::update), 0);
      zmprf::spell::StoredWordLists lists;
      lists.ignores = std::string("recieve\0", 8);
      ASSERT_EQ(whole.writeWordLists(lists), 0);
      whole.close();
    }
    auto used = shellIn(home_, "$CHECK --options '[{\"id\":12,\"value\":1}]' " + path + " 2>&1");
    EXPECT_EQ(used.exitCode, 0) << used.output;
    EXPECT_EQ(used.output.find("warning"), std::string::npos) << used.output;
    EXPECT_TRUE(fs::exists(dictionary));
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("ZMTENG2U.DSS", 0) == 0) fs::remove(entry.path());
    }
    std::ofstream(dictionary, std::ios::binary).flush();
    auto checked = shellIn(home_, "$CHECK --options '[{\"id\":12,\"value\":1}]' " + path + " 2>&1");
    EXPECT_EQ(checked.exitCode, 1) << checked.output;
    // The user's own file, never the check's scratch copy of the folder.
    EXPECT_NE(checked.output.find(path + ": warning: the English spelling user dictionary " + dictionary.string() +
                                  " was damaged"),
              std::string::npos)
        << checked.output;
    EXPECT_NE(checked.output.find(" was damaged and is kept as " + dictionary.string() + ".damaged-"),
              std::string::npos)
        << checked.output;
    EXPECT_NE(checked.output.find("スペルチェック"), std::string::npos) << checked.output;
    EXPECT_FALSE(fs::exists(dictionary));
    // The ignores tool names the kept file.
    auto listed = shellIn(home_, std::string(FERROLINT_IGNORES) + " list 2>&1");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("a damaged English spelling user dictionary is kept as " + dictionary.string() +
                                 ".damaged-"),
              std::string::npos)
        << listed.output;
  }
}

// Of the damaged dictionaries kept aside the newest five stay, the newest by when they were kept, not by the
// stamp in their names (local time): kept files with later stamps (restored from elsewhere, or kept before the
// clock or the time zone went back) never take the place of the one just kept. The warning names a file that
// is there and holds the damaged bytes, and the ignores tool lists it. For both user dictionaries.
TEST_F(CheckProgram, TheDamagedDictionaryJustKeptIsNeverTheOneRemoved) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  fs::create_directories(folder);
  const std::string path = write("spelling.txt", "メールをrecieveする。\n");
  struct Dictionary {
    std::string name;
    std::string options;  // what makes a check read it
  };
  const Dictionary dictionaries[] = {{"ZMTPRF2U.DIC", ""}, {"ZMTENG2U.DSS", "--options '[{\"id\":12,\"value\":1}]' "}};
  for (const Dictionary& dictionary : dictionaries) {
    const fs::path file = folder / dictionary.name;
    const std::string prefix = dictionary.name + ".damaged-";
    auto kept = [&] {
      std::vector<fs::path> found;
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
      }
      std::sort(found.begin(), found.end());
      return found;
    };
    // Damages the dictionary with `bytes`, checks under the time zone `zone`, and answers the file the warning
    // names as kept.
    auto damage = [&](const std::string& bytes, const std::string& zone) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      const auto checked = shellIn(home_, "TZ=" + zone + " $CHECK " + dictionary.options + path + " 2>&1");
      const std::string said = " was damaged and is kept as ";
      const std::size_t at = checked.output.find(said);
      EXPECT_NE(at, std::string::npos) << checked.output;
      if (at == std::string::npos) return fs::path();
      const std::size_t from = at + said.size();
      return fs::path(checked.output.substr(from, checked.output.find_first_of(" ;\n", from) - from));
    };
    auto bytesOf = [](const fs::path& name) {
      std::ifstream in(name, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    {
      SCOPED_TRACE(dictionary.name + ": five kept files with later stamps");
      std::vector<fs::path> planted;
      for (int n = 1; n <= 5; ++n) {
        planted.push_back(folder / (prefix + "2099123" + std::to_string(n) + "-120000"));
        std::ofstream(planted.back()) << "kept " << n;
      }
      const fs::path named = damage("no dictionary: " + dictionary.name, "UTC");
      EXPECT_EQ(named.parent_path(), folder);
      EXPECT_EQ(bytesOf(named), "no dictionary: " + dictionary.name);
      const std::vector<fs::path> left = kept();
      ASSERT_EQ(left.size(), 5u);
      EXPECT_FALSE(fs::exists(planted[0]));  // the one kept first goes
      EXPECT_TRUE(std::find(left.begin(), left.end(), named) != left.end());
      const auto listed = shellIn(home_, std::string(FERROLINT_IGNORES) + " list 2>&1");
      EXPECT_NE(listed.output.find(" is kept as " + named.string() + ";"), std::string::npos) << listed.output;
      for (const fs::path& name : left) fs::remove(name);
    }
    {
      // Five damages where the clock is 14 hours ahead of UTC, then one where it is 11 hours behind: the last
      // one's name holds the earliest stamp.
      SCOPED_TRACE(dictionary.name + ": the time zone went back");
      fs::path named;
      for (int n = 1; n <= 6; ++n) {
        named = damage("damaged " + std::to_string(n), n <= 5 ? "Etc/GMT-14" : "Etc/GMT+11");
      }
      EXPECT_EQ(bytesOf(named), "damaged 6");
      const std::vector<fs::path> left = kept();
      ASSERT_EQ(left.size(), 5u);
      EXPECT_EQ(left.front(), named);  // sorts first by its name, and stays
      std::vector<std::string> contents;
      for (const fs::path& name : left) contents.push_back(bytesOf(name));
      std::sort(contents.begin(), contents.end());
      EXPECT_EQ(contents, (std::vector<std::string>{"damaged 2", "damaged 3", "damaged 4", "damaged 5", "damaged 6"}));
      for (const fs::path& name : left) fs::remove(name);
    }
  }
}

// What may stand at a user dictionary's name that no dictionary can be read from: a link to a FIFO or a device, a
// FIFO, a link whose file was renamed away in another user's folder (a folder of nobody's as root; else /, which is
// root's). The check ran without the dictionary and said nothing; `ignores list` said "0 stored ignores".
struct UnusableAtAName {
  const char* name;
  std::function<fs::path(const fs::path& at)> make;  // makes it at the name; what a link leads to
  std::string said;                                  // how the messages name it
};

std::vector<UnusableAtAName> unusableAtNames(const fs::path& root) {
  const fs::path nodes = root / "nodes";
  fs::create_directories(nodes);
  ::mkfifo((nodes / "fifo").c_str(), 0600);
  fs::path away = "/ferrolint-renamed-away-" + std::to_string(::getpid());
  if (::geteuid() == 0) {
    fs::create_directories(root / "others");
    EXPECT_EQ(::chown((root / "others").c_str(), 65534, 65534), 0);
    away = root / "others" / "team.DIC";
  }
  return {
      {"a link to a FIFO",
       [=](const fs::path& at) {
         fs::create_symlink(nodes / "fifo", at);
         return nodes / "fifo";
       },
       "a link to " + (nodes / "fifo").string() + ", which is a FIFO, not a regular file"},
      {"a link to /dev/null",
       [](const fs::path& at) {
         fs::create_symlink("/dev/null", at);
         return fs::path("/dev/null");
       },
       "a link to /dev/null, which is a device, not a regular file"},
      {"a FIFO",
       [](const fs::path& at) {
         ::mkfifo(at.c_str(), 0600);
         return at;
       },
       "it is a FIFO, not a regular file"},
      {"a link into another user's folder whose file is gone",
       [=](const fs::path& at) {
         fs::create_symlink(away, at);
         return away;
       },
       "a link to " + away.string() +
           ", which does not exist, in a folder of another user (nothing is written "
           "through a link into another user's files)"},
  };
}

TEST_F(CheckProgram, AUserDictionaryThatCannotBeReadIsNamedByEveryCommand) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  const fs::path dictionary = folder / "ZMTPRF2U.DIC", spelling = folder / "ZMTENG2U.DSS";
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  const std::string key = firstIgnoreKey(path);
  const std::vector<UnusableAtAName> rows = unusableAtNames(root_);
  for (const UnusableAtAName& row : rows) {
    SCOPED_TRACE(row.name);
    // The user dictionary: the check, list and add name it.
    fs::create_directories(folder);
    fs::remove(dictionary);
    row.make(dictionary);
    auto checked = shellIn(home_, "$CHECK '" + path + "' 2>&1");
    EXPECT_EQ(checked.exitCode, 1) << checked.output;
    EXPECT_NE(checked.output.find(path + ": warning: the user dictionary " + dictionary.string() +
                                  " cannot be used: " + row.said + "; this check ran without the stored ignores"),
              std::string::npos)
        << checked.output;
    auto listed = shellIn(home_, std::string(FERROLINT_IGNORES) + " list 2>&1");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("ferrolint-ignores: the user dictionary " + dictionary.string() +
                                 " cannot be used: " + row.said + "; its ignores are not used"),
              std::string::npos)
        << listed.output;
    auto added = shellIn(home_, std::string(FERROLINT_IGNORES) + " add " + key + " 2>&1");
    EXPECT_EQ(added.exitCode, 1) << added.output;
    EXPECT_NE(added.output.find("the user dictionary " + dictionary.string() + " cannot be used: " + row.said),
              std::string::npos)
        << added.output;
    EXPECT_EQ(added.output.find("still apply"), std::string::npos) << added.output;
    fs::remove(dictionary);

    // The English spelling user dictionary: named by the check, also (once) when stored ignores make it run on a
    // copy of the user's folder (which holds none).
    row.make(spelling);
    for (bool ignoresStored : {false, true}) {
      if (ignoresStored && &row != &rows.front()) break;
      if (ignoresStored) {
        const std::string other = write("two.txt", kMistakes.substr(kMistakes.find('\n') + 1));
        ASSERT_EQ(run(FERROLINT_IGNORES, {"add", firstIgnoreKey(other)}).exitCode, 0);
      }
      auto spelt = shellIn(home_, "$CHECK '" + path + "' 2>&1");
      EXPECT_EQ(spelt.exitCode, 1) << spelt.output;
      EXPECT_NE(spelt.output.find(path + ": warning: the English spelling user dictionary " + spelling.string() +
                                  " cannot be used: " + row.said + "; this check ran without its words"),
                std::string::npos)
          << ignoresStored << "\n"
          << spelt.output;
    }
    fs::remove(spelling);
    fs::remove(dictionary);
  }
}

// Both user dictionaries links to files that do not attach, in a folder outside the user's stores that anyone may
// write, beside six kept damaged files of that folder's own dictionary: the check, and a check on the copy it makes
// when ignores are stored, name the links and run without them; the ignores tool says the same; nothing there is
// renamed, locked, written or removed (that folder lost its file to a rename and two kept files to the bound).
TEST_F(CheckProgram, LinksToDamagedDictionariesAreNamedAndNothingTheyLeadToChanges) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common", outside = root_ / "outside";
  fs::create_directories(folder);
  fs::create_directories(outside);
  std::ofstream(outside / "team.DIC", std::ios::binary) << std::string(64, 'x');
  std::ofstream(outside / "team.DSS", std::ios::binary).flush();
  for (int n = 1; n <= 6; ++n) std::ofstream(outside / ("team.DIC.damaged-20250101-00000" + std::to_string(n))) << n;
  fs::permissions(outside, fs::perms::all);
  std::map<std::string, std::string> before;
  const auto listing = [&] {
    std::map<std::string, std::string> now;
    for (const auto& entry : fs::directory_iterator(outside)) {
      std::ifstream in(entry.path(), std::ios::binary);
      now[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return now;
  };
  before = listing();
  const std::string path = write("both.txt", "これは見れる。\nメールをrecieveする。\n");
  const std::string named = "the English spelling user dictionary " + (folder / "ZMTENG2U.DSS").string() +
                            " is a link to " + (outside / "team.DSS").string() + ", which cannot be used";
  fs::create_symlink(outside / "team.DSS", folder / "ZMTENG2U.DSS");
  for (bool ignoresStored : {false, true}) {
    SCOPED_TRACE(ignoresStored ? "an ignore stored: the check runs on a copy" : "no ignore stored");
    fs::remove(folder / "ZMTPRF2U.DIC");
    if (ignoresStored) {
      ASSERT_EQ(run(FERROLINT_IGNORES, {"add", firstIgnoreKey(write("one.txt", kMistakes))}).exitCode, 0);
    } else {
      fs::create_symlink(outside / "team.DIC", folder / "ZMTPRF2U.DIC");
    }
    auto checked = shellIn(home_, "$CHECK --preset 1 " + path + " 2>&1");
    EXPECT_EQ(checked.exitCode, 1) << checked.output;
    EXPECT_NE(checked.output.find("ら抜き表現"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("スペルチェック"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find(named), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("left as they are"), std::string::npos) << checked.output;
    if (!ignoresStored) {
      const std::string user = "the user dictionary " + (folder / "ZMTPRF2U.DIC").string() + " is a link to " +
                               (outside / "team.DIC").string() + ", which cannot be used";
      EXPECT_NE(checked.output.find(user), std::string::npos) << checked.output;
      EXPECT_EQ(checked.output.find(user, checked.output.find(user) + 1), std::string::npos) << checked.output;
      for (const char* command : {"list", "clear"}) {
        auto said = shellIn(home_, std::string(FERROLINT_IGNORES) + " " + command + " 2>&1");
        EXPECT_EQ(said.exitCode, 0) << command << "\n" << said.output;
        EXPECT_NE(said.output.find((folder / "ZMTPRF2U.DIC").string() + " is a link to " +
                                   (outside / "team.DIC").string()),
                  std::string::npos)
            << command << "\n" << said.output;
      }
      const std::string key = firstIgnoreKey(write("one.txt", kMistakes));
      auto added = shellIn(home_, std::string(FERROLINT_IGNORES) + " add " + key + " 2>&1");
      EXPECT_EQ(added.exitCode, 1) << added.output;
      EXPECT_NE(added.output.find((folder / "ZMTPRF2U.DIC").string() + " is a link to "), std::string::npos)
          << added.output;
    }
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(fs::is_symlink(folder / "ZMTENG2U.DSS"));
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    }
  }
}

// A user dictionary that cannot be written keeps its ignores in every check and is never set aside; the
// commands that would change it say that it is read-only, naming it.
TEST_F(CheckProgram, AReadOnlyUserDictionaryKeepsItsIgnoresAndNoCommandChangesIt) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  const fs::path dictionary = folder / "ZMTPRF2U.DIC";
  const std::string path = write("mistakes.txt", kMistakes);
  const json first = json::parse(check({"--json", path}).output, nullptr, false);
  ASSERT_TRUE(first.is_object());
  ASSERT_GE(first["findings"].size(), 2u);
  const std::string ignored = std::to_string(first["findings"][0]["ignoreKey"].get<std::uint32_t>());
  const std::string other = std::to_string(first["findings"][1]["ignoreKey"].get<std::uint32_t>());
  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", ignored}).exitCode, 0);
  auto bytesOf = [&] {
    std::ifstream in(dictionary, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytesOf();
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(dictionary, readOnly);
  for (const bool folderReadOnly : {false, true}) {
    SCOPED_TRACE(folderReadOnly ? "the folder read-only too" : "the file read-only");
    if (folderReadOnly) {
      fs::permissions(folder, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    }
    // The ignore still applies, and nothing is said of damage.
    auto checked = shellIn(home_, "$CHECK --json " + path + " 2>&1");
    EXPECT_EQ(checked.output.find("damaged"), std::string::npos) << checked.output;
    const json answer = json::parse(checked.output, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << checked.output;
    EXPECT_EQ(answer["findings"].size(), first["findings"].size() - 1) << checked.output;
    for (const json& f : answer["findings"]) EXPECT_NE(std::to_string(f["ignoreKey"].get<std::uint32_t>()), ignored);

    auto listed = shellIn(home_, std::string(FERROLINT_IGNORES) + " list 2>&1");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_EQ(listed.output.rfind(ignored + "\t", 0), 0u) << listed.output;
    EXPECT_EQ(listed.output.find("damaged"), std::string::npos) << listed.output;
    for (const std::string& command : {" remove " + ignored, std::string(" clear"), " add " + other}) {
      auto refused = shellIn(home_, std::string(FERROLINT_IGNORES) + command + " 2>&1");
      EXPECT_EQ(refused.exitCode, 1) << command << "\n" << refused.output;
      EXPECT_NE(refused.output.find(dictionary.string() + " is read-only"), std::string::npos)
          << command << "\n" << refused.output;
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept.push_back(entry.path().string());
    }
    EXPECT_EQ(kept, std::vector<std::string>{});
    EXPECT_EQ(bytesOf(), before);
  }
  fs::permissions(folder, fs::perms::owner_all);
  fs::permissions(dictionary, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"remove", ignored}).exitCode, 0);
}

// A check with stored ignores runs on a copy of the dictionaries it reads, not of the whole folder (kept damaged
// files of megabytes made every check slow), and damaged files kept aside are few: the newest five.
TEST_F(CheckProgram, ACheckCopiesOnlyTheDictionariesItReadsAndKeepsFewDamagedFiles) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  const fs::path dictionary = folder / "ZMTPRF2U.DIC";
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  const std::string key = firstIgnoreKey(path);
  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
  std::vector<fs::path> planted;
  for (int day = 1; day <= 8; ++day) {
    planted.push_back(folder / ("ZMTPRF2U.DIC.damaged-2020010" + std::to_string(day) + "-120000"));
    std::ofstream(planted.back()) << std::string(4096, 'x');
  }
  std::ofstream(folder / "notes.txt") << "the user's own file\n";
  // A host stand-in that notes what the folder the host reads holds, then runs the host.
  const fs::path host = root_ / "texts" / "host.sh";
  std::ofstream(host) << "#!/bin/sh\nls \"$XDG_DATA_HOME/Velmora/Common\" > " << (root_ / "listing").string()
                      << "\nexec " << FERROLINT_VANTREL << " \"$@\"\n";
  fs::permissions(host, fs::perms::owner_all);
  auto checked = shellIn(home_, "$CHECK --host " + host.string() + " " + path + " 2>&1");
  EXPECT_EQ(checked.exitCode, 0) << checked.output;
  std::ifstream listing(root_ / "listing");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(listing), {}), "ZMTPRF2U.DIC\n");

  fs::resize_file(dictionary, fs::file_size(dictionary) - 1);  // damaged: set aside by the check
  checked = shellIn(home_, "$CHECK " + path + " 2>&1");
  EXPECT_NE(checked.output.find("was damaged and is kept as"), std::string::npos) << checked.output;
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("ZMTPRF2U.DIC.damaged-", 0) == 0) kept.push_back(entry.path().string());
  }
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 5u);
  // The four newest planted ones and the one just kept.
  EXPECT_EQ(kept[0], planted[4].string());
  EXPECT_EQ(kept[3], planted[7].string());
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

// With the temporary folder full the host cannot keep the ignore keys of a check: the check says that its
// findings cannot be ignored by id this time, and why, instead of listing ids that ignores add refuses.
TEST_F(CheckProgram, AFullTemporaryFolderSaysTheFindingsCannotBeIgnoredById) {
  if (!fs::exists(FERROLINT_FULL_DISK_PRELOAD)) GTEST_SKIP() << "no full-disk stand-in in this build";
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  auto checked = shellIn(home_, "$CHECK " + path + " 2>&1",
                         {"LD_PRELOAD=" FERROLINT_FULL_DISK_PRELOAD,
                          "FERROLINT_FULL_FOLDER=" + fs::canonical(root_ / "tmp").string(),
                          "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(checked.exitCode, 1) << checked.output;
  EXPECT_NE(checked.output.find(":1:6: 二重敬語"), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find("the findings of this check cannot be ignored by id this time"), std::string::npos)
      << checked.output;
  EXPECT_NE(checked.output.find("No space left on device"), std::string::npos) << checked.output;
  // The folder to make room in is the temporary folder, not the check's own, which is gone when it ends.
  EXPECT_NE(checked.output.find("cannot be kept in " + fs::canonical(root_ / "tmp").string() + " ("),
            std::string::npos)
      << checked.output;
  EXPECT_EQ(checked.output.find("ferrolint-check-"), std::string::npos) << checked.output;
}

// The private temporary folder (ferrolint-<uid> in a shared temporary folder) held by something else: a folder of
// another user, a link, a file, a FIFO. The check listed ids and said nothing true ("make room there (or fix it)"),
// and `ignores add` said that no finding of the latest check had the id. Both name the folder, what holds its name
// and what to do.
TEST_F(CheckProgram, APrivateTemporaryFolderHeldBySomethingElseIsNamed) {
  const fs::path shared = root_ / "shared", elsewhere = root_ / "elsewhere";
  fs::create_directories(shared);
  fs::create_directories(elsewhere);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  const fs::path own = shared / ("ferrolint-" + std::to_string(::geteuid()));
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  struct Held {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string said;
  };
  std::vector<Held> rows = {
      {"a link", [&](const fs::path& at) { fs::create_directory_symlink(elsewhere, at); },
       "it is a symbolic link to " + elsewhere.string() + ", not a folder of yours; remove the link, or"},
      {"a file", [](const fs::path& at) { std::ofstream(at) << "x"; }, "it is a file, not a folder; remove it, or"},
      {"a FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "it is a FIFO, not a folder; remove it, or"},
  };
  if (::geteuid() == 0) {
    rows.push_back({"a folder of another user",
                    [](const fs::path& at) {
                      fs::create_directory(at);
                      ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
                    },
                    "it is a folder of another user, nobody (uid 65534); have it removed (only its owner or an "
                    "administrator can), or"});
  } else {
    std::printf("[ SKIPPED ] the row of another user's folder needs root (a folder owned by another user)\n");
  }
  for (const Held& row : rows) {
    SCOPED_TRACE(row.name);
    row.make(own);
    const std::string named = "the private temporary folder " + own.string() + " cannot be used: " + row.said +
                              " set TMPDIR to a folder of your own, and run again";
    auto checked = shellIn(home_, "$CHECK --json '" + path + "' 2>&1 >/dev/null", {"TMPDIR=" + shared.string()});
    EXPECT_EQ(checked.exitCode, 1) << checked.output;
    EXPECT_NE(checked.output.find("ferrolint: the findings of this check cannot be ignored by id this time: " + named),
              std::string::npos)
        << checked.output;
    EXPECT_EQ(checked.output.find("make room"), std::string::npos) << checked.output;
    auto added = shellIn(home_, std::string(FERROLINT_IGNORES) + " add 12345 2>&1", {"TMPDIR=" + shared.string()});
    EXPECT_EQ(added.exitCode, 1) << added.output;
    EXPECT_EQ(added.output, "ferrolint-ignores: the finding 12345 cannot be ignored: the latest check's findings "
                            "cannot be looked up: " + named + "\n");
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(own))) fs::remove_all(own, ignored);
    fs::remove(own, ignored);
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// A link, a FIFO or a folder at the user dictionary's lock file or its ".wait" file: every change failed with
// "ファイルアクセスエラー" naming the dictionary, and checks and `ignores list` said nothing. Each names the lock file
// and what it is; the stored ignores still apply.
TEST_F(CheckProgram, AUserDictionaryLockFileThatIsNoLockFileIsNamedByEveryCommand) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  const std::string first = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  const std::string second = write("two.txt", kMistakes.substr(kMistakes.find('\n') + 1));
  const std::string stored = firstIgnoreKey(first);
  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", stored}).exitCode, 0);
  std::ofstream(root_ / "file") << "x";
  for (const char* name : {".ZMTPRF2U.DIC.lock", ".ZMTPRF2U.DIC.lock.wait"}) {
    const fs::path at = folder / name;
    const struct {
      const char* name;
      std::function<void()> make;
      const char* kind;
    } kinds[] = {
        {"a link", [&] { fs::create_symlink(root_ / "file", at); }, "a symbolic link"},
        {"a FIFO", [&] { ::mkfifo(at.c_str(), 0600); }, "a FIFO"},
        {"a folder", [&] { fs::create_directory(at); }, "a folder"},
    };
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(name) + " " + kind.name);
      fs::remove(at);
      kind.make();
      const std::string problem = "the user dictionary " + (folder / "ZMTPRF2U.DIC").string() +
                                  " cannot be changed: " + at.string() + " is " + kind.kind +
                                  ", not the user dictionary's lock file: remove it, and run again";
      // The check on the copy (an ignore is stored): the stored ignore still applies.
      auto checked = shellIn(home_, "$CHECK '" + first + "' '" + second + "' 2>&1");
      EXPECT_EQ(checked.exitCode, 1) << checked.output;
      EXPECT_NE(checked.output.find("warning: " + problem + " (no ignore can be stored)"), std::string::npos)
          << checked.output;
      EXPECT_NE(checked.output.find("1 finding not shown because you ignored it"), std::string::npos) << checked.output;
      auto listed = shellIn(home_, std::string(FERROLINT_IGNORES) + " list 2>&1");
      EXPECT_EQ(listed.exitCode, 0) << listed.output;
      EXPECT_NE(listed.output.find("ferrolint-ignores: " + problem + " (its ignores still apply)"), std::string::npos)
          << listed.output;
      EXPECT_NE(listed.output.find("1 stored ignore"), std::string::npos) << listed.output;
      for (const std::string& command : {" remove " + stored, std::string(" clear")}) {
        auto changed = shellIn(home_, std::string(FERROLINT_IGNORES) + command + " 2>&1");
        EXPECT_EQ(changed.exitCode, 1) << command << "\n" << changed.output;
        EXPECT_EQ(changed.output, "ferrolint-ignores: " + problem + "\n") << command;
      }
      auto added = shellIn(home_, std::string(FERROLINT_IGNORES) + " add " + firstIgnoreKey(second) + " 2>&1");
      EXPECT_EQ(added.exitCode, 1) << added.output;
      EXPECT_EQ(added.output, "ferrolint-ignores: the host answered 304: the ignore cannot be stored: " + problem + "\n");
      fs::remove(at);
    }
  }
  auto listed = run(FERROLINT_IGNORES, {"list"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(std::count(listed.output.begin(), listed.output.end(), '\n'), 1) << listed.output;
}

// Under a file size limit (ulimit -f) the check and its hosts were ended by SIGXFSZ with no answer and no message,
// and `ignores add` said "the host gave no answer". A write past the limit is taken as a full disk's: the check
// lists its findings and says that their ids cannot be kept, `ignores add` is refused with the host's reason, and
// nothing is lost.
TEST_F(CheckProgram, AFileSizeLimitEndsNothingAndIsNamed) {
  const std::string path = write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1));
  const std::string key = firstIgnoreKey(path);
  ASSERT_EQ(run(FERROLINT_IGNORES, {"add", key}).exitCode, 0);
  const fs::path dictionary = root_ / "data" / "Velmora" / "Common" / "ZMTPRF2U.DIC";
  std::ifstream in(dictionary, std::ios::binary);
  const std::string before(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(before.size(), 1024u);
  const std::string limit = "/usr/bin/prlimit --fsize=" + std::to_string(before.size() / 2) + " -- ";
  // The check: its copy of the dictionary cannot be made, so it checks the user's own, with a warning.
  const std::string other = write("two.txt", kMistakes.substr(kMistakes.find('\n') + 1));
  auto checked = shellIn(home_, limit + "$CHECK '" + other + "' 2>&1");
  EXPECT_EQ(checked.exitCode, 1) << checked.output;
  EXPECT_NE(checked.output.find("仮名遣い"), std::string::npos) << checked.output;
  auto tiny = shellIn(home_, "/usr/bin/prlimit --fsize=64 -- $CHECK '" + other + "' 2>&1");
  EXPECT_EQ(tiny.exitCode, 1) << tiny.output;
  EXPECT_NE(tiny.output.find("仮名遣い"), std::string::npos) << tiny.output;
  EXPECT_NE(tiny.output.find("(File too large); the file size limit of this process (ulimit -f) is too small for "
                             "them: raise it and check again to ignore one"),
            std::string::npos)
      << tiny.output;
  // An ignore stored under the limit: refused as on a full disk, the dictionary as it was.
  const std::string second = firstIgnoreKey(other);
  auto added = shellIn(home_, limit + std::string(FERROLINT_IGNORES) + " add " + second + " 2>&1");
  EXPECT_EQ(added.exitCode, 1) << added.output;
  EXPECT_NE(added.output.find("ferrolint-ignores: the host answered 304: "), std::string::npos) << added.output;
  EXPECT_NE(added.output.find("ディスクが一杯"), std::string::npos) << added.output;
  EXPECT_NE(added.output.find("ulimit -f"), std::string::npos) << added.output;
  std::ifstream again(dictionary, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
  EXPECT_EQ(run(FERROLINT_IGNORES, {"add", second}).exitCode, 0);
}

TEST_F(CheckProgram, AFileInTheDictionaryFoldersPlaceIsNamed) {
  const fs::path folder = root_ / "data" / "Velmora" / "Common";
  fs::create_directories(folder.parent_path());
  std::ofstream(folder) << "not a folder\n";
  const std::string key = firstIgnoreKey(write("one.txt", kMistakes.substr(0, kMistakes.find('\n') + 1)));
  for (const std::string& command : {std::string(" list"), " add " + key}) {
    auto result = shellIn(home_, std::string(FERROLINT_IGNORES) + command + " 2>&1");
    EXPECT_EQ(result.exitCode, 1) << command << "\n" << result.output;
    EXPECT_NE(result.output.find(folder.string() + " is a file, not a folder"), std::string::npos)
        << command << "\n" << result.output;
  }
}

// The installed dictionaries (FERROLINT_DATA_DIR) and the user's own (the data home, an ignore stored there)
// under folders whose names hold characters Shift_JIS has not: é, Hangul, an emoji, a trailing U+00A0.
TEST_F(CheckProgram, DictionariesOpenUnderFoldersOfAnyName) {
  const fs::path folder = root_ / "d\u00E9j\u00E0 \uD55C\U0001F600\u00A0";
  const fs::path data = folder / "ferrolint";
  fs::create_directories(data);
  fs::copy(fs::path(FERROLINT_ORVIKA).parent_path().parent_path() / "share" / "ferrolint", data,
           fs::copy_options::recursive);
  const std::string path = write("mistakes.txt", kMistakes);
  const auto expected = placed(path);
  ASSERT_EQ(expected.size(), 5u);
  const std::string env = "FERROLINT_DATA_DIR='" + data.string() + "' XDG_DATA_HOME='" + (folder / "home").string() + "' ";
  auto checked = [&] {
    auto result = shellIn(home_, env + "\"$CHECK\" --json '" + path + "'");
    return json::parse(result.output, nullptr, false).value("findings", json::array());
  };
  const json findings = checked();
  ASSERT_EQ(findings.size(), expected.size()) << findings.dump();
  const std::string key = std::to_string(findings[0]["ignoreKey"].get<std::uint32_t>());
  auto added = shellIn(home_, env + "'" + FERROLINT_IGNORES + "' add " + key + " 2>&1");
  ASSERT_EQ(added.exitCode, 0) << added.output;
  EXPECT_TRUE(fs::is_regular_file(folder / "home" / "Velmora" / "Common" / "ZMTPRF2U.DIC"));
  EXPECT_EQ(checked().size(), expected.size() - 1);
}

// A dictionary a chosen check needs that is not installed (the homophone check's co-occurrence dictionary) fails
// the check as a dictionary that cannot be opened, naming it and where it was looked for; before, the engine called
// it an internal error, and with a user dictionary present the message added that the user dictionary had changed
// while the check used it (it had not). A data folder without the system dictionary named nothing.
TEST_F(CheckProgram, ADictionaryMissingFromTheDataFolderIsNamed) {
  const fs::path installed = fs::path(FERROLINT_ORVIKA).parent_path().parent_path() / "share" / "ferrolint";
  const fs::path partial = root_ / "partial-data", empty = root_ / "empty-data";
  fs::create_directories(partial);
  fs::create_directories(empty);
  for (const auto& entry : fs::directory_iterator(installed)) {
    if (entry.path().filename() != "ZMPRF4AIT.DIC") fs::create_symlink(entry.path(), partial / entry.path().filename());
  }
  const std::string path = write("one.txt", "彼の意思は堅い。\n");
  const std::string cooccurrence =
      "the check needs the dictionary 共起用例システム辞書, which cannot be opened: "
      "実行に必要なファイルが設定されていません "
      "(ZMPRF4AIT.DIC is not in the data folder " +
      partial.string() + " (FERROLINT_DATA_DIR))";
  const struct {
    const char* name;
    fs::path data;
    bool userDictionary;  // an ordinary user dictionary with a stored ignore beside
    std::string said;
  } cases[] = {
      {"no co-occurrence dictionary", partial, false, cooccurrence},
      {"no co-occurrence dictionary, a user dictionary beside", partial, true, cooccurrence},
      {"an empty data folder", empty, false,
       "the dictionary 校正用システム辞書 cannot be opened: ZMPRF4ST.DIC is not in the data folder " + empty.string() +
           " (FERROLINT_DATA_DIR)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.userDictionary) {
      ASSERT_EQ(run(FERROLINT_IGNORES, {"add", firstIgnoreKey(write("two.txt", kMistakes))}).exitCode, 0);
    }
    auto result =
        shellIn(home_, "FERROLINT_DATA_DIR='" + c.data.string() + "' \"$CHECK\" --preset 1 '" + path + "' 2>&1");
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_EQ(result.output, "ferrolint: " + path +
                                 ": the check failed with code 332: a dictionary could not be "
                                 "opened; the checking service says: " +
                                 c.said + "\n");
  }
}

// A damaged analyser dictionary (IPADIC) is no engine missing from the registration: the check fails with the
// code of a dictionary that cannot be opened, and the message names the folder and, as FERROLINT_IPADIC_DIR named
// it, the variable to correct (the package of the default folder is no help for another one).
TEST_F(CheckProgram, ADamagedAnalyserDictionaryIsNamed) {
  const std::string path = write("one.txt", kMistakes);
  const struct {
    const char* file;
    std::uintmax_t size;  // the damaged file cut to this size
  } cases[] = {{"sys.dic", 4096}, {"matrix.bin", 1000}, {"dicrc", 0}};
  for (const auto& c : cases) {
    // The folder's files as links to the real ones, but for a damaged copy of one.
    const fs::path folder = root_ / (std::string("ipadic-") + c.file);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(FERROLINT_IPADIC_FOLDER)) {
      if (entry.path().filename() == c.file) {
        fs::copy_file(entry.path(), folder / c.file);
        fs::resize_file(folder / c.file, c.size);
      } else {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
      }
    }
    auto result = shellIn(home_, "FERROLINT_IPADIC_DIR='" + folder.string() + "' \"$CHECK\" '" + path + "' 2>&1");
    EXPECT_EQ(result.exitCode, 2) << c.file << "\n" << result.output;
    for (const std::string& expected :
         {std::string("code 332: a dictionary could not be opened; "),
          "the analyser's dictionary (IPADIC) in " + folder.string() + " cannot be loaded (the folder is named by "
          "FERROLINT_IPADIC_DIR: point it at a folder holding a compiled IPADIC, or unset it to use " +
              std::string(FERROLINT_IPADIC_FOLDER) + " (the package mecab-ipadic-utf8)): "}) {
      EXPECT_NE(result.output.find(expected), std::string::npos) << c.file << "\n" << result.output;
    }
    EXPECT_EQ(result.output.find("reinstall"), std::string::npos) << c.file << "\n" << result.output;
  }
}

// No engine in the settings store: the message names the stores the host read, says that ./ferrolint check
// registers the engine by itself, and tells a relative FERROLINT_REGISTRY_DIR (which no program uses) apart.
TEST_F(CheckProgram, AnEngineNotRegisteredNamesTheStoresLookedIn) {
  const std::string path = write("one.txt", "今日は良い天気です。\n");
  fs::create_directories(root_ / "empty");
  const std::string advice = ") or cannot be created from there; ./ferrolint check registers the engine it builds by "
                             "itself, or register one with ferrolint-register [--user] PATH/liborvika.so";
  const std::string config = (root_ / "config" / "ferrolint" / "registry" / "user.json").string();
  const struct {
    const char* registry;
    std::string stores;
    std::string relative;  // the hint for a relative folder
  } cases[] = {
      {"FERROLINT_REGISTRY_DIR=$ROOT/empty", (root_ / "empty" / "user.json").string() + " and " +
                                                 (root_ / "empty" / "machine.json").string(),
       ""},
      {"FERROLINT_REGISTRY_DIR=empty", config + " and /etc/ferrolint/registry/machine.json",
       "; FERROLINT_REGISTRY_DIR=empty is not an absolute path, so no program uses it: name the folder from / (as "
       "$PWD/empty)"},
  };
  for (const auto& c : cases) {
    auto checked = shellIn(home_, "cd \"$ROOT\" && " + std::string(c.registry) + " \"$CHECK\" '" + path + "' 2>&1",
                           {"ROOT=" + root_.string()});
    EXPECT_EQ(checked.exitCode, 2) << c.registry << "\n" << checked.output;
    EXPECT_EQ(checked.output, "ferrolint: " + path + ": the check failed with code 331: the proofreading engine is "
                              "not registered in the settings stores the host reads (" + c.stores + advice +
                              c.relative + "\n")
        << c.registry;
    auto listed = shellIn(home_, "cd \"$ROOT\" && " + std::string(c.registry) + " '" + FERROLINT_IGNORES +
                                     "' list 2>&1",
                          {"ROOT=" + root_.string()});
    EXPECT_EQ(listed.exitCode, 1) << c.registry << "\n" << listed.output;
    EXPECT_EQ(listed.output.rfind("ferrolint-ignores: the proofreading engine is not registered in the settings "
                                  "stores the host reads (" + c.stores + advice + c.relative + " (",
                                  0),
              0u)
        << c.registry << "\n" << listed.output;
  }
}

// A settings folder that is no folder (FERROLINT_REGISTRY_DIR a file, a link to one, a FIFO, /dev/null, a path
// under a file) holds no registration: the check's 331 says which folder and what it is (the host's reason was
// empty).
TEST_F(CheckProgram, ASettingsFolderThatIsNoFolderIsNamed) {
  const std::string path = write("one.txt", "今日は良い天気です。\n");
  const fs::path file = root_ / "settings-file", link = root_ / "settings-link", fifo = root_ / "settings-fifo";
  std::ofstream(file) << "{}\n";
  fs::create_symlink(file, link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path folder;
    std::string said;
  } cases[] = {
      {file, "it is a file, not a folder"},
      {link, "it is a link to " + file.string() + ", which is a file, not a folder"},
      {fifo, "it is a FIFO, not a folder"},
      {"/dev/null", "it is a device, not a folder"},
      {file / "registry", file.string() + " is a file, not a folder"},
  };
  for (const auto& c : cases) {
    auto checked = shellIn(home_, "FERROLINT_REGISTRY_DIR='" + c.folder.string() + "' \"$CHECK\" '" + path + "' 2>&1");
    EXPECT_EQ(checked.exitCode, 2) << c.folder << "\n" << checked.output;
    EXPECT_NE(checked.output.find("code 331: "), std::string::npos) << c.folder << "\n" << checked.output;
    EXPECT_NE(checked.output.find("; the checking service says: the engine's registration cannot be read: the settings "
                                  "folder " +
                                  c.folder.string() + " cannot be used: " + c.said + "\n"),
              std::string::npos)
        << c.folder << "\n"
        << checked.output;
  }
}

// A registered engine library that cannot be loaded: a FIFO in its place (the loader waited for a writer for
// ever), a copy cut short (its mapping ended the programs with SIGBUS), nothing, and files that are no engine.
// The check (through the host's 331), the ignores command and the registration tool each name the file and the
// cause.
TEST_F(CheckProgram, AnEngineLibraryThatCannotBeLoadedIsNamedByEveryProgram) {
  const std::string text = write("one.txt", "今日は良い天気です。\n");
  const fs::path folder = root_ / "engine", engine = folder / "liborvika.so", other = folder / "other.so";
  // A copy of the engine among links to the libraries beside it, which it loads from its own folder.
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(fs::path(FERROLINT_ORVIKA).parent_path())) {
    fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
  fs::remove(engine);
  fs::copy_file(FERROLINT_ORVIKA, engine);
  const std::vector<std::string> tools = {std::string("REGISTER=") + FERROLINT_REGISTER,
                                          std::string("IGNORES=") + FERROLINT_IGNORES, "ENGINE=" + engine.string()};
  const auto registered = shellIn(home_, "\"$REGISTER\" --user \"$ENGINE\" 2>&1", tools);
  ASSERT_EQ(registered.exitCode, 0) << registered.output;
  // A library every program has loaded already, which has none of an engine's entry points.
  Dl_info libc{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::gnu_get_libc_version), &libc), 0);
  const std::string cut = "it is cut short: its 200000 bytes end before its loadable segments do (at ";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string said;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(engine.c_str(), 0600), 0); }, "it is a FIFO, not a library file"},
      {"cut short",
       [&] {
         fs::copy_file(FERROLINT_ORVIKA, engine);
         fs::resize_file(engine, 200000);
       },
       cut},
      {"missing", [] {}, "it does not exist"},
      {"a folder", [&] { fs::create_directory(engine); }, "it is a folder, not a library file"},
      {"/dev/zero", [&] { fs::create_symlink("/dev/zero", engine); }, "it is a device, not a library file"},
      {"empty", [&] { std::ofstream(engine).flush(); }, "it is empty, not a library"},
      {"a text", [&] { std::ofstream(engine) << "INPUT(liborvika.so.1)\n"; },
       "it is no library (it does not begin with an ELF header)"},
      {"a loop of links",
       [&] {
         fs::create_symlink(other, engine);
         fs::create_symlink(engine, other);
       },
       "it is a loop of symbolic links"},
      {"another library", [&] { fs::create_symlink(libc.dli_fname, engine); }, "it is no component server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(engine);
    fs::remove(other);
    c.make();
    const std::string named = engine.string() + ": " + c.said;
    const auto checked = shellIn(home_, "\"$CHECK\" '" + text + "' 2>&1", tools);
    EXPECT_EQ(checked.exitCode, 2) << checked.output;
    EXPECT_NE(checked.output.find("code 331: "), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("; the checking service says: the proofreading engine cannot be loaded: " + named),
              std::string::npos)
        << checked.output;
    const auto listed = shellIn(home_, "\"$IGNORES\" list 2>&1", tools);
    EXPECT_EQ(listed.exitCode, 1) << listed.output;
    EXPECT_NE(listed.output.find(named), std::string::npos) << listed.output;
    const auto again = shellIn(home_, "\"$REGISTER\" --user \"$ENGINE\" 2>&1", tools);
    EXPECT_EQ(again.exitCode, 1) << again.output;
    EXPECT_NE(again.output.find(named), std::string::npos) << again.output;
  }
}

// TMPDIR a file, missing, relative or empty: the check said "no temporary folder", naming nothing, where the host
// in the same environment checks. It takes the temporary folder as the host does now (/tmp for each of these).
TEST_F(CheckProgram, ATemporaryFolderVariableThatNamesNoFolderFallsBackAsTheHostsDoes) {
  const std::string text = write("one.txt", kMistakes);
  std::ofstream(root_ / "a-file") << "x\n";
  for (const std::string& value : {(root_ / "a-file").string(), (root_ / "missing").string(), std::string("tmp"),
                                   std::string()}) {
    SCOPED_TRACE("TMPDIR=" + value);
    const auto checked = shellIn(home_, "cd \"$ROOT\" && TMPDIR='" + value + "' \"$CHECK\" '" + text + "' 2>&1",
                                 {"ROOT=" + root_.string()});
    EXPECT_EQ(checked.exitCode, 1) << checked.output;
    EXPECT_NE(checked.output.find("5 findings"), std::string::npos) << checked.output;
    EXPECT_EQ(checked.output.find("temporary folder"), std::string::npos) << checked.output;
  }
}

// A data folder whose dictionaries' paths cannot be used: under a home of 4,000 bytes appendIgnoreData answered
// 304 with an empty reason (its reason, naming the path, was over the host's limit and was left out) and
// `ferrolint-ignores add` said only "the host answered an error"; under one whose name holds bytes that are no
// UTF-8 the reason named a folder with U+FFFD, which is not the user's. Each names the path and the cause now.
TEST_F(CheckProgram, AHomeWhoseNameTheDictionariesCannotUseIsNamedByIgnoresAdd) {
  const std::string text = write("one.txt", "私は見れる。\n");
  // A folder under the test's root whose name is `bytes` long.
  const auto longFolder = [&](const std::string& name, std::size_t bytes) {
    fs::path folder = root_ / name;
    while (folder.string().size() + 201 < bytes) folder /= std::string(200, 'a');
    folder /= std::string(bytes - folder.string().size() - 1, 'b');
    fs::create_directories(folder);
    EXPECT_EQ(folder.string().size(), bytes);
    return folder;
  };
  const fs::path foreign = root_ / "home-\xFF\xFE-x";
  fs::create_directories(foreign);
  const struct {
    fs::path home;
    std::string said;
  } rows[] = {
      {longFolder("home-3990", 3990), "/.local/share/Velmora/Common/ZMTPRF2U.DIC: 辞書パスが長すぎます。"},
      {longFolder("home-4000", 4000), "/.local/share/Velmora/Common/ZMTPRF2U.DIC: 辞書パスが長すぎます。"},
      {foreign,
       "the folder " + root_.string() + "/home-\\xFF\\xFE-x/.local/share/Velmora/Common cannot hold the user "
       "dictionaries: its name holds bytes that are no UTF-8 (shown as \\xNN), which the dictionaries' paths cannot "
       "carry; set XDG_DATA_HOME to a folder whose name is UTF-8"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.home.string().size());
    const std::vector<std::string> extra = {"HOMEDIR=" + row.home.string(), std::string("IGNORES=") + FERROLINT_IGNORES};
    const auto checked =
        shellIn(home_, "HOME=\"$HOMEDIR\" && unset XDG_DATA_HOME && \"$CHECK\" --preset 1 --json '" + text + "'", extra);
    const json answer = json::parse(checked.output, nullptr, false);
    ASSERT_TRUE(answer.is_object() && !answer.value("findings", json::array()).empty()) << checked.output;
    const std::string key = std::to_string(answer["findings"][0]["ignoreKey"].get<std::uint32_t>());
    const auto added = shellIn(home_, "HOME=\"$HOMEDIR\" && unset XDG_DATA_HOME && \"$IGNORES\" add " + key + " 2>&1", extra);
    EXPECT_EQ(added.exitCode, 1) << added.output;
    EXPECT_EQ(added.output.rfind("ferrolint-ignores: the host answered 304: the ignore cannot be stored", 0), 0u)
        << added.output;
    EXPECT_NE(added.output.find(row.said), std::string::npos) << added.output;
  }
  // Nothing was made under a name with U+FFFD in the foreign byte's place.
  for (const auto& entry : fs::directory_iterator(root_)) {
    EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos) << entry.path();
  }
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
