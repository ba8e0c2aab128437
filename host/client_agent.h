// The client-identifier agent "dravik": when no identifier is stored, getVersion starts it once to obtain one.
//
// The protocol: the host writes a 128-byte request file "ZMCG??????" (mode 0600) into the folder
// "dravik_{13CB4FB2-B943-4F76-94E8-07D74877C426}" of the private temporary folder and starts the agent program "dravik"
// from its own install folder by absolute path, without a shell, with the request file's path as its one
// argument and the write end of a pipe as descriptor 3. The agent stores the identifier as "ClientID4" under
// the host's settings key and signals by writing one byte to descriptor 3 (or by closing it). The host waits in
// steps of 100 ms, at most kAgentWaitMs, and goes on when the agent has signalled, ended, or the bound passed.
// A running agent holds an exclusive lock on the file "dravik_{6CF202C3-02DF-431B-8578-FBF6DAD84923}" in the
// private temporary folder (platform::privateTempDirectory); while it is held the host starts no second agent,
// removes its own request and waits, within the same bound, until the lock is free, so that it answers the
// identifier the running agent stores. A FIFO or anything but a regular file of the user under the lock's name
// counts as no agent.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ferro::host {

inline constexpr const char* kAgentRequestFolder = "dravik_{13CB4FB2-B943-4F76-94E8-07D74877C426}";
inline constexpr const char* kAgentRequestPrefix = "ZMCG";
inline constexpr const char* kAgentRunningLock = "dravik_{6CF202C3-02DF-431B-8578-FBF6DAD84923}";
inline constexpr const char* kAgentProgram = "dravik";
inline constexpr int kAgentSignalFd = 3;
inline constexpr int kAgentWaitMs = 5000;
inline constexpr std::size_t kAgentRequestSize = 128;
// The longest client identifier answered, with its terminating unit.
inline constexpr std::size_t kClientIdCapacity = 128;

// Whether a stored client identifier is one to answer: a text of 1 to `capacity` - 1 units. Any other value under
// its name is replaced by the agent.
inline bool usableClientId(const std::u16string& id, std::size_t capacity = kClientIdCapacity) {
  return !id.empty() && id.size() + 1 <= capacity;
}

// The request: the product name "Ferrolint" in UTF-16LE in a 16-character field, the number 1 at offset 32,
// the window handle 0 at offset 44, zeros elsewhere.
inline std::array<unsigned char, kAgentRequestSize> agentRequest() {
  std::array<unsigned char, kAgentRequestSize> request{};
  const char16_t product[] = u"Ferrolint";
  for (std::size_t i = 0; product[i] != 0 && i < 16; ++i) {
    request[2 * i] = static_cast<unsigned char>(product[i] & 0xFF);
    request[2 * i + 1] = static_cast<unsigned char>(product[i] >> 8);
  }
  request[32] = 1;  // the number 1, little-endian; the window handle at 44 stays 0
  return request;
}

// Whether an agent is running (its lock is held).
bool agentIsRunning();

// The agent program: "dravik" in the host program's own folder; empty when unknown.
std::filesystem::path agentProgramPath();

// Why no agent can store an identifier for this host, for messages: the private temporary folder cannot be used,
// something else stands at the agent's lock or request folder ("F is a FIFO, not the agent's lock file: remove
// it, and run again"), or the agent program is not installed beside the host; empty when an agent can run.
std::string agentProblem();

// Writes a request file and starts the agent unless one is running, then waits until the deadline at most for it;
// returns whether an agent was started. Nothing is written when agentProblem() names a problem. `problem`, when
// given, is told why no identifier came when that can be said: the agent's problem, the settings store busy, an
// agent still at work at the deadline, an agent that ended without storing one.
int RunClientIDAgent(std::chrono::steady_clock::time_point deadline, std::string* problem = nullptr);
int RunClientIDAgent();

// How a started agent's run went: whether it ended before the deadline (with its wait status), its process id,
// and what it wrote on its standard error (at most 4 KiB, the last line end dropped; also passed on to the host's
// standard error).
struct AgentRun {
  bool ended = false;
  int status = 0;
  int pid = 0;
  std::string message;
};

// Starts the agent with the request and waits for its end (its signal, then its standard error closed and the
// process gone) or the bound (kAgentWaitMs, or the deadline); whether it started. `run`, when given, is told how
// its run went.
int LaunchAgentAndWait(const std::filesystem::path& requestPath);
int LaunchAgentAndWait(const std::filesystem::path& requestPath, std::chrono::steady_clock::time_point deadline,
                       AgentRun* run = nullptr);

}  // namespace ferro::host
