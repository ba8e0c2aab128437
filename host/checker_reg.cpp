#include "host/checker_reg.h"

#include "host/client_agent.h"
#include "platform/codec.h"
#include "platform/registry.h"

#include <cstdint>
#include <cstdio>

namespace ferro::host {

using namespace ferro::platform;

namespace {

// Why the user's settings file cannot be read, naming it (a damaged file, a FIFO or a folder in its place).
std::string whyUnreadable(RegistryStatus status) {
  const std::string why = registryReadProblem(RegistryScope::currentUser);
  return why.empty() ? registryStatusText(status) : why;
}

}  // namespace

bool CCheckerReg::GetLogFlag() {
  std::uint32_t value = 0;
  RegistryStatus status = registryReadNumber(RegistryScope::currentUser, kSettingsKey, u"log", value);
  switch (status) {
    case RegistryStatus::ok:
      return value != 0;
    case RegistryStatus::notFound:
    case RegistryStatus::wrongType:
      return false;
    default:
      std::fprintf(stderr, "vantrel: the user settings cannot be read (%s); the log setting counts as off\n",
                   whyUnreadable(status).c_str());
      return false;
  }
}

bool CCheckerReg::GetClientID(std::u16string& out, std::size_t capacity, std::u16string* problem) {
  if (registryKeyExists(RegistryScope::currentUser, kSettingsKey) == RegistryStatus::notFound &&
      registryCreateKey(RegistryScope::currentUser, kSettingsKey) == RegistryStatus::busy) {
    // Another process keeps the store's lock (a registration stopped with Ctrl-Z, a script's flock): no agent
    // could store an identifier either.
    const std::string why = registryBusyText(RegistryScope::currentUser, kAgentWaitMs);
    std::fprintf(stderr, "vantrel: no client identifier: %s\n", why.c_str());
    if (problem != nullptr) *problem = u"no client identifier: " + fromUtf8(why);
    return true;
  }
  RegistryData value;
  RegistryStatus status = registryRead(RegistryScope::currentUser, kSettingsKey, kClientIdValue, value);
  if (status == RegistryStatus::notFound) return false;
  if (status != RegistryStatus::ok) {
    // A damaged or unreadable settings file is left as it is (the store never overwrites it): no agent is
    // started, since it could not store an identifier either; the answer carries an empty one.
    const std::string why = whyUnreadable(status);
    std::fprintf(stderr, "vantrel: the user settings cannot be read (%s); no client identifier\n", why.c_str());
    if (problem != nullptr) *problem = u"the user settings cannot be read (" + fromUtf8(why) + u"); no client identifier";
    return true;
  }
  // A value of another type exists but is no identifier: it is not copied.
  if (const auto* text = std::get_if<std::u16string>(&value); text != nullptr && text->size() + 1 <= capacity) {
    out = *text;
  }
  return true;
}

}  // namespace ferro::host
