/*
 * Makes sure the current user's settings hold a usable client identifier. The request file is
 * checked first, then a usable stored value is kept, and only otherwise is a fresh one generated
 * and written. When the write fails, the reason stays in a file-level string, which the caller
 * fetches after the result.
 */
#include "outside/dravik/agent.h"

#include "host/checker_reg.h"
#include "host/client_agent.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/registry.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>

namespace ferro::dravik {

namespace {
std::string gStoreProblem;  // why the last store failed
}  // namespace

bool isHostRequest(const std::string& bytes) {
  // The exact size is required first, which also keeps the indexing below within the bytes.
  if (bytes.size() != ferro::host::kAgentRequestSize) return false;
  auto expected = ferro::host::agentRequest();
  // The product name and the number must match; the rest is not read.
  for (std::size_t i = 0; i < 36; ++i) {
    // Without the cast, a byte above 127 would turn negative where char is signed and not match.
    if (static_cast<unsigned char>(bytes[i]) != expected[i]) return false;
  }
  return true;
}

std::string newClientId() {
  std::random_device device;
  // The bounds give nine or ten digits with no leading zero, as in "123456789.1700000000".
  std::uniform_int_distribution<std::uint32_t> pick(100000000u, 2147483647u);
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return std::to_string(pick(device)) + "." + std::to_string(seconds);
}

AgentResult runAgent(const std::filesystem::path& requestPath) {
  std::string bytes;
  if (!platform::readFile(requestPath, bytes, ferro::host::kAgentRequestSize) || !isHostRequest(bytes)) {
    return AgentResult::badRequest;
  }
  using namespace ferro::platform;
  std::u16string existing;
  // A value that is no identifier (a number, an empty text, one too long for the host) is replaced.
  if (registryReadString(RegistryScope::currentUser, ferro::host::kSettingsKey, ferro::host::kClientIdValue,
                         existing) == RegistryStatus::ok &&
      ferro::host::usableClientId(existing)) {
    return AgentResult::alreadyKnown;
  }
  RegistryStatus status = registryWrite(RegistryScope::currentUser, ferro::host::kSettingsKey,
                                        ferro::host::kClientIdValue, fromUtf8(newClientId()));
  if (status == RegistryStatus::busy) {
    gStoreProblem = registryBusyText(RegistryScope::currentUser, kRegistryLockWaitMs);
  } else if (status != RegistryStatus::ok) {
    // The reason is taken from the most specific source that has one: the write's own error, then
    // a problem found with the store, then the general text for the status.
    gStoreProblem = registryLastWriteError();
    if (gStoreProblem.empty()) gStoreProblem = registryWriteProblem(RegistryScope::currentUser);
    if (gStoreProblem.empty()) gStoreProblem = registryStatusText(status);
  }
  return status == RegistryStatus::ok ? AgentResult::stored : AgentResult::storeFailed;
}

std::string lastStoreProblem() { return gStoreProblem; }

}  // namespace ferro::dravik
