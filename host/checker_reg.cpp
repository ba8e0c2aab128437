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

bool CCheckerReg::GetClientID(std::u16string& out, std::size_t capacity, std::u16string* problem,
                              std::u16string* unusable) {
  // Nothing is written here: the agent stores the identifier (a store's write is a whole new file, which for a
  // large store is no step to take twice within getVersion's bound), and says when the store's lock is kept.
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
  // A value that is no identifier (a number, an empty text, one too long) is not answered: the agent stores a new
  // identifier in its place.
  const auto* text = std::get_if<std::u16string>(&value);
  if (text != nullptr && usableClientId(*text, capacity)) {
    out = *text;
    return true;
  }
  if (unusable != nullptr) {
    std::string what;
    if (text == nullptr) {
      what = "a number, " + std::to_string(std::get<std::uint32_t>(value)) + ", not a text";
    } else if (text->empty()) {
      what = "an empty text";
    } else {
      what = "a text of " + std::to_string(text->size()) + " characters, longer than the " +
             std::to_string(capacity - 1) + " an identifier may have";
    }
    *unusable = u"the stored client identifier (" + std::u16string(kClientIdValue) + u" in " +
                fromUtf8(registryFile(RegistryScope::currentUser).string()) + u") is " + fromUtf8(what);
  }
  return false;
}

}  // namespace ferro::host
