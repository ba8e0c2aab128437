// dravik REQUEST-FILE: stores a client identifier for the host and signals it.
//
// The host starts it with the path of a request file it wrote and the write end of a pipe as descriptor 3.
// The agent holds an exclusive lock on "dravik_{6CF202C3-...}" in the private temporary folder while it runs (the host
// starts no second agent meanwhile), stores the identifier as "ClientID4" under the host's settings key
// unless one exists, removes the request file (also when another agent is running, which serves it), and writes
// one byte to descriptor 3.
// Exit status: 0 stored or already known, 1 settings not written, 2 bad request or arguments, 3 another agent
// is running.
#include "host/client_agent.h"
#include "outside/dravik/agent.h"
#include "platform/fs.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

void signalHost() {
  if (::fcntl(ferro::host::kAgentSignalFd, F_GETFD) == -1) return;
  const char done = 1;
  [[maybe_unused]] ssize_t written = ::write(ferro::host::kAgentSignalFd, &done, 1);
  ::close(ferro::host::kAgentSignalFd);
}

// Removes a request of the host that this agent does not serve (another serves it, or none can).
void removeRequest(const char* path) {
  std::string bytes;
  const std::filesystem::path request(path);
  if (ferro::platform::readFile(request, bytes, ferro::host::kAgentRequestSize) && ferro::dravik::isHostRequest(bytes)) {
    ::unlink(request.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The host always passes an absolute path: a lone --help is a person asking.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf(
        "usage: dravik REQUEST-FILE\n"
        "The analytics agent that the host starts: stores a client identifier for it and signals it.\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: dravik REQUEST-FILE\n");
    signalHost();
    return 2;
  }
  // Under a file size limit a write that passes it fails (and is told) instead of ending the agent.
  std::signal(SIGXFSZ, SIG_IGN);
  // Its standard error is a pipe of the host's, which may have answered and ended: its words are then lost, not
  // its work.
  std::signal(SIGPIPE, SIG_IGN);
  std::filesystem::path folder = ferro::platform::privateTempDirectory();
  int lock = -1;
  // Its folder and lock must be what they are meant to be: anything else is named (the host names it too).
  const std::filesystem::path lockPath = folder / ferro::host::kAgentRunningLock;
  if (folder.empty() || !ferro::platform::openRegularFile(lockPath, O_RDWR | O_CREAT, lock)) {
    const std::string problem = folder.empty() ? ferro::platform::privateTempDirectoryProblem()
                                               : lockPath.string() + " is no regular file of the user, not the "
                                                                     "agent's lock file: remove it, and run again";
    std::fprintf(stderr, "dravik: no client identifier can be stored: %s\n", problem.c_str());
    removeRequest(argv[1]);  // no agent will serve it
    signalHost();
    return 1;
  }
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (lock >= 0) ::close(lock);
    // The running agent stores the identifier: this request is served by it, so it does not stay behind.
    removeRequest(argv[1]);
    signalHost();
    return 3;
  }
  std::filesystem::path request(argv[1]);
  ferro::dravik::AgentResult result = ferro::dravik::runAgent(request);
  if (result != ferro::dravik::AgentResult::badRequest) ::unlink(request.c_str());
  signalHost();
  ::close(lock);
  switch (result) {
    case ferro::dravik::AgentResult::stored:
    case ferro::dravik::AgentResult::alreadyKnown:
      return 0;
    case ferro::dravik::AgentResult::storeFailed: {
      // Why: the store's lock kept by another process, a write that failed (a full disk, a file size limit).
      const std::string why = ferro::dravik::lastStoreProblem();
      std::fprintf(stderr, "dravik: the client identifier could not be stored%s%s\n", why.empty() ? "" : ": ",
                   why.c_str());
      return 1;
    }
    default:
      std::fprintf(stderr, "dravik: %s is not a request of the host\n", argv[1]);
      return 2;
  }
}
