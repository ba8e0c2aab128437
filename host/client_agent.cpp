#include "host/client_agent.h"

#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  // A folder of the user's under that very name: a link is never followed.
  if (!platform::ensureOwnDirectory(folder)) return {};
  return platform::createUniqueTempFile(kAgentRequestPrefix, {}, folder);
}

// What stands at a name of the agent's that is not what belongs there, for messages: "a FIFO", "a symbolic
// link", "a file", "a folder", "a file of another user"; empty when the name is free or holds the right kind.
std::string wrongKindAt(const std::filesystem::path& path, bool folder) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
    return S_ISREG(st.st_mode) ? "a file" : platform::fileKindText(st.st_mode);
  }
  if (st.st_uid != ::geteuid()) return std::string(folder ? "a folder" : "a file") + " of " + platform::userText(st.st_uid);
  return {};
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

std::string agentProblem() {
  const std::filesystem::path folder = platform::privateTempDirectory();
  if (folder.empty()) return platform::privateTempDirectoryProblem();
  const std::filesystem::path lock = folder / kAgentRunningLock, requests = folder / kAgentRequestFolder;
  if (const std::string kind = wrongKindAt(lock, false); !kind.empty()) {
    return lock.string() + " is " + kind + ", not the agent's lock file: remove it, and run again";
  }
  if (const std::string kind = wrongKindAt(requests, true); !kind.empty()) {
    return requests.string() + " is " + kind + ", not the agent's request folder: remove it, and run again";
  }
  const std::filesystem::path agent = agentProgramPath();
  if (agent.empty() || ::access(agent.c_str(), X_OK) != 0) {
    return "the agent " + (agent.empty() ? std::string(kAgentProgram) : agent.string()) +
           " is not installed beside the host (install the host again)";
  }
  return {};
}

int RunClientIDAgent() {
  return RunClientIDAgent(std::chrono::steady_clock::now() + std::chrono::milliseconds(kAgentWaitMs));
}

int RunClientIDAgent(std::chrono::steady_clock::time_point deadline, std::string* problem) {
  const auto say = [problem](std::string text) {
    if (problem != nullptr) *problem = std::move(text);
  };
  // Without an installed agent, or with its names taken, nobody would read a request: none is written.
  if (std::string why = agentProblem(); !why.empty()) {
    say(std::move(why));
    return 0;
  }
  std::filesystem::path requestPath = createAgentRequestFile();
  int fd = -1;
  if (requestPath.empty() || !platform::openRegularFile(requestPath, O_WRONLY, fd)) {
    say("the agent's request cannot be written in " +
        (platform::privateTempDirectory() / kAgentRequestFolder).string() + " (" + platform::errnoText(errno) + ")");
    if (!requestPath.empty()) ::unlink(requestPath.c_str());
    return 0;
  }
  auto request = agentRequest();
  bool written = writeAll(fd, request.data(), request.size());
  const int writeError = errno;
  ::close(fd);
  if (!written) {
    ::unlink(requestPath.c_str());
    say("the agent's request cannot be written to " + requestPath.string() + " (" + platform::errnoText(writeError) +
        ")");
    return 0;
  }
  int started = 0;
  AgentRun run;
  if (agentIsRunning()) {
    // The running agent stores the identifier; nobody will read this request.
    ::unlink(requestPath.c_str());
  } else {
    started = LaunchAgentAndWait(requestPath, deadline, &run);
  }
  // The agent started here may have found another one running (and ended at once): wait for that one.
  waitForRunningAgent(deadline);
  // Why no identifier may have come: the settings store's lock kept by another process, an agent still at work.
  const std::filesystem::path storeLock = platform::registryLockFile(platform::RegistryScope::currentUser);
  const auto waited = static_cast<std::uint32_t>(kAgentWaitMs);
  // The agent itself holding the store's lock is at work (writing a large store), not kept out by another.
  const std::filesystem::path lock = platform::privateTempDirectory() / kAgentRunningLock;
  const std::string storeHolder = storeLock.empty() ? std::string() : platform::lockHolderText(storeLock);
  const std::string launched = started != 0 ? "process " + std::to_string(run.pid) : std::string();
  const bool agentHoldsStore =
      !storeHolder.empty() && ((!launched.empty() && !run.ended && (storeHolder == launched ||
                                                                    storeHolder.starts_with(launched + " "))) ||
                               storeHolder == platform::lockHolderText(lock));
  if (!storeHolder.empty() && !agentHoldsStore) {
    say(platform::registryBusyText(platform::RegistryScope::currentUser, waited));
  } else if (agentIsRunning() || (started != 0 && !run.ended)) {
    std::string holder = platform::lockHolderText(lock);
    if (holder.empty() && started != 0) holder = "process " + std::to_string(run.pid) + ", " + agentProgramPath().string();
    say("the agent that stores it (" + (holder.empty() ? std::string("holding ") : holder + ", holding ") +
        lock.string() + ") has not ended within " + std::to_string(waited / 1000) +
        " seconds; ask again later (resume or end the agent, if it was stopped)");
  } else if (started == 0) {
    say("the agent " + agentProgramPath().string() + " could not be started");
  } else if (!run.message.empty()) {
    say("the agent ended without storing one: " + run.message);
  } else {
    say("the agent ended without storing one, saying nothing (" +
        (WIFSIGNALED(run.status) ? "ended by signal " + std::to_string(WTERMSIG(run.status))
                                 : "exit status " + std::to_string(WEXITSTATUS(run.status))) +
        ")");
  }
  return started;
}

int LaunchAgentAndWait(const std::filesystem::path& requestPath) {
  return LaunchAgentAndWait(requestPath,
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(kAgentWaitMs));
}

int LaunchAgentAndWait(const std::filesystem::path& requestPath, std::chrono::steady_clock::time_point deadline,
                       AgentRun* run) {
  AgentRun ignored;
  AgentRun& outcome = run != nullptr ? *run : ignored;
  outcome = AgentRun{};
  std::filesystem::path agent = agentProgramPath();
  if (agent.empty() || !agent.is_absolute()) return 0;

  int signal[2];
  if (::pipe2(signal, O_CLOEXEC) != 0) return 0;
  // The agent's standard error comes back through a pipe of its own: what it says goes into the answer's reason
  // and on to the host's standard error, where it went before.
  int said[2];
  if (::pipe2(said, O_CLOEXEC) != 0) {
    ::close(signal[0]);
    ::close(signal[1]);
    return 0;
  }
  // Only the host's end never blocks: the agent's writes wait for room as writes to a terminal would.
  ::fcntl(said[0], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end becomes descriptor 3 of the agent (dup2 clears close-on-exec); nothing else is inherited
  // beyond the standard streams, whose output goes nowhere the browser reads.
  posix_spawn_file_actions_adddup2(&actions, signal[1], kAgentSignalFd);
  posix_spawn_file_actions_adddup2(&actions, said[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = agent.string(), request = requestPath.string();
  std::vector<char*> argv{program.data(), request.data(), nullptr};
  pid_t pid = 0;
  int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(signal[1]);
  ::close(said[1]);
  if (spawned != 0) {
    ::close(signal[0]);
    ::close(said[0]);
    return 0;
  }
  outcome.pid = pid;

  // Until the agent has ended (its standard error closed and the process reaped) or the deadline: its signal
  // comes before its last words, which are read too.
  bool signalled = false, saidAll = false;
  constexpr std::size_t kMaxMessage = 4096;
  while (!outcome.ended && std::chrono::steady_clock::now() < deadline) {
    pollfd wait[2] = {{signalled ? -1 : signal[0], POLLIN, 0}, {saidAll ? -1 : said[0], POLLIN, 0}};
    int ready = ::poll(wait, 2, 100);
    if (ready < 0 && errno != EINTR) break;
    if (!signalled && (wait[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) signalled = true;
    if (!saidAll && (wait[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[1024];
      for (;;) {
        const ssize_t n = ::read(said[0], buffer, sizeof buffer);
        if (n > 0) {
          if (outcome.message.size() < kMaxMessage) {
            outcome.message.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n),
                                                                 kMaxMessage - outcome.message.size()));
          }
          [[maybe_unused]] ssize_t echoed = ::write(2, buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (n == 0) saidAll = true;
        break;
      }
    }
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      outcome.ended = true;
      outcome.status = status;
    }
  }
  if (outcome.ended && !saidAll) {
    char buffer[1024];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) {
      if (outcome.message.size() < kMaxMessage) {
        outcome.message.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n),
                                                             kMaxMessage - outcome.message.size()));
      }
      [[maybe_unused]] ssize_t echoed = ::write(2, buffer, static_cast<std::size_t>(n));
    }
  }
  // An agent that goes on is left to run; what it says later is lost with the pipe (it ignores SIGPIPE).
  ::close(signal[0]);
  ::close(said[0]);
  while (!outcome.message.empty() && (outcome.message.back() == '\n' || outcome.message.back() == '\r')) {
    outcome.message.pop_back();
  }
  return 1;
}

}  // namespace ferro::host
