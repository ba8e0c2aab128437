// Where the engine finds its outside libraries and its dictionary files.
//
// Outside libraries (libmorvane.so, libbrevon.so, libdunmere.so, libkelvis.so, libsarvel.so) load on first
// use. The first four are searched: by the system loader, then in the engine's own folder, then in the
// folder of the machine setting "ZMLib32" under "Software\Velmora\Common\Setup\Folder"; a library or
// function that cannot be found raises DelayLoadException.
//
// Default dictionary files lie in the system dictionary folder (the setting "ZMDIC"; without it the
// installed data folder, share/ferrolint beside the engine's lib folder) or in the per-user folder
// "Velmora/Common" of the user's application-data folder.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/library.h"

namespace zmprf {

// Raised when an outside library or one of its functions cannot be loaded.
class DelayLoadException : public std::exception {
public:
    const char* what() const noexcept override { return "Unknown exception"; }
};

// The setup key of the machine settings and its values.
inline constexpr std::u16string_view kSetupFolderKey = u"Software\\Velmora\\Common\\Setup\\Folder";
inline constexpr std::u16string_view kSetupValueLibraryFolder = u"ZMLib32";
inline constexpr std::u16string_view kSetupValueLibraryFolderUpper = u"ZMLIB32";
inline constexpr std::u16string_view kSetupValueDictionaryFolder = u"ZMDIC";
// Per-user dictionary folder below the application-data folder.
inline constexpr std::string_view kUserDictionaryFolder = "Velmora/Common";

// The outside libraries the engine binds.
enum class EngineLibrary { morvane, brevon, dunmere, kelvis, sarvel };
// The file name of an outside library ("libmorvane.so").
std::string engineLibraryFileName(EngineLibrary library);
// The library a file name designates, compared without regard to case; also accepts the bare name
// ("morvane") and the name with ".dll". False when the name is none of the five.
bool engineLibraryByName(std::string_view name, EngineLibrary& library);

// The folder of the engine's own code (the module this code is linked into).
std::filesystem::path engineModuleFolder();
// Makes engineModuleFolder answer `folder` (empty: the real folder again). For tests and embedding hosts.
void setEngineModuleFolder(const std::filesystem::path& folder);

// A machine setting of the setup key as a folder: only a string value of at most 259 bytes that names an
// absolute path counts; empty otherwise.
std::filesystem::path setupFolderSetting(std::u16string_view valueName);

// Loads `fileName` (a plain file name, no folder) by the system search, then from the engine's folder, then
// from the folder of the setup setting `valueName`. A closed Library when none loads; errorText lists the
// attempts.
ferro::platform::Library loadFromEngineFolders(const std::string& fileName, std::u16string_view valueName,
                                               std::string* errorText = nullptr);

// The loaded outside library, loading it on first use (the search above for morvane, brevon, dunmere and
// kelvis; the system search for sarvel). Throws DelayLoadException when it cannot be loaded.
const ferro::platform::Library& engineLibrary(EngineLibrary library);
// A function of an outside library; throws DelayLoadException when the library or the function is missing.
void* engineLibrarySymbol(EngineLibrary library, const char* name);
template <typename F>
F engineLibraryFunction(EngineLibrary library, const char* name) {
    return reinterpret_cast<F>(engineLibrarySymbol(library, name));
}

// Whether an outside library can be loaded: the name is one of the five; never throws.
bool IsEngineDllAvailable(const std::string& fileName);

// Component result codes of the default-path lookup.
inline constexpr int32_t kHrOk = 0;
inline constexpr int32_t kHrFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kHrPointer = static_cast<int32_t>(0x80004003u);
inline constexpr int32_t kHrInvalidArg = static_cast<int32_t>(0x80070057u);
inline constexpr int32_t kHrOutOfMemory = static_cast<int32_t>(0x8007000Eu);

// The installed data folder: the environment variable FERROLINT_DATA_DIR when set, else
// ../share/ferrolint from the engine's folder.
std::filesystem::path installedDataFolder();

// The default file of a dictionary key ("校正用システム辞書" -> the system folder's ZMPRF4ST.DIC). The
// system file must exist; the user folder is created when missing, its file need not exist. `out` is
// cleared first and set only on kHrOk; a null identifier counts as empty. kHrPointer for a null out,
// kHrInvalidArg for a key without a default file, kHrFail when a folder or file is missing.
int32_t GetDefaultDicPathByID(const char16_t* identifier, std::u16string* out);

// Why an installed dictionary has no default file, for messages: "ZMPRF4ST.DIC is not in the data folder F
// (FERROLINT_DATA_DIR)", with what is at its name when something is; empty when the file is there or the key names
// a user dictionary or no file.
std::string defaultDicPathProblem(std::u16string_view identifier);

// Why the user's dictionary folder ($XDG_DATA_HOME/Velmora/Common) is not there to be used, for messages: no
// data folder (neither XDG_DATA_HOME nor HOME set), a file where one of its folders should be, a folder that
// cannot be made (with the system's reason), a name that holds bytes that are no UTF-8 (the dictionaries' paths
// are UTF-16 texts, so such a folder cannot hold them). Empty when the folder is there.
std::string userDictionaryFolderProblem();

// A name with every byte that is no part of a UTF-8 sequence shown as \xNN; empty when the name is UTF-8.
std::string nonUtf8NameText(const std::string& name);

// Creates a folder with its missing parents; true when it exists afterwards; false for an empty path.
bool ensureDirectory(const std::string& path);

// How the component layer reports the engine's last error (it gives the component result).
using EngineErrorReporter = std::function<int32_t()>;
// Passes a dictionary path to the engine: kHrOk when `setPath` succeeds, else what `report` gives for the
// refusal (kHrFail without a reporter). The proofreading object calls it with its own facade and reporter.
int32_t setEngineDicPath(const std::function<bool(const std::u16string&, const std::u16string&)>& setPath,
                         const EngineErrorReporter& report, const std::u16string& identifier,
                         const std::u16string& path);

}  // namespace zmprf
