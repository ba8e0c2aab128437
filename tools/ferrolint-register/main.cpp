// ferrolint-register [--user] [--unregister] LIBRARY: registers (or unregisters) an in-process component server
// in the settings store, by loading it from its absolute path and calling its registration entry point, and
// says which store it wrote.
//
// A server registers itself for the whole machine; with --user its entries go to the current user's store
// instead (a user's own installation). Unregistering also takes away the values that the server's registration
// writes and its own unregistration keeps (such as its application entry), and the keys that registration made
// and that are left empty, so that a store holds nothing of an installation that is gone. A store left with no
// value at all is removed. A store that cannot be read (damaged, or not readable) is named with what to do, and
// nothing runs.
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/library.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;
using ferro::platform::RegistryData;
using ferro::platform::RegistryScope;
using ferro::platform::RegistryStatus;
using RegistrationFunction = std::int32_t (*)();

constexpr const char* kUsage = "usage: ferrolint-register [--user] [--unregister] LIBRARY";

int usage(const std::string& problem) {
    std::cerr << "ferrolint-register: " << problem << " (" << kUsage << ")\n";
    return 2;
}

struct StoredValue {
    std::u16string key;
    std::u16string name;
    RegistryData data;
};

struct StoreContents {
    std::vector<std::u16string> keys;  // parents before their subkeys
    std::vector<StoredValue> values;
};

// Every key and value of the scope's store under `key`, depth first.
void collect(RegistryScope scope, const std::u16string& key, StoreContents& out) {
    if (!key.empty()) out.keys.push_back(key);
    std::vector<ferro::platform::RegistryValueInfo> values;
    if (!key.empty() && ferro::platform::registryListValues(scope, key, values) == RegistryStatus::ok) {
        for (const auto& value : values) {
            RegistryData data;
            if (ferro::platform::registryRead(scope, key, value.name, data) == RegistryStatus::ok)
                out.values.push_back({key, value.name, data});
        }
    }
    std::vector<std::u16string> subkeys;
    if (ferro::platform::registryListSubkeys(scope, key, subkeys) != RegistryStatus::ok) return;
    for (const auto& subkey : subkeys) collect(scope, key.empty() ? subkey : key + u"\\" + subkey, out);
}

// The keys and values that `registration` writes, found by running it against a scratch store of its own.
std::optional<StoreContents> writtenBy(RegistrationFunction registration, RegistryScope scope) {
    std::error_code ec;
    std::string pattern = (ferro::platform::tempDirectory() / "ferrolint-register-XXXXXX").string();
    const char* scratch = ::mkdtemp(pattern.data());
    if (scratch == nullptr) return std::nullopt;
    const std::string saved = ferro::platform::environmentVariable("FERROLINT_REGISTRY_DIR");
    const bool hadSaved = std::getenv("FERROLINT_REGISTRY_DIR") != nullptr;
    ::setenv("FERROLINT_REGISTRY_DIR", scratch, 1);
    std::optional<StoreContents> written;
    if (registration() >= 0) {
        written.emplace();
        collect(scope, u"", *written);
    }
    if (hadSaved) {
        ::setenv("FERROLINT_REGISTRY_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("FERROLINT_REGISTRY_DIR");
    }
    fs::remove_all(scratch, ec);
    return written;
}

// Takes away what a registration wrote (`written`) and its unregistration left: values still holding what it
// wrote, then the keys it made that are empty now, subkeys first.
void removeLeftovers(RegistryScope scope, const StoreContents& written) {
    for (const StoredValue& value : written.values) {
        RegistryData data;
        if (ferro::platform::registryRead(scope, value.key, value.name, data) == RegistryStatus::ok &&
            data == value.data) {
            ferro::platform::registryDeleteValue(scope, value.key, value.name);
        }
    }
    for (auto key = written.keys.rbegin(); key != written.keys.rend(); ++key) {
        std::vector<ferro::platform::RegistryValueInfo> values;
        std::vector<std::u16string> subkeys;
        if (ferro::platform::registryListValues(scope, *key, values) == RegistryStatus::ok && values.empty() &&
            ferro::platform::registryListSubkeys(scope, *key, subkeys) == RegistryStatus::ok && subkeys.empty()) {
            ferro::platform::registryDeleteKey(scope, *key);
        }
    }
}

// The failure a busy store's write answers (hresultFromRegistry of RegistryStatus::busy).
constexpr std::uint32_t kStoreBusy = 0x80070021u;

int failed(const fs::path& library, const char* entry, std::int32_t hr, RegistryScope scope) {
    if (static_cast<std::uint32_t>(hr) == kStoreBusy) {
        // Another process kept the store's lock for the whole wait: name the lock and who holds it.
        std::cerr << ferro::platform::registryFile(scope).string() << ": "
                  << ferro::platform::registryBusyText(scope, ferro::platform::kRegistryLockWaitMs) << "\n";
        return 1;
    }
    // A write that failed (a full disk, a file size limit) says why.
    const std::string why = ferro::platform::registryLastWriteError();
    std::cerr << library.string() << ": " << entry << " failed (0x" << std::hex << static_cast<std::uint32_t>(hr)
              << (why.empty() ? std::string() : ": " + why) << ")\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file size limit a write that passes it fails (and says so) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    bool unregister = false;
    bool user = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << "\n"
                      << "Registers the component server LIBRARY (e.g. build/lib/liborvika.so) in the machine's settings\n"
                         "store ($FERROLINT_REGISTRY_DIR/machine.json, else /etc/ferrolint/registry/machine.json), or\n"
                         "with --user in the current user's ($FERROLINT_REGISTRY_DIR/user.json, else\n"
                         "$XDG_CONFIG_HOME/ferrolint/registry/user.json), so that the checking service finds it.\n"
                         "When another process keeps the store's lock (STORE.lock) for 10 seconds while the store does\n"
                         "not change, it names the lock and its holder and ends with status 1.\n";
            return 0;
        }
        if (arg == "--unregister") {
            unregister = true;
        } else if (arg == "--user") {
            user = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else if (path.empty()) {
            path = arg;
        } else {
            return usage("one LIBRARY only");
        }
    }
    if (path.empty()) return usage("name the LIBRARY");

    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) {
        std::cerr << path << ": " << ec.message() << "\n";
        return 1;
    }
    std::string error;
    const auto library = ferro::platform::Library::loadPath(absolute, &error);
    if (!library) {
        std::cerr << "the library cannot be loaded: " << error << "\n";
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto function = library.function<RegistrationFunction>(entry, &error);
    if (!function) {
        std::cerr << "the library cannot be used: " << absolute.string() << ": it is no component server (it has no "
                  << entry << ")\n";
        return 1;
    }
    const RegistryScope scope = user ? RegistryScope::currentUser : RegistryScope::machine;
    ferro::platform::registryRedirectMachineToUser(user);
    const std::string store = ferro::platform::registryFile(scope).string();
    // A store that cannot be read is never written: say which file it is and what to do, before the server
    // tries and fails with a bare error code.
    const RegistryStatus readable = ferro::platform::registryKeyExists(scope, u"Software");
    if (readable == RegistryStatus::corrupt || readable == RegistryStatus::ioError) {
        // Why it cannot be read: a FIFO, a device or a folder in its place is named, never waited on.
        const std::string why = ferro::platform::registryReadProblem(scope);
        std::cerr << store << ": " << ferro::platform::registryStatusText(readable)
                  << (readable == RegistryStatus::corrupt
                          ? " (not a settings store that can be read): repair it, or move it aside (the settings "
                            "in it are then lost), and run again\n"
                          : (why.empty() ? "" : " (" + why + ")") + ": check what it is and its permissions, and run "
                            "again\n");
        return 1;
    }
    // Nor is one whose lock or folder cannot be had (a folder or a link in the lock's place, a folder that cannot
    // be made): named, instead of the server's bare error code.
    const auto unwritable = [&] {
        const std::string problem = ferro::platform::registryWriteProblem(scope);
        if (!problem.empty()) std::cerr << store << ": the settings store cannot be written: " << problem << "\n";
        return !problem.empty();
    };
    if (!unregister) {
        if (unwritable()) return 1;
        const std::int32_t hr = function();
        if (hr < 0) return failed(absolute, entry, hr, scope);
        std::cout << "registered " << absolute.string() << " in the settings store " << store << "\n";
        return 0;
    }

    const auto registration = library.function<RegistrationFunction>("DllRegisterServer", &error);
    const std::optional<StoreContents> written = registration ? writtenBy(registration, scope) : std::nullopt;
    if (!written) {
        std::cerr << absolute.string() << ": cannot tell what its registration writes\n";
        return 1;
    }
    const std::int32_t hr = function();
    if (hr < 0) return unwritable() ? 1 : failed(absolute, entry, hr, scope);
    removeLeftovers(scope, *written);
    bool removed = false;
    const RegistryStatus status = ferro::platform::registryRemoveIfEmpty(scope, removed);
    if (status != RegistryStatus::ok) {
        std::cerr << store << ": "
                  << (status == RegistryStatus::busy
                          ? ferro::platform::registryBusyText(scope, ferro::platform::kRegistryLockWaitMs)
                          : std::string(ferro::platform::registryStatusText(status)))
                  << "\n";
        return 1;
    }
    std::cout << "unregistered " << absolute.string() << " in the settings store " << store
              << (removed ? " (removed: nothing was left in it)" : "") << "\n";
    return 0;
}
