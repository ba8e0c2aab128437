#include "host/checker_reg.h"

#include "platform/registry.h"

#include <cstdint>
#include <cstdio>

namespace ferro::host {

bool CCheckerReg::GetLogFlag() {
  using namespace ferro::platform;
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

}  // namespace ferro::host
