// A throwaway home for the installation tests: a folder with home/ and tmp/, the environment a user's session
// would give the programs started there (nothing of the build's own settings), and a runner that captures a
// program's standard output and error together.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ferro::testing {

struct RunResult {
  int exitCode = -1;  // -1: killed or did not exit normally
  bool timedOut = false;
  std::string output;  // standard output and error, interleaved
};

class Sandbox {
public:
  explicit Sandbox(const std::string& name);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path prefix() const { return home() / ".local" / "lib" / "ferrolint"; }
  std::vector<std::string> environment() const;

  // Runs `args` in the sandbox's environment; the whole process group is killed after `timeoutSeconds`.
  // With `until`, the run also ends (the group killed, exitCode -1) once the output contains that text.
  RunResult run(const std::vector<std::string>& args, int timeoutSeconds, const std::string& until = "") const;
  // With `until`, once it is true of the run's process group (its id, that of the program started).
  RunResult run(const std::vector<std::string>& args, int timeoutSeconds,
                const std::function<bool(pid_t group)>& until) const;

  // `./ferrolint ARGS...` of the source tree, on the build the tests belong to (ended as above with `until`).
  RunResult ferrolint(const std::vector<std::string>& args,
                      const std::function<bool(pid_t group)>& until = nullptr) const;

  // Every file and folder under the home, relative to it.
  std::set<std::string> homeEntries() const;

private:
  std::filesystem::path root_;
};

// The short names (as /proc/PID/comm gives them) of the processes of a process group.
std::set<std::string> processesOfGroup(pid_t group);

// The id Chromium gives an extension loaded unpacked from `folder` (an absolute path).
std::string unpackedExtensionId(const std::filesystem::path& folder);

}  // namespace ferro::testing
