/*
 * Finds the engine's outside libraries and default dictionary files, and words the reasons when a
 * dictionary cannot be had. Libraries are loaded on demand into process-wide slots that later
 * calls reuse, while folders are worked out afresh on each call from the module folder, the
 * machine settings and the environment. The module folder can be overridden, which moves both the
 * library search and the installed data folder. The lookup functions return result codes, and the
 * separate problem functions repeat the same folder choices to explain a failure, so the two sides
 * have to change together.
 */
#include "engine/foundation/engine_files.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/codec.h"
#include "platform/file_problems.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace zmprf {

namespace fs = std::filesystem;

namespace {

// Counted in UTF-8 bytes after conversion, not in UTF-16 units: a slash and 86 kana of three bytes
// each make exactly 259 and still pass.
constexpr size_t kSettingLimitBytes = 259;

// One default file: the dictionary key it answers to, its file name, and whether it lies in the
// per-user folder instead of the system dictionary folder.
struct DefaultFile {
    std::u16string_view key;
    const char* fileName;
    bool userFolder;
};

// Keys are compared exactly, unit by unit. They must stay distinct, because the lookups run
// through the whole table and a later duplicate would win.
constexpr DefaultFile kDefaultFiles[] = {
    {u"校正用システム辞書", "ZMPRF4ST.DIC", false},
    {u"校正用ユーザー辞書", "ZMTPRF2U.DIC", true},
    {u"ビジネス文校正用拡張辞書", "ZMPRFBIZT.DIC", false},
    {u"共起用例システム辞書", "ZMPRF4AIT.DIC", false},
    {u"名称変更システム辞書", "ZMPRF4NCT.DIC", false},
    {u"ビジネス文ルール辞書", "ZMPRFRBIZT.DIC", false},
    {u"前株・後株ルール辞書", "ZMPRFRCOT.DIC", false},
    {u"回りくどい表現ルール辞書", "ZMPRFRRAT.DIC", false},
    {u"命令的表現ルール辞書", "ZMPRFRIMPT.DIC", false},
    {u"あいまいな程度・時期表現ルール辞書", "ZMPRFRAMDT.DIC", false},
    {u"あいまいな文末表現ルール辞書", "ZMPRFRAMET.DIC", false},
    {u"スペルチェック英単語辞書", "ZMENG2.DSS", false},
    {u"スペルチェック日本語名称辞書", "ZMJPNNM.DSS", false},
    {u"スペルチェックユーザー辞書", "ZMTENG2U.DSS", true},
};

// Indexed by the value of EngineLibrary, so the order must match the enum. The count of five is
// repeated in loadedLibraries and in the loop of engineLibraryByName.
constexpr const char* kLibraryNames[] = {"morvane", "brevon", "dunmere", "kelvis", "sarvel"};

// Folds only A-Z, so the comparison does not depend on the process locale.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// A slash would let the name leave the folder it is joined to, and would make the system loader
// take it as a path instead of searching. A NUL would cut the name short once it is passed on as a
// C string.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Guards folderOverride. As a function-local static it is built on first use, so it also works
// when called during static initialisation elsewhere.
std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold stateMutex while using the returned reference; an empty path means no override.
fs::path& folderOverride() {
    static fs::path folder;
    return folder;
}

// One slot per EngineLibrary value, filled by engineLibrary under its own mutex. A filled slot is
// not replaced, so references to it stay good while the process runs normally.
std::array<ferro::platform::Library, 5>& loadedLibraries() {
    static std::array<ferro::platform::Library, 5> libraries;
    return libraries;
}

// Does nothing when called; its address tells moduleDirectory which loaded module holds this code.
void anchor() {}

}  // namespace

std::string engineLibraryFileName(EngineLibrary library) {
    return std::string("lib") + kLibraryNames[static_cast<int>(library)] + ".so";
}

bool engineLibraryByName(std::string_view name, EngineLibrary& library) {
    for (int i = 0; i < 5; ++i) {
        std::string bare = kLibraryNames[i];
        // "Morvane.DLL", "libmorvane.so" and "MORVANE" all match index 0 and give
        // EngineLibrary::morvane. On a miss the output argument is left untouched.
        if (equalsIgnoringCase(name, bare) || equalsIgnoringCase(name, bare + ".dll") ||
            equalsIgnoringCase(name, "lib" + bare + ".so")) {
            library = static_cast<EngineLibrary>(i);
            return true;
        }
    }
    return false;
}

fs::path engineModuleFolder() {
    {
        // The path is copied out while the lock is held, and the inner block frees the lock before
        // the module lookup below.
        std::lock_guard<std::mutex> lock(stateMutex());
        if (!folderOverride().empty()) return folderOverride();
    }
    return ferro::platform::moduleDirectory(reinterpret_cast<const void*>(&anchor));
}

void setEngineModuleFolder(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(stateMutex());
    folderOverride() = folder;
}

fs::path setupFolderSetting(std::u16string_view valueName) {
    std::u16string value;
    if (ferro::platform::registryReadString(ferro::platform::RegistryScope::machine, kSetupFolderKey, valueName,
                                            value) != ferro::platform::RegistryStatus::ok)
        return {};
    std::string folder = ferro::platform::toUtf8(value);
    // An unusable value is treated like a missing one, so callers need a single test for empty.
    // The leading slash keeps a setting from being resolved against the current directory.
    if (folder.empty() || folder.size() > kSettingLimitBytes || folder[0] != '/' ||
        folder.find('\0') != std::string::npos)
        return {};
    return fs::path(folder);
}

ferro::platform::Library loadFromEngineFolders(const std::string& fileName, std::u16string_view valueName,
                                               std::string* errorText) {
    using ferro::platform::Library;
    std::string errors;
    // Joins the failure texts with "; " in the order of the attempts and leaves out empty ones.
    auto note = [&](const std::string& text) {
        if (!text.empty()) errors += (errors.empty() ? "" : "; ") + text;
    };
    // Checked before the first attempt, since the same name is later appended to two folders.
    if (!isPlainFileName(fileName)) {
        if (errorText != nullptr) *errorText = "not a plain library file name: " + fileName;
        return Library();
    }
    std::string text;
    Library library = Library::loadSystem(fileName, &text);
    if (library) return library;
    note(text);

    fs::path own = engineModuleFolder();
    // Joining an empty folder would give the bare file name again, so this step is skipped when
    // the module folder is unknown.
    if (!own.empty()) {
        text.clear();
        library = Library::loadPath(own / fileName, &text);
        if (library) return library;
        note(text);
    }

    fs::path setting = setupFolderSetting(valueName);
    if (!setting.empty()) {
        text.clear();
        library = Library::loadPath(setting / fileName, &text);
        if (library) return library;
        note(text);
    } else {
        note("no folder setting " + ferro::platform::toUtf8(valueName));
    }
    // Written only when every attempt failed; after a successful load the caller's string keeps
    // its old content.
    if (errorText != nullptr) *errorText = errors;
    return Library();
}

const ferro::platform::Library& engineLibrary(EngineLibrary which) {
    static std::mutex librariesMutex;
    // Held through the whole load, so two threads asking for the same library load it once.
    // engineModuleFolder takes stateMutex inside this lock, so code that holds stateMutex must not
    // call in here.
    std::lock_guard<std::mutex> lock(librariesMutex);
    ferro::platform::Library& slot = loadedLibraries()[static_cast<size_t>(which)];
    if (slot) return slot;
    std::string name = engineLibraryFileName(which);
    // The input-method library is found by the normal search, which for the engine library covers its own
    // folder through its run path; that folder is named too, for a runtime (a sanitizer's) that calls dlopen in
    // the engine's stead, so that the engine's run path is not searched.
    ferro::platform::Library library;
    if (which == EngineLibrary::sarvel) {
        library = ferro::platform::Library::loadSystem(name);
        if (const fs::path own = engineModuleFolder(); !library && !own.empty()) {
            library = ferro::platform::Library::loadPath(own / name);
        }
    } else {
        library = loadFromEngineFolders(name, kSetupValueLibraryFolder);
    }
    if (!library) throw DelayLoadException();
    // The slot is filled only after a successful load. A failure throws with the slot still empty,
    // and the next call searches again.
    slot = std::move(library);
    return slot;
}

void* engineLibrarySymbol(EngineLibrary library, const char* name) {
    void* address = engineLibrary(library).symbol(name);
    if (address == nullptr) throw DelayLoadException();
    return address;
}

bool IsEngineDllAvailable(const std::string& fileName) {
    EngineLibrary library;
    if (!engineLibraryByName(fileName, library)) return false;
    try {
        // The test is a real load: on success the library stays in its slot and a later
        // engineLibrary call returns it at once.
        engineLibrary(library);
        return true;
    } catch (const DelayLoadException&) {
        return false;
    }
}

fs::path installedDataFolder() {
    std::string fromEnvironment = ferro::platform::environmentVariable("FERROLINT_DATA_DIR");
    // A relative value is ignored and the folder beside the module is used instead.
    if (!fromEnvironment.empty() && fromEnvironment[0] == '/') return fs::path(fromEnvironment);
    fs::path own = engineModuleFolder();
    if (own.empty()) return {};
    // With the module in /opt/app/lib this gives /opt/app/share/ferrolint. The ".." is removed
    // from the text alone, without touching the disk, so symbolic links are not followed here.
    return (own / ".." / "share" / "ferrolint").lexically_normal();
}

namespace {

// The length of the UTF-8 sequence at `at`, 0 when the bytes there are no UTF-8.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at) {
    // The cast keeps bytes from 0x80 up positive; `at` must lie inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    // Continuation bytes, C0 and C1 (which could only start overlong forms) and everything from F5
    // up fall through to 0.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                                  ? 4
                                                                                               : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    // There is a second byte here, since one-byte sequences have already returned. Only these four
    // leads narrow its range: ED A0 80, for example, would be the surrogate U+D800.
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
        return 0;  // overlong, a surrogate, past U+10FFFF
    }
    return length;
}

}  // namespace

std::string nonUtf8NameText(const std::string& name) {
    std::string shown;
    bool foreign = false;
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = utf8SequenceLength(name, at); length > 0) {
            shown.append(name, at, length);
            at += length;
            continue;
        }
        // Four characters and the closing NUL fit with room to spare.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(name[at]));
        shown += escaped;
        foreign = true;
        // Only one byte is skipped, so reading picks up again at the next good sequence. A cut-off
        // E3 81 at the end is shown as \xE3\x81.
        ++at;
    }
    return foreign ? shown : std::string();
}

int32_t GetDefaultDicPathByID(const char16_t* identifier, std::u16string* out) {
    if (out == nullptr) return kHrPointer;
    out->clear();
    // An empty key matches no entry, so a null identifier ends in kHrInvalidArg.
    std::u16string_view key = identifier != nullptr ? std::u16string_view(identifier) : std::u16string_view();
    const DefaultFile* entry = nullptr;
    for (const DefaultFile& file : kDefaultFiles)
        if (file.key == key) entry = &file;
    if (entry == nullptr) return kHrInvalidArg;

    try {
        fs::path path;
        if (!entry->userFolder) {
            fs::path folder = setupFolderSetting(kSetupValueDictionaryFolder);
            // The installed folder stands in only when the setting is absent or unusable. A usable
            // setting whose folder lacks the file gives kHrFail, with no second try.
            if (folder.empty()) folder = installedDataFolder();
            if (folder.empty()) return kHrFail;
            path = folder / entry->fileName;
            if (!ferro::platform::isRegularFile(path)) return kHrFail;
        } else {
            fs::path appData = ferro::platform::appDataDirectory(true);
            if (appData.empty()) return kHrFail;
            fs::path folder = appData / kUserDictionaryFolder;
            // Paths reach the dictionaries as UTF-16 texts: a name that is no UTF-8 would name another folder.
            if (!nonUtf8NameText(folder.string()).empty()) return kHrFail;
            if (!ensureDirectory(folder.string())) return kHrFail;
            path = folder / entry->fileName;
        }
        *out = ferro::platform::fromUtf8(path.string());
        return kHrOk;
    } catch (const std::bad_alloc&) {
        out->clear();
        return kHrOutOfMemory;
    }
}

std::string defaultDicPathProblem(std::u16string_view identifier) {
    const DefaultFile* entry = nullptr;
    for (const DefaultFile& file : kDefaultFiles)
        if (file.key == identifier) entry = &file;
    if (entry == nullptr || entry->userFolder) return {};
    const fs::path setting = setupFolderSetting(kSetupValueDictionaryFolder);
    // Must choose the folder the way GetDefaultDicPathByID does, or the message would name a place
    // that was not searched.
    const fs::path folder = setting.empty() ? installedDataFolder() : setting;
    if (folder.empty()) return "no data folder is known for " + std::string(entry->fileName);
    const fs::path path = folder / entry->fileName;
    if (ferro::platform::isRegularFile(path)) return {};
    // Read again only to tell whether the folder came from the variable, by the same test for a
    // leading slash as in installedDataFolder.
    const std::string variable = ferro::platform::environmentVariable("FERROLINT_DATA_DIR");
    const std::string where = !setting.empty() ? "the dictionary folder " + folder.string() + " (the setup setting " +
                                                     ferro::platform::toUtf8(kSetupValueDictionaryFolder) + ")"
                              : !variable.empty() && variable[0] == '/'
                                  ? "the data folder " + folder.string() + " (FERROLINT_DATA_DIR)"
                                  : "the data folder " + folder.string();
    std::string problem = ferro::platform::unreadableFileText(path);
    // The missing folder is named only when the file itself gave no reason.
    if (problem.empty() && !ferro::platform::isDirectory(folder)) problem = "the folder does not exist";
    return std::string(entry->fileName) + " is not in " + where + (problem.empty() ? "" : " (" + problem + ")");
}

std::string userDictionaryFolderProblem() {
    const fs::path data = ferro::platform::appDataDirectory(false);
    if (data.empty()) return "no data folder: neither XDG_DATA_HOME nor HOME is set";
    const fs::path folder = data / kUserDictionaryFolder;
    if (const std::string shown = nonUtf8NameText(folder.string()); !shown.empty()) {
        return "the folder " + shown + " cannot hold the user dictionaries: its name holds bytes that are no UTF-8 " +
               "(shown as \\xNN), which the dictionaries' paths cannot carry; set XDG_DATA_HOME to a folder whose " +
               "name is UTF-8";
    }
    if (ferro::platform::isDirectory(folder)) return {};
    // The first part of the path that is there but no folder, else the reason the folders cannot be made.
    for (fs::path part = folder;; part = part.parent_path()) {
        std::error_code ec;
        const fs::file_status status = fs::status(part, ec);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) return "the data folder " + folder.string() + " cannot be made: " +
                                                  part.string() + " is a file, not a folder";
            break;
        }
        // The root is its own parent, and a relative path runs out of parents; either one ends the
        // climb.
        if (!part.has_parent_path() || part == part.parent_path()) break;
    }
    std::error_code ec;
    // Really tries to make the folders, as that is how the system's reason is obtained. An empty
    // answer can therefore mean that the folder has just been created.
    fs::create_directories(folder, ec);
    if (ec) return "the data folder " + folder.string() + " cannot be made: " + ec.message();
    return {};
}

bool ensureDirectory(const std::string& path) {
    if (path.empty()) return false;
    return ferro::platform::ensureDirectory(fs::path(path));
}

int32_t setEngineDicPath(const std::function<bool(const std::u16string&, const std::u16string&)>& setPath,
                         const EngineErrorReporter& report, const std::u16string& identifier,
                         const std::u16string& path) {
    // An empty `setPath` counts as a refusal, and the reporter is then asked for the result.
    if (setPath && setPath(identifier, path)) return kHrOk;
    return report ? report() : kHrFail;
}

}  // namespace zmprf
