/*
 * Exercises the search for engine libraries and the default dictionary paths. Folders come from
 * setEngineModuleFolder, from setup values in the machine registry and from environment variables,
 * and the tests set these up one after another to show which one wins. The fixture keeps the
 * registry in a temporary folder, so a test starts without setup values. Steps within a test build
 * on the earlier ones, so their order matters.
 */
#include "engine/foundation/engine_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/foundation/path_utils.h"
#include "platform/codec.h"
#include "platform/registry.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace zmprf {
namespace {

namespace fs = std::filesystem;
using ferro::platform::RegistryScope;

const std::string kProbe = "libferro_probe.so";

// The probe library exists in two folders and answers 1 or 2, so the number tells which folder the
// search took. An answer of -1 means the function was not found.
int probeId(const ferro::platform::Library& library) {
    auto id = library.function<int (*)()>("ferro_probe_id");
    return id != nullptr ? id() : -1;
}

// Each test gets its own registry files and the engine's real folder back afterwards.
class EngineFilesTest : public ::testing::Test {
protected:
    EngineFilesTest() : registry_("FERROLINT_REGISTRY_DIR", folder_.path().string()) {}
    ~EngineFilesTest() override { setEngineModuleFolder({}); }
    // A failed ASSERT leaves this helper but not the calling test, which then goes on without the
    // value.
    void setMachine(std::u16string_view name, const ferro::platform::RegistryData& data) {
        ASSERT_EQ(ferro::platform::registryWrite(RegistryScope::machine, kSetupFolderKey, name, data),
                  ferro::platform::RegistryStatus::ok);
    }
    static std::u16string wide(const std::string& s) { return ferro::platform::fromUtf8(s); }

    // Must be declared before registry_: members are built in this order, and the constructor
    // passes folder_'s path to registry_.
    testing::TempFolder folder_;
    testing::ScopedEnv registry_;
};

TEST_F(EngineFilesTest, LibrarySearchOrder) {
    // Nowhere to be found.
    std::string errors;
    EXPECT_FALSE(loadFromEngineFolders(kProbe, kSetupValueLibraryFolder, &errors));
    EXPECT_FALSE(errors.empty());

    // Only in the setup folder: the third way.
    setMachine(kSetupValueLibraryFolder, wide(FOUNDATION_PROBE_DIR2));
    EXPECT_EQ(probeId(loadFromEngineFolders(kProbe, kSetupValueLibraryFolder)), 2);
    EXPECT_EQ(probeId(loadLibraryWithFallback(kProbe)), 2);  // the value name compares without case

    // In the engine's folder as well: the second way comes first.
    setEngineModuleFolder(FOUNDATION_PROBE_DIR1);
    EXPECT_EQ(probeId(loadFromEngineFolders(kProbe, kSetupValueLibraryFolder)), 1);

    // Names with a folder are refused rather than searched.
    EXPECT_FALSE(loadFromEngineFolders("../foundation-probe1/" + kProbe, kSetupValueLibraryFolder));
}

TEST_F(EngineFilesTest, SetupFolderMustBeAnAbsoluteString) {
    // A number instead of a text is not taken as a folder.
    setMachine(kSetupValueLibraryFolder, uint32_t{42});
    EXPECT_FALSE(loadFromEngineFolders(kProbe, kSetupValueLibraryFolder));
    setMachine(kSetupValueLibraryFolder, u"relative/folder");
    EXPECT_TRUE(setupFolderSetting(kSetupValueLibraryFolder).empty());
    // The slash and 300 letters make 301 units: absolute, but still refused, so length counts as
    // well.
    setMachine(kSetupValueLibraryFolder, u"/" + std::u16string(300, u'a'));
    EXPECT_TRUE(setupFolderSetting(kSetupValueLibraryFolder).empty());
}

TEST_F(EngineFilesTest, EngineLibraryNames) {
    EngineLibrary library;
    // Names match without regard to case, and the .dll form below is known as well as the .so
    // form.
    ASSERT_TRUE(engineLibraryByName("LIBDUNMERE.SO", library));
    EXPECT_EQ(library, EngineLibrary::dunmere);
    ASSERT_TRUE(engineLibraryByName("Kelvis.dll", library));
    EXPECT_EQ(library, EngineLibrary::kelvis);
    EXPECT_FALSE(engineLibraryByName("libother.so", library));
    EXPECT_EQ(engineLibraryFileName(EngineLibrary::morvane), "libmorvane.so");

    EXPECT_FALSE(IsEngineDllAvailable("libother.so"));
    EXPECT_EQ(IsEngineDllAvailable("libdunmere.so"), IsEngineDllAvailable("LIBDUNMERE.SO"));
    // Whether this library is installed depends on the machine, so the exceptions are checked just
    // where it is absent.
    if (!IsEngineDllAvailable("libbrevon.so")) {
        EXPECT_THROW(engineLibrary(EngineLibrary::brevon), DelayLoadException);
        EXPECT_THROW(engineLibrarySymbol(EngineLibrary::brevon, "anything"), DelayLoadException);
    }
}

TEST_F(EngineFilesTest, DefaultDictionaryPaths) {
    std::u16string path = u"stale";
    // The missing output pointer is reported although the name is valid.
    EXPECT_EQ(GetDefaultDicPathByID(u"校正用システム辞書", nullptr), kHrPointer);
    // A name without a default path is an invalid argument, and the output is emptied, so the
    // caller does not keep the stale text.
    EXPECT_EQ(GetDefaultDicPathByID(u"校正用拡張辞書１", &path), kHrInvalidArg);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(GetDefaultDicPathByID(nullptr, &path), kHrInvalidArg);

    // System dictionaries: the ZMDIC folder, and the file must be there.
    fs::create_directory(folder_.path() / "dic");
    setMachine(kSetupValueDictionaryFolder, wide((folder_.path() / "dic").string()));
    // The folder is known but the file is not there yet; once it is written, the same call
    // succeeds.
    EXPECT_EQ(GetDefaultDicPathByID(u"校正用システム辞書", &path), kHrFail);
    folder_.write("dic/ZMPRF4ST.DIC", "x");
    ASSERT_EQ(GetDefaultDicPathByID(u"校正用システム辞書", &path), kHrOk);
    EXPECT_EQ(path, wide(folder_.file("dic/ZMPRF4ST.DIC")));

    // Without ZMDIC: the installed data folder.
    ASSERT_EQ(
        ferro::platform::registryDeleteValue(RegistryScope::machine, kSetupFolderKey, kSetupValueDictionaryFolder),
        ferro::platform::RegistryStatus::ok);
    // Points at the same folder as before, so the system dictionary is found again, while the
    // spelling dictionary fails because its file was never written.
    testing::ScopedEnv data("FERROLINT_DATA_DIR", (folder_.path() / "dic").string());
    EXPECT_EQ(installedDataFolder(), folder_.path() / "dic");
    ASSERT_EQ(GetDefaultDicPathByID(u"校正用システム辞書", &path), kHrOk);
    EXPECT_EQ(GetDefaultDicPathByID(u"スペルチェック英単語辞書", &path), kHrFail);

    // User dictionaries: the per-user folder is created, the file need not exist.
    testing::ScopedEnv appData("XDG_DATA_HOME", (folder_.path() / "home-data").string());
    ASSERT_EQ(GetDefaultDicPathByID(u"校正用ユーザー辞書", &path), kHrOk);
    EXPECT_EQ(path, wide(folder_.file("home-data/Velmora/Common/ZMTPRF2U.DIC")));
    EXPECT_TRUE(fs::is_directory(folder_.path() / "home-data/Velmora/Common"));
}

TEST_F(EngineFilesTest, EnsureDirectoryAndDictionaryPathHook) {
    EXPECT_FALSE(ensureDirectory(""));
    // Creates the missing parents too and accepts a trailing slash. A folder that already exists
    // also counts as success, but a plain file in the way does not.
    EXPECT_TRUE(ensureDirectory(folder_.file("a/b/c/")));
    EXPECT_TRUE(fs::is_directory(folder_.path() / "a/b/c"));
    EXPECT_TRUE(ensureDirectory(folder_.file("a/b")));
    folder_.write("file", "x");
    EXPECT_FALSE(ensureDirectory(folder_.file("file/sub")));

    auto accept = [](const std::u16string&, const std::u16string&) { return true; };
    auto refuse = [](const std::u16string&, const std::u16string&) { return false; };
    // The value does not fit a positive int32_t; the cast turns it into a negative number with the
    // same bits.
    auto report = [] { return static_cast<int32_t>(0x80041002u); };
    // The report function matters just when the hook refuses: here its failure code is ignored,
    // while below it replaces the general kHrFail.
    EXPECT_EQ(setEngineDicPath(accept, report, u"校正用ユーザー辞書", u"/x.dic"), kHrOk);
    EXPECT_EQ(setEngineDicPath(refuse, nullptr, u"校正用ユーザー辞書", u"/x.dic"), kHrFail);
    EXPECT_EQ(setEngineDicPath(refuse, report, u"校正用ユーザー辞書", u"/x.dic"), static_cast<int32_t>(0x80041002u));
}

}  // namespace
}  // namespace zmprf
