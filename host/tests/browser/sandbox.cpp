/*
 * Gives a test a private folder tree and starts programs in it under an environment built from
 * scratch. Both run overloads end in one fork and exec routine: the child leads its own process
 * group and writes to output.txt, while the parent polls for exit, deadline or the caller's
 * condition, then kills the group and reads the file back. Free functions list a group's live
 * processes from /proc and compute an extension id from its folder.
 */
#include "sandbox.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace ferro::testing {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The process id keeps test processes running at the same time apart. Leftovers under the same
// path are wiped first, so two live sandboxes of one name in one process would share, and clear,
// one folder.
Sandbox::Sandbox(const std::string& name) {
  root_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(root_);
  fs::create_directories(home());
  fs::create_directories(root_ / "tmp");
}

Sandbox::~Sandbox() {
  if (std::getenv("FERROLINT_KEEP_SANDBOX") == nullptr) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
}

std::vector<std::string> Sandbox::environment() const {
  std::vector<std::string> env = {"HOME=" + home().string(), "TMPDIR=" + (root_ / "tmp").string(),
                                  "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                                  "FERROLINT_BUILD_DIR=" FERROLINT_BINARY_DIR};
  // The shared compiler cache and the sanitizers' settings, should `./ferrolint` build or a program report.
  for (const char* name : {"CCACHE_DIR", "CCACHE_BASEDIR", "CCACHE_NOHASHDIR", "CCACHE_MAXSIZE", "ASAN_OPTIONS",
                           "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

RunResult Sandbox::run(const std::vector<std::string>& args, int timeoutSeconds, const std::string& until) const {
  const fs::path outputFile = root_ / "output.txt";
  // An empty text never matches, so the run then ends by exit or timeout. Otherwise the whole file
  // is read again at each poll, which also finds a text that arrived in several writes.
  return run(args, timeoutSeconds, [&](pid_t) {
    return !until.empty() && readAll(outputFile).find(until) != std::string::npos;
  });
}

RunResult Sandbox::run(const std::vector<std::string>& args, int timeoutSeconds,
                       const std::function<bool(pid_t group)>& until) const {
  RunResult result;
  const fs::path outputFile = root_ / "output.txt";
  std::vector<std::string> env = environment();
  std::vector<char*> argv, envp;
  // These pointers reach into args and env, so both must stay unchanged until the fork. Building
  // the arrays beforehand leaves the child with plain system calls up to execve.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ::setpgid(0, 0);
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    // Descriptors 1 and 2 share one open file and thus one offset, so neither stream overwrites
    // the other. Status 127 reports a failed setup or exec.
    if (out < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
    if (::chdir(root_.c_str()) != 0) ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  bool exited = false;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      break;
    }
    if (until && until(pid)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);  // the program's helpers too (a browser's renderers, a host still running)
  // The loop has reaped the child only when it saw the exit; after a timeout or a met condition it
  // is collected here, and exitCode stays -1.
  if (!exited) ::waitpid(pid, &status, 0);
  if (exited && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.output = readAll(outputFile);
  return result;
}

RunResult Sandbox::ferrolint(const std::vector<std::string>& args,
                             const std::function<bool(pid_t group)>& until) const {
  std::vector<std::string> command = {"/bin/bash", FERROLINT_SOURCE_ROOT "/ferrolint"};
  command.insert(command.end(), args.begin(), args.end());
  return run(command, 600, until);
}

std::set<std::string> processesOfGroup(pid_t group) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;  // not a process
    // Read with plain calls: a process that ends meanwhile makes the read fail, which only leaves it out.
    const int fd = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0) continue;
    const std::string stat(buffer, static_cast<std::size_t>(got));
    // pid (comm) state ppid pgrp ...: the name may hold spaces and parentheses, so fields count from the last ')'.
    const std::size_t close = stat.rfind(')');
    const std::size_t open = stat.find('(');
    if (close == std::string::npos || open == std::string::npos) continue;
    char state = 0;
    long parent = 0, processGroup = 0;
    // For "42 (a b) S 1 40 ..." the scan starts after the parenthesis and yields state S, parent 1
    // and group 40. Zombies are left out because they have ended and merely wait to be reaped.
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &processGroup) == 3 &&
        processGroup == group && state != 'Z') {
      names.insert(stat.substr(open + 1, close - open - 1));
    }
  }
  return names;
}

std::set<std::string> Sandbox::homeEntries() const {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(home()))
    entries.insert(fs::relative(entry.path(), home()).string());
  return entries;
}

// Spells the first 16 bytes of the path's SHA-256 as 32 letters from a to p, high half first: byte
// 0x3F becomes "dp". The path is hashed as written, so a trailing slash gives another id.
std::string unpackedExtensionId(const fs::path& folder) {
  const std::string path = folder.string();
  unsigned char digest[SHA256_DIGEST_LENGTH];
  ::SHA256(reinterpret_cast<const unsigned char*>(path.data()), path.size(), digest);
  std::string id;
  for (int i = 0; i < 16; ++i) {
    id.push_back(static_cast<char>('a' + (digest[i] >> 4)));
    id.push_back(static_cast<char>('a' + (digest[i] & 0x0F)));
  }
  return id;
}

}  // namespace ferro::testing
