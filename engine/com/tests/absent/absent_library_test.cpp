// The user-dictionary utility on a machine without the input-method library: a copy of the engine library in
// a folder of its own, beside every other library of the build but libsarvel.so, so that nothing finds it.
// A process of its own (the library, once loaded, stays loaded).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/com/interfaces.h"
#include "engine/com/type_library.h"
#include "platform/com/error_info.h"
#include "platform/com/server.h"
#include "platform/library.h"
#include "platform/sanitizers.h"
#include "platform/tests/temp_folder.h"

namespace zmprf::com::testing {
namespace {

namespace fs = std::filesystem;
using namespace ferro::platform::com;
using ferro::platform::Library;
using ferro::platform::testing::ScopedEnv;
using ferro::platform::testing::TempFolder;

TEST(WithoutTheInputMethodLibrary, TheCurrentInputMethodDictionaryIsAFailure) {
#if defined(FERRO_ADDRESS_SANITIZER) && defined(__clang__)
    // clang's sanitizer runtime is linked into the program and takes the library's load in its place, so the
    // loader searches the program's run path (the build's own lib folder) and finds what this folder lacks.
    GTEST_SKIP() << "the search from the engine's own folder runs in the build without clang's sanitizers";
#endif
    TempFolder folder;
    ScopedEnv registry{"FERROLINT_REGISTRY_DIR", folder.path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", folder.path().string()};
    const fs::path lib = folder.path() / "lib";
    fs::create_directories(lib);
    const fs::path built = fs::path(FERROLINT_ORVIKA_PATH).parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("libsarvel", 0) == 0 || name.find(".so") == std::string::npos) continue;
        if (name == fs::path(FERROLINT_ORVIKA_PATH).filename()) {
            fs::copy_file(entry.path(), lib / name);  // a file of its own: the loader takes it as a new library
        } else {
            fs::create_symlink(entry.path(), lib / name);
        }
    }
    ASSERT_TRUE(fs::exists(built / "libsarvel.so"));  // the build has it; only this folder lacks it

    Library engine = Library::loadPath(lib / fs::path(FERROLINT_ORVIKA_PATH).filename());
    ASSERT_TRUE(engine.isOpen()) << ferro::platform::lastLibraryError();
    auto getClassObject = engine.function<DllGetClassObjectFunction>("DllGetClassObject");
    ASSERT_TRUE(getClassObject);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(CLSID_CUserDicUtil, IClassFactory::iid, factory.putVoid()), S_OK);
    ComPtr<IZmUserDicUtil5T2> utility;
    ASSERT_EQ(factory->CreateInstance(nullptr, IZmUserDicUtil5T2::iid, utility.putVoid()), S_OK);

    setErrorInfo(nullptr);
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(utility->GetNuvikUserDicName(&name), E_FAIL);
    EXPECT_EQ(name, nullptr);
    ComPtr<IErrorInfo> info;
    EXPECT_NE(getErrorInfo(info.put()), S_OK);  // answered directly: no error object
}

}  // namespace
}  // namespace zmprf::com::testing
