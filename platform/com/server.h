// Class objects, creation of objects by class identifier or ProgID, and registration of in-process servers
// in the settings store.
//
// Classes are registered under the key "Software\Classes" of a scope of the settings store
// (platform/registry.h): the machine scope when a server is installed, the current user's for a user's own
// registrations; lookups read the user's entries first, then the machine's. Layout:
//   <ProgID>                      default: description; subkey CLSID (default: "{clsid}")
//   <version-independent ProgID>  default: description; subkeys CLSID and CurVer (default: the ProgID)
//   CLSID\{clsid}                 default: description; subkeys ProgID, VersionIndependentProgID,
//                                 Programmable, InprocServer32 (default: absolute library path; value
//                                 ThreadingModel), TypeLib (default: "{libid}"); value AppID
//   TypeLib\{libid}\<major>.<minor>  default: help text; subkeys FLAGS ("0"), HELPDIR (library folder) and
//                                 <locale, hex>\linux64 (default: library path)
//   Interface\{iid}               default: name; subkey TypeLib (default: "{libid}", value Version)
// A server library exports (C linkage):
//   HRESULT DllGetClassObject(REFCLSID, REFIID, void**);  HRESULT DllCanUnloadNow();
//   HRESULT DllRegisterServer();                           HRESULT DllUnregisterServer();
// Libraries are loaded from the registered absolute path only and stay loaded for the life of the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/unknown.h"
#include "platform/registry.h"

namespace ferro::platform::com {

inline constexpr std::u16string_view kClassesRoot = u"Software\\Classes";

class IClassFactory : public IUnknown {
 public:
  static constexpr Iid iid = guid("{00000001-0000-0000-C000-000000000046}");
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) = 0;
  // A non-zero `lock` keeps the server loaded until a matching unlock.
  virtual HRESULT LockServer(std::int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

using CreatorFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** out);
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void** out);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

// A class factory that makes objects with `creator` (for example createInstance<T>) and counts server locks
// in `module`.
HRESULT createClassFactory(CreatorFunction creator, Module& module, REFIID riid, void** out);

// The registry's text for an operation's status as an HRESULT (ok -> S_OK).
HRESULT hresultFromRegistry(RegistryStatus status);

// The class identifier of a ProgID (versioned or version-independent): S_OK, or CO_E_CLASSSTRING when no
// such ProgID is registered (or it names no valid identifier).
HRESULT clsidFromProgId(std::u16string_view progId, Clsid* out);
// The class object of a registered class: REGDB_E_CLASSNOTREG when the class or its library path is not
// registered, CO_E_DLLNOTFOUND when the path is not absolute or the library does not load,
// CO_E_ERRORINDLL when it lacks DllGetClassObject (both leave the thread an error object naming the library and
// the cause, as Library::loadPath gives it); otherwise what DllGetClassObject answers.
HRESULT coGetClassObject(REFCLSID clsid, REFIID riid, void** out);
// The library under which a class is registered (InprocServer32, the user's registration before the machine's);
// empty when it is not registered.
std::filesystem::path registeredServerPath(REFCLSID clsid);
// Creates an object of a registered class through its class factory.
HRESULT coCreateInstance(REFCLSID clsid, IUnknown* outer, REFIID riid, void** out);
HRESULT coCreateInstanceByProgId(std::u16string_view progId, IUnknown* outer, REFIID riid, void** out);

struct ClassRegistration {
  Clsid clsid;
  std::u16string progId;  // versioned, e.g. u"Product.Thing.1"; the version-independent one is derived
  std::u16string description;
  std::u16string libraryPath;  // absolute
  std::u16string threadingModel = u"apartment";
  std::optional<Guid> typeLibrary;
  std::optional<std::u16string> appId;  // written as the value AppID of the class key when given
};

// Writes the class's entries (the class key is replaced whole). E_INVALIDARG for an empty ProgID, one with a
// backslash (it would name another key) or a library path that is not absolute.
HRESULT registerClass(const ClassRegistration& entry, RegistryScope scope = RegistryScope::machine);
// Removes the ProgID keys and the class key (absent ones are no failure).
HRESULT unregisterClass(const Clsid& clsid, std::u16string_view progId, RegistryScope scope = RegistryScope::machine);
// Writes the type library's and its dual interfaces' entries.
HRESULT registerTypeLibrary(const TypeLibraryDescription& library, std::u16string_view libraryPath,
                            RegistryScope scope = RegistryScope::machine);
// Removes them (the library key only when no other version remains).
HRESULT unregisterTypeLibrary(const TypeLibraryDescription& library, RegistryScope scope = RegistryScope::machine);
// The registered path of a type library version; nullopt when not registered.
std::optional<std::u16string> registeredTypeLibraryPath(const Guid& libid, std::uint16_t major, std::uint16_t minor);

}  // namespace ferro::platform::com
