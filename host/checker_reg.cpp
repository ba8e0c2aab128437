#include "host/checker_reg.h"

#include "platform/registry.h"

#include <cstdint>
#include <cstdio>

namespace ferro::host {

using namespace ferro::platform;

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
                   registryStatusText(status));
      return false;
  }
}

bool CCheckerReg::GetClientID(std::u16string& out, std::size_t capacity) {
  if (registryKeyExists(RegistryScope::currentUser, kSettingsKey) == RegistryStatus::notFound) {
    registryCreateKey(RegistryScope::currentUser, kSettingsKey);
  }
  RegistryData value;
  RegistryStatus status = registryRead(RegistryScope::currentUser, kSettingsKey, kClientIdValue, value);
  if (status == RegistryStatus::notFound) return false;
  if (status != RegistryStatus::ok) {
    // A damaged or unreadable settings file is left as it is (the store never overwrites it): no agent is
    // started, since it could not store an identifier either; the answer carries an empty one.
    std::fprintf(stderr, "vantrel: the user settings cannot be read (%s); no client identifier\n",
                 registryStatusText(status));
    return true;
  }
  // A value of another type exists but is no identifier: it is not copied.
  if (const auto* text = std::get_if<std::u16string>(&value); text != nullptr && text->size() + 1 <= capacity) {
    out = *text;
  }
  return true;
}

}  // namespace ferro::host
