// The host's user settings under the current user's key "Software\Velmora\Ferrolint".
#pragma once

#include <string>

namespace ferro::host {

inline constexpr const char16_t* kSettingsKey = u"Software\\Velmora\\Ferrolint";
inline constexpr const char16_t* kClientIdValue = u"ClientID4";

class CCheckerReg {
 public:
  virtual ~CCheckerReg() = default;

  // The "log" setting: on only when the value exists as a 32-bit number and is nonzero. A missing key or value,
  // or a value of another type, is off. A settings store that cannot be read is also off, and says so on
  // standard error.
  bool GetLogFlag();

  // The client identifier "ClientID4": true when the value exists. `out` receives it when it has at most
  // `capacity` - 1 units and is left as it was otherwise. The key is created when it does not exist. A store
  // that cannot be read (damaged, or not a regular file) counts as an identifier that is there but empty (no
  // agent is started: it could not store one either), says so on standard error and in `problem`, naming the
  // file. So does a key that cannot be created because another process keeps the store's lock past the wait
  // (registrySetLockDeadline bounds it): `problem` names the lock and its holder.
  bool GetClientID(std::u16string& out, std::size_t capacity, std::u16string* problem = nullptr);
};

}  // namespace ferro::host
