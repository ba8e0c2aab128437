/*
 * Turns a class identifier or ProgID into a live object, and keeps the settings-store entries that
 * make this possible. Creation is a chain: the ProgID gives an identifier, the identifier a
 * library path, the library is loaded once into a process-wide table, its DllGetClassObject
 * supplies a factory, and the factory makes the object. Registration collects changes in a Writer,
 * which applies them as one batch. Reading and writing both build their keys with classKey, so
 * they agree on the root.
 */
#include "platform/com/server.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/codec.h"
#include "platform/com/error_info.h"
#include "platform/library.h"

namespace ferro::platform::com {

namespace {

// Adapts a plain creator function to IClassFactory. The module is held by reference, so it must
// outlive the factory.
class ClassFactory : public IClassFactory, public ObjectRoot {
 public:
  ClassFactory(CreatorFunction creator, Module& module) : creator_(creator), module_(module) {}
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<IClassFactory>(this)); }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // `outer` is passed on unexamined: accepting or refusing aggregation is up to the creator.
    return creator_(outer, riid, out);
  }
  HRESULT LockServer(std::int32_t lock) override {
    // The count belongs to the module, not to this factory, so a lock may be undone through
    // another factory of the same module.
    if (lock)
      module_.lock();
    else
      module_.unlock();
    return S_OK;
  }

 private:
  CreatorFunction creator_;
  Module& module_;
};

// Joins with one backslash: u"CLSID" gives "Software\Classes\CLSID". `sub` therefore comes without
// a leading one.
std::u16string classKey(std::u16string_view sub) {
  std::u16string key(kClassesRoot);
  key += u'\\';
  key += sub;
  return key;
}

// Reads a string from the class root: the user's entries first, then the machine's.
bool readClassString(std::u16string_view key, std::u16string_view name, std::u16string& out) {
  // Every status but ok moves on to the machine's scope, so a user entry of the wrong type does
  // not hide the machine's. An empty string that reads ok does end the search.
  for (RegistryScope scope : {RegistryScope::currentUser, RegistryScope::machine})
    if (registryReadString(scope, classKey(key), name, out) == RegistryStatus::ok) return true;
  return false;
}

// Server libraries opened so far, by path; kept open for the life of the process.
struct LoadedServers {
  // Guards `libraries`. Entries are added but not removed, so a Library pointer taken under the
  // lock stays valid after it.
  std::mutex mutex;
  std::map<std::filesystem::path, std::unique_ptr<Library>> libraries;
};

LoadedServers& loadedServers() {
  static LoadedServers* servers = new LoadedServers;  // never destroyed: objects may outlive static teardown
  return *servers;
}

// Plain decimal without padding: 1 and 0 give "1.0". Registration, removal and lookup all use it,
// so a version has one key name.
std::string versionText(std::uint16_t major, std::uint16_t minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

// Widens each char without decoding, which is right for ASCII only; callers pass digits, a dot and
// hex letters. Text that may hold more goes through fromUtf8.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Leaves `text` as the thread's error description, for the caller of a failed creation, and answers `hr`.
HRESULT failWith(HRESULT hr, const std::string& text) {
  ComPtr<ICreateErrorInfo> create;
  // The description is best effort: when the error object cannot be made, the caller still gets
  // `hr`.
  if (succeeded(createErrorInfo(create.put()))) {
    create->SetDescription(fromUtf8(text).c_str());
    ComPtr<IErrorInfo> info;
    if (succeeded(create->QueryInterface(IErrorInfo::iid, info.putVoid()))) setErrorInfo(info.get());
  }
  return hr;
}

}  // namespace

HRESULT createClassFactory(CreatorFunction creator, Module& module, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!creator) return E_INVALIDARG;
  ObjectPtr<ClassFactory> factory;
  HRESULT hr = Object<ClassFactory>::create(factory, creator, module);
  if (failed(hr)) return hr;
  // The query gives the caller a reference of its own; the one in `factory` ends with this
  // function, so an unsupported `riid` leaves no factory behind.
  return factory->QueryInterface(riid, out);
}

HRESULT hresultFromRegistry(RegistryStatus status) {
  // Without a default label the compiler can warn about an enumerator that has no mapping; the
  // return after the switch covers other values.
  switch (status) {
    case RegistryStatus::ok:
      return S_OK;
    case RegistryStatus::notFound:
      return hresultFromWin32(ERROR_FILE_NOT_FOUND);
    case RegistryStatus::wrongType:
      return hresultFromWin32(ERROR_INVALID_DATA);
    case RegistryStatus::invalidArgument:
      return E_INVALIDARG;
    case RegistryStatus::ioError:
      return E_ACCESSDENIED;
    case RegistryStatus::corrupt:
      return hresultFromWin32(ERROR_BADDB);
    case RegistryStatus::busy:
      return hresultFromWin32(ERROR_LOCK_VIOLATION);
  }
  return E_FAIL;
}

HRESULT clsidFromProgId(std::u16string_view progId, Clsid* out) {
  if (!out) return E_POINTER;
  *out = Clsid{};
  // A backslash would lead the lookup into another key's subtree, and an empty ProgID names no key
  // of its own.
  if (progId.empty() || progId.find(u'\\') != std::u16string_view::npos) return CO_E_CLASSSTRING;
  std::u16string text;
  if (!readClassString(std::u16string(progId) + u"\\CLSID", u"", text)) return CO_E_CLASSSTRING;
  auto parsed = parseGuid(text);
  if (!parsed) return CO_E_CLASSSTRING;
  *out = *parsed;
  return S_OK;
}

std::filesystem::path registeredServerPath(REFCLSID clsid) {
  std::u16string path;
  if (!readClassString(u"CLSID\\" + toString(clsid) + u"\\InprocServer32", u"", path) || path.empty()) return {};
  return std::filesystem::path(toUtf8(path));
}

HRESULT coGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::u16string path;
  if (!readClassString(u"CLSID\\" + toString(clsid) + u"\\InprocServer32", u"", path) || path.empty())
    return REGDB_E_CLASSNOTREG;
  const std::filesystem::path file(toUtf8(path));
  // Refused before loading, because a relative path would depend on the loader's search rules or
  // the working directory.
  if (!file.is_absolute()) return failWith(CO_E_DLLNOTFOUND, "the registered library " + file.string() + " is no absolute path");

  Library* library = nullptr;
  {
    LoadedServers& servers = loadedServers();
    // Held across the load, so that of two threads asking for the same new path the second finds
    // the first one's entry instead of loading again.
    std::lock_guard<std::mutex> lock(servers.mutex);
    auto it = servers.libraries.find(file);
    if (it == servers.libraries.end()) {
      std::string why;
      auto loaded = std::make_unique<Library>(Library::loadPath(file, &why));
      // A failed load is not entered in the table, so the next request for this path tries again.
      if (!loaded->isOpen()) return failWith(CO_E_DLLNOTFOUND, why);
      it = servers.libraries.emplace(file, std::move(loaded)).first;
    }
    library = it->second.get();
  }
  // From here on the lock is released: DllGetClassObject is the server's own code and may itself
  // ask for another class, which would deadlock on the mutex.
  auto getClassObject = library->function<DllGetClassObjectFunction>("DllGetClassObject");
  if (!getClassObject) {
    return failWith(CO_E_ERRORINDLL, file.string() + ": it is no component server (it has no DllGetClassObject)");
  }
  return getClassObject(clsid, riid, out);
}

HRESULT coCreateInstance(REFCLSID clsid, IUnknown* outer, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT hr = coGetClassObject(clsid, IClassFactory::iid, factory.putVoid());
  if (failed(hr)) return hr;
  return factory->CreateInstance(outer, riid, out);
}

HRESULT coCreateInstanceByProgId(std::u16string_view progId, IUnknown* outer, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // `out` is already null here, since a failed lookup returns before coCreateInstance could clear
  // it.
  Clsid clsid;
  HRESULT hr = clsidFromProgId(progId, &clsid);
  if (failed(hr)) return hr;
  return coCreateInstance(clsid, outer, riid, out);
}

namespace {

// Collects a group of changes and makes them as one (registryApply), so that a reader never sees a class
// between the removal of its old entries and the writing of the new ones.
class Writer {
 public:
  explicit Writer(RegistryScope scope) : scope_(scope) {}
  // Keys are given relative to the class root; an empty `name` means the key's default value.
  void value(std::u16string_view key, std::u16string_view name, std::u16string_view data) {
    changes_.push_back(
        {RegistryChange::Kind::write, classKey(key), std::u16string(name), RegistryData(std::u16string(data))});
  }
  void key(std::u16string_view key) { changes_.push_back({RegistryChange::Kind::createKey, classKey(key), {}, {}}); }
  void removeKey(std::u16string_view key) {
    changes_.push_back({RegistryChange::Kind::deleteKey, classKey(key), {}, {}});
  }
  // Performs the changes as well as reporting on them: nothing reaches the store before this call,
  // and a second call would apply them again.
  HRESULT result() const {
    // Removing only: nothing to remove is no failure, and no store is made for it.
    bool removesOnly = std::all_of(changes_.begin(), changes_.end(),
                                   [](const RegistryChange& c) { return c.kind == RegistryChange::Kind::deleteKey; });
    RegistryStatus status = registryApply(scope_, changes_);
    if (removesOnly && status == RegistryStatus::notFound) status = RegistryStatus::ok;
    return hresultFromRegistry(status);
  }

 private:
  RegistryScope scope_;
  // Kept in the order of the calls; registerClass relies on it to remove the class key before
  // writing it anew.
  std::vector<RegistryChange> changes_;
};

}  // namespace

HRESULT registerClass(const ClassRegistration& entry, RegistryScope scope) {
  // Checked before anything is collected, so a refused registration leaves the store as it was.
  if (entry.progId.empty() || entry.progId.find(u'\\') != std::u16string::npos ||
      !std::filesystem::path(toUtf8(entry.libraryPath)).is_absolute())
    return E_INVALIDARG;
  const std::u16string clsid = toString(entry.clsid);
  const std::u16string independent(versionIndependentProgId(entry.progId));
  const std::u16string classPath = u"CLSID\\" + clsid;
  Writer w(scope);
  w.value(entry.progId, u"", entry.description);
  w.value(entry.progId + u"\\CLSID", u"", clsid);
  // When the two are equal, a CurVer entry would only point back to its own key.
  if (independent != entry.progId) {
    w.value(independent, u"", entry.description);
    w.value(independent + u"\\CLSID", u"", clsid);
    w.value(independent + u"\\CurVer", u"", entry.progId);
  }
  // Must come before the writes below it: it drops what an earlier registration left and this one
  // may not set, such as AppID or TypeLib.
  w.removeKey(classPath);
  w.value(classPath, u"", entry.description);
  w.value(classPath + u"\\ProgID", u"", entry.progId);
  w.value(classPath + u"\\VersionIndependentProgID", u"", independent);
  w.key(classPath + u"\\Programmable");
  w.value(classPath + u"\\InprocServer32", u"", entry.libraryPath);
  w.value(classPath + u"\\InprocServer32", u"ThreadingModel", entry.threadingModel);
  if (entry.appId) w.value(classPath, u"AppID", *entry.appId);
  if (entry.typeLibrary) w.value(classPath + u"\\TypeLib", u"", toString(*entry.typeLibrary));
  return w.result();
}

HRESULT unregisterClass(const Clsid& clsid, std::u16string_view progId, RegistryScope scope) {
  if (progId.find(u'\\') != std::u16string_view::npos) return E_INVALIDARG;
  Writer w(scope);
  // An empty ProgID has to be skipped, because classKey would turn it into the class root itself.
  if (!progId.empty()) {
    w.removeKey(progId);
    std::u16string_view independent = versionIndependentProgId(progId);
    if (independent != progId) w.removeKey(independent);
  }
  w.removeKey(u"CLSID\\" + toString(clsid));
  return w.result();
}

HRESULT registerTypeLibrary(const TypeLibraryDescription& library, std::u16string_view libraryPath,
                            RegistryScope scope) {
  const std::filesystem::path file(toUtf8(libraryPath));
  if (!file.is_absolute()) return E_INVALIDARG;
  const std::u16string libid = toString(library.libid);
  const std::u16string version = widen(versionText(library.major, library.minor));
  const std::u16string versionKey = u"TypeLib\\" + libid + u"\\" + version;
  // Large enough for a 32-bit value: at most 8 hex digits and the terminator. 1033 becomes "409".
  char locale[16];
  std::snprintf(locale, sizeof locale, "%x", library.locale);
  Writer w(scope);
  w.value(versionKey, u"", library.help);
  w.value(versionKey + u"\\FLAGS", u"", u"0");
  // For "/opt/app/server.so" this is "/opt/app".
  w.value(versionKey + u"\\HELPDIR", u"", fromUtf8(file.parent_path().string()));
  w.value(versionKey + u"\\" + widen(locale) + u"\\linux64", u"", libraryPath);
  for (const InterfaceDescription* iface : library.interfaces) {
    const std::u16string key = u"Interface\\" + toString(iface->iid);
    w.value(key, u"", iface->name);
    w.value(key + u"\\TypeLib", u"", libid);
    w.value(key + u"\\TypeLib", u"Version", version);
  }
  HRESULT hr = w.result();
  // The particular cause is folded into the one code that stands for a failed type library
  // registration.
  return failed(hr) ? SELFREG_E_TYPELIB : hr;
}

HRESULT unregisterTypeLibrary(const TypeLibraryDescription& library, RegistryScope scope) {
  const std::u16string libid = toString(library.libid);
  Writer version(scope);  // made first: what remains of the library's key decides whether it goes too
  version.removeKey(u"TypeLib\\" + libid + u"\\" + widen(versionText(library.major, library.minor)));
  HRESULT removed = version.result();
  if (failed(removed)) return removed;
  Writer w(scope);
  std::vector<std::u16string> rest;
  RegistryStatus listed = registryListSubkeys(scope, classKey(u"TypeLib\\" + libid), rest);
  // A listing that fails leaves the library key alone, since it does not show that no other
  // version remains.
  if (listed == RegistryStatus::ok && rest.empty()) w.removeKey(u"TypeLib\\" + libid);
  for (const InterfaceDescription* iface : library.interfaces) w.removeKey(u"Interface\\" + toString(iface->iid));
  return w.result();
}

std::optional<std::u16string> registeredTypeLibraryPath(const Guid& libid, std::uint16_t major, std::uint16_t minor) {
  const std::u16string versionKey = u"TypeLib\\" + toString(libid) + u"\\" + widen(versionText(major, minor));
  for (RegistryScope scope : {RegistryScope::currentUser, RegistryScope::machine}) {
    std::vector<std::u16string> locales;
    if (registryListSubkeys(scope, classKey(versionKey), locales) != RegistryStatus::ok) continue;
    for (const std::u16string& locale : locales) {
      // These two sit beside the locale keys and hold no library path.
      if (locale == u"FLAGS" || locale == u"HELPDIR") continue;
      std::u16string path;
      // The first locale with a readable path wins, in the order the listing gives; no language is
      // preferred.
      if (registryReadString(scope, classKey(versionKey + u"\\" + locale + u"\\linux64"), u"", path) ==
          RegistryStatus::ok)
        return path;
    }
  }
  return std::nullopt;
}

}  // namespace ferro::platform::com
