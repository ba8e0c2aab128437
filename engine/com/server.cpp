// The engine library as an in-process component server: its class objects, its lock count and its
// registration (the four entry points a client runtime looks for).
#include <locale.h>
#include <clocale>

#include "engine/com/dictionary_objects.h"
#include "engine/com/dictionary_utilities.h"
#include "engine/com/module.h"
#include "engine/com/proofread.h"
#include "engine/com/style_results.h"
#include "engine/com/type_library.h"
#include "platform/codec.h"
#include "platform/com/server.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace zmprf::com {

using namespace ferro::platform::com;
using ferro::platform::RegistryScope;

// The module is built at the first call, so static objects in other source files can reach it
// whatever order they are initialised in.
Module& serverModule() {
    static Module module;
    return module;
}

namespace {

// Set once the library's static state is in place; class objects are refused before.
bool gModuleInitialised = false;
// One object of this type lives as long as the library's static state. The flag starts false
// without running code, turns true when the constructor runs and goes back to false at tear-down,
// so getClassObject answers E_UNEXPECTED outside that span.
struct ModuleInitialiser {
    ModuleInitialiser() { gModuleInitialised = true; }
    ~ModuleInitialiser() { gModuleInitialised = false; }
} gModuleInitialiser;

// The application entry: AppID's default value names the project (the library supplies an empty
// application identifier, so that entry lands on AppID itself) and the library file's subkey holds it.
constexpr char16_t kAppIdKey[] = u"Software\\Classes\\AppID";
constexpr char16_t kProjectName[] = u"ZmProofReadCore5T";
constexpr char16_t kApplicationId[] = u"";

struct CreatableClass {
    const Clsid* clsid;
    const char16_t* description;
    CreatorFunction creator;  // null while the class is not built
};

// This one table drives registration, removal and class creation. A class added here also needs an
// entry that findClassDescription can find, otherwise registerServer and unregisterServer stop at
// it with SELFREG_E_CLASS.
const CreatableClass kCreatable[] = {
    {&CLSID_CProofread, u"CProofread Object", createInstance<CProofread>},
    {&CLSID_CUserDicUtil, u"CUserDicUtil Object", createInstance<CUserDicUtil>},
    {&CLSID_CSpellDicUtil, u"CSpellDicUtil Object", createInstance<CSpellDicUtil>},
    {&CLSID_CDicWord, u"CDicWord Object", createInstance<CDicWord>},
    {&CLSID_CAlternative, u"CAlternative Object", createInstance<CAlternative>},
};

// The function passes its own address, which lies inside this library, so the path found is the
// library's and not that of the program that loaded it.
std::u16string libraryPath() {
    return ferro::platform::fromUtf8(ferro::platform::modulePath(reinterpret_cast<const void*>(&libraryPath)).string());
}

std::u16string libraryFileName() {
    return ferro::platform::fromUtf8(
        ferro::platform::modulePath(reinterpret_cast<const void*>(&libraryPath)).filename().string());
}

// Registration runs under the system's default locale on the calling thread only, and restores the
// thread's own locale whatever happens. The process-wide locale is never changed.
class ThreadLocaleScope {
public:
    ThreadLocaleScope() {
        system_ = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        // The environment may name a locale that is not installed, and "C" then takes its place.
        // If that fails too, system_ stays null and the thread keeps its locale untouched.
        if (system_ == static_cast<locale_t>(0)) system_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (system_ != static_cast<locale_t>(0)) saved_ = uselocale(system_);
    }
    // The thread must go back to its saved locale before the other one is freed, because freeing a
    // locale still in use is undefined.
    ~ThreadLocaleScope() {
        if (system_ != static_cast<locale_t>(0)) {
            uselocale(saved_);
            freelocale(system_);
        }
    }
    // A copy would restore and free the same locale a second time.
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    locale_t system_ = static_cast<locale_t>(0);
    locale_t saved_ = static_cast<locale_t>(0);
};

HRESULT writeApplicationEntry() {
    using namespace ferro::platform;
    std::u16string appKey = std::u16string(kAppIdKey);
    if (!std::u16string_view(kApplicationId).empty()) appKey += u"\\" + std::u16string(kApplicationId);
    HRESULT hr = hresultFromRegistry(registryWrite(RegistryScope::machine, appKey, u"", std::u16string(kProjectName)));
    if (failed(hr)) return hr;
    // The subkey carries the library's current file name. removeApplicationEntry builds the same
    // name, so the two must change together.
    std::u16string fileKey = std::u16string(kAppIdKey) + u"\\" + libraryFileName();
    return hresultFromRegistry(
        registryWrite(RegistryScope::machine, fileKey, u"AppID", std::u16string(kApplicationId)));
}

// Removes the file's subkey and leaves the project name written under AppID in place. A subkey
// that is already gone counts as success, so this step can be repeated.
HRESULT removeApplicationEntry() {
    using namespace ferro::platform;
    std::u16string fileKey = std::u16string(kAppIdKey) + u"\\" + libraryFileName();
    RegistryStatus status = registryDeleteKey(RegistryScope::machine, fileKey);
    if (status == RegistryStatus::notFound) return S_OK;
    return hresultFromRegistry(status);
}

}  // namespace

// Writes the application entry, then the classes in table order, then the type library. The first
// failure ends the run with its code, and entries written before it stay in the registry.
HRESULT registerServer() {
    ThreadLocaleScope locale;
    HRESULT hr = writeApplicationEntry();
    if (failed(hr)) return hr;
    std::u16string path = libraryPath();
    for (const CreatableClass& c : kCreatable) {
        const ClassDescription* description = findClassDescription(*c.clsid);
        if (!description) return SELFREG_E_CLASS;
        ClassRegistration entry;
        entry.clsid = *c.clsid;
        entry.progId = description->progId;
        entry.description = c.description;
        entry.libraryPath = path;
        entry.threadingModel = u"apartment";
        entry.typeLibrary = kLibid;
        entry.appId = std::u16string(kApplicationId);
        hr = registerClass(entry);
        if (failed(hr)) return hr;
    }
    return registerTypeLibrary(typeLibrary(), path);
}

// Takes the entries away in the order registerServer wrote them, again stopping at the first
// failure.
HRESULT unregisterServer() {
    ThreadLocaleScope locale;
    HRESULT hr = removeApplicationEntry();
    if (failed(hr)) return hr;
    for (const CreatableClass& c : kCreatable) {
        const ClassDescription* description = findClassDescription(*c.clsid);
        if (!description) return SELFREG_E_CLASS;
        hr = unregisterClass(*c.clsid, description->progId);
        if (failed(hr)) return hr;
    }
    return unregisterTypeLibrary(typeLibrary());
}

HRESULT getClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!gModuleInitialised) return E_UNEXPECTED;
    for (const CreatableClass& c : kCreatable) {
        if (*c.clsid != clsid) continue;
        // A listed class without a creator gets the same answer as an unknown class identifier.
        if (!c.creator) return CLASS_E_CLASSNOTAVAILABLE;
        return createClassFactory(c.creator, serverModule(), riid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace zmprf::com

extern "C" {

// The four entry points are looked up by name at run time, so they need C linkage for an unmangled
// name and default visibility to be exported.
__attribute__((visibility("default"))) ferro::platform::com::HRESULT DllGetClassObject(
    ferro::platform::com::REFCLSID clsid, ferro::platform::com::REFIID riid, void** out) {
    return zmprf::com::getClassObject(clsid, riid, out);
}

__attribute__((visibility("default"))) ferro::platform::com::HRESULT DllCanUnloadNow() {
    // S_FALSE is a success code too, so a caller has to compare with S_OK and not merely test for
    // failure.
    return zmprf::com::serverModule().canUnload() ? ferro::platform::com::S_OK : ferro::platform::com::S_FALSE;
}

__attribute__((visibility("default"))) ferro::platform::com::HRESULT DllRegisterServer() {
    return zmprf::com::registerServer();
}

__attribute__((visibility("default"))) ferro::platform::com::HRESULT DllUnregisterServer() {
    return zmprf::com::unregisterServer();
}

}  // extern "C"
