#include "host/client_agent.h"

#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

extern char** environ;

namespace ferro::host {

bool agentIsRunning() {
  std::filesystem::path folder = platform::privateTempDirectory();
  if (folder.empty()) return false;
  // Never waits on a FIFO planted under the lock's name: only a regular file of the user counts.
  int fd = -1;
  if (!platform::openRegularFile(folder / kAgentRunningLock, O_RDONLY, fd)) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::filesystem::path agentProgramPath() {
  std::filesystem::path self = platform::executablePath();
  if (self.empty()) return {};
  return self.parent_path() / kAgentProgram;
}

namespace {

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::filesystem::path createAgentRequestFile() {
  std::filesystem::path base = platform::privateTempDirectory();
  if (base.empty()) return {};
  std::filesystem::path folder = base / kAgentRequestFolder;
  if (!platform::isDirectory(folder)) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  }
  return platform::createUniqueTempFile(kAgentRequestPrefix, {}, folder);
}

// Waits, until the deadline at most, while an agent holds its lock: the identifier it stores is the one to
// answer, whichever host started it.
void waitForRunningAgent(std::chrono::steady_clock::time_point deadline) {
  while (agentIsRunning() && std::chrono::steady_clock::now() < deadline) {
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, 20);
  }
}

}  // namespace

int RunClientIDAgent() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAgentWaitMs);
  // Without an installed agent nobody would read a request: none is written.
  std::filesystem::path agent = agentProgramPath();
  if (agent.empty() || ::access(agent.c_str(), X_OK) != 0) return 0;
  std::filesystem::path requestPath = createAgentRequestFile();
  if (requestPath.empty()) return 0;
  int fd = -1;
  if (!platform::openRegularFile(requestPath, O_WRONLY, fd)) return 0;
  auto request = agentRequest();
  bool written = writeAll(fd, request.data(), request.size());
  ::close(fd);
  if (!written) {
    ::unlink(requestPath.c_str());
    return 0;
  }
  if (agentIsRunning()) {
    // The running agent stores the identifier; nobody will read this request.
    ::unlink(requestPath.c_str());
    waitForRunningAgent(deadline);
    return 0;
  }
  int started = LaunchAgentAndWait(requestPath);
  // The agent started here may have found another one running (and ended at once): wait for that one.
  waitForRunningAgent(deadline);
  return started;
}

int LaunchAgentAndWait(const std::filesystem::path& requestPath) {
  std::filesystem::path agent = agentProgramPath();
  if (agent.empty() || !agent.is_absolute()) return 0;

  int signal[2];
  if (::pipe2(signal, O_CLOEXEC) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end becomes descriptor 3 of the agent (dup2 clears close-on-exec); nothing else is inherited
  // beyond the standard streams, whose output goes nowhere the browser reads.
  posix_spawn_file_actions_adddup2(&actions, signal[1], kAgentSignalFd);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = agent.string(), request = requestPath.string();
  std::vector<char*> argv{program.data(), request.data(), nullptr};
  pid_t pid = 0;
  int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(signal[1]);
  if (spawned != 0) {
    ::close(signal[0]);
    return 0;
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAgentWaitMs);
  bool ended = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{signal[0], POLLIN, 0};
    int ready = ::poll(&wait, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0) break;  // signalled, closed, or the wait failed
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
  }
  if (!ended) ::waitpid(pid, nullptr, WNOHANG);  // an agent that goes on is left to run
  ::close(signal[0]);
  return 1;
}

}  // namespace ferro::host
