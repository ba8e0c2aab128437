// Creating the proofreading object needs the analyser, changed-names and co-occurrence libraries. Run in a
// fresh process: a copy of the engine library in a folder that lacks the co-occurrence library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/com/interfaces.h"
#include "platform/com/server.h"
#include "platform/library.h"
#include "platform/sanitizers.h"
#include "platform/tests/temp_folder.h"

namespace zmprf::com::testing {
namespace {

using namespace ferro::platform::com;
namespace fs = std::filesystem;

int createWithoutCoOccurrenceLibrary(const fs::path& root) {
    const fs::path built = fs::path(FERROLINT_ORVIKA_PATH).parent_path();
    const fs::path lib = root / "lib";
    fs::create_directories(lib);
    for (const char* name :
         {"liborvika.so", "libmorvane.so", "libdunmere.so", "libferro_com_runtime.so", "libferro_platform.so"})
        fs::copy_file(built / name, lib / name);
    setenv("FERROLINT_REGISTRY_DIR", root.c_str(), 1);
    auto library = ferro::platform::Library::loadPath(lib / "liborvika.so");
    if (!library.isOpen()) return 2;
    auto getClassObject = library.function<DllGetClassObjectFunction>("DllGetClassObject");
    if (!getClassObject) return 3;
    ComPtr<IClassFactory> factory;
    if (getClassObject(CLSID_CProofread, IClassFactory::iid, factory.putVoid()) != S_OK) return 4;
    ComPtr<IUnknown> object;
    HRESULT hr = factory->CreateInstance(nullptr, IZmProofread5T3::iid, object.putVoid());
    return hr == E_FAIL && !object ? 0 : 5;
}

TEST(ProofreadCreation, FailsWhenTheCoOccurrenceLibraryIsMissing) {
#if defined(FERRO_ADDRESS_SANITIZER) && defined(__clang__)
    // clang's sanitizer runtime is linked into the program and takes the library's load in its place, so the
    // loader searches the program's run path (the build's own lib folder) and finds what this folder lacks.
    GTEST_SKIP() << "the search from the engine's own folder runs in the build without clang's sanitizers";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ferro::platform::testing::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    EXPECT_EXIT(std::_Exit(createWithoutCoOccurrenceLibrary(folder.path())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zmprf::com::testing
