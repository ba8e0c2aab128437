// The host's user settings under the current user's key "Software\Velmora\Ferrolint".
#pragma once

namespace ferro::host {

inline constexpr const char16_t* kSettingsKey = u"Software\\Velmora\\Ferrolint";

class CCheckerReg {
 public:
  virtual ~CCheckerReg() = default;

  // The "log" setting: on only when the value exists as a 32-bit number and is nonzero. A missing key or value,
  // or a value of another type, is off. A settings store that cannot be read is also off, and says so on
  // standard error.
  bool GetLogFlag();
};

}  // namespace ferro::host
