// The engine library registered by its component identifiers in the settings store the process writes (the
// one FERROLINT_REGISTRY_DIR names when the store is first read), as ferrolint-register does.
#pragma once

#include <filesystem>
#include <string>

#include "platform/codec.h"
#include "platform/registry.h"

namespace ferro::testing {

inline bool registerEngineLibrary(const std::filesystem::path& libraryDir) {
    const std::u16string clsid = u"{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}";
    const std::u16string path = platform::fromUtf8((libraryDir / "liborvika.so").string());
    return platform::registryWrite(platform::RegistryScope::machine,
                                   u"Software\\Classes\\ZmProofReadCore5T.Proofread.3\\CLSID", u"", clsid) ==
               platform::RegistryStatus::ok &&
           platform::registryWrite(platform::RegistryScope::machine,
                                   u"Software\\Classes\\CLSID\\" + clsid + u"\\InprocServer32", u"", path) ==
               platform::RegistryStatus::ok;
}

}  // namespace ferro::testing
