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

  // The client identifier "ClientID4": true when a usable one is stored (usableClientId: a text of 1 to
  // `capacity` - 1 units), which `out` receives. False when none is, so that the agent stores one: `unusable`
  // is then told what is wrong with a value stored under the name (a number, an empty text, a text too long),
  // naming it and the store. A store that cannot be read (damaged, or not a regular file) counts as an identifier
  // that is there but empty (no agent is started: it could not store one either), says so on standard error and
  // in `problem`, naming the file. Nothing is written.
  bool GetClientID(std::u16string& out, std::size_t capacity, std::u16string* problem = nullptr,
                   std::u16string* unusable = nullptr);
};

}  // namespace ferro::host
