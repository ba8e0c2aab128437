// ferrolint-register [--unregister] LIBRARY: registers (or unregisters) an in-process component server
// in the settings store, by loading it from its absolute path and calling its registration entry point, and
// says which store it wrote.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/library.h"
#include "platform/registry.h"

namespace {

using RegistrationFunction = std::int32_t (*)();

constexpr const char* kUsage = "usage: ferrolint-register [--unregister] LIBRARY";

int usage(const std::string& problem) {
    std::cerr << "ferrolint-register: " << problem << " (" << kUsage << ")\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << "\n"
                      << "Registers the component server LIBRARY (e.g. build/lib/liborvika.so) in the current user's\n"
                         "settings store ($FERROLINT_REGISTRY_DIR/user.json, else\n"
                         "$XDG_CONFIG_HOME/ferrolint/registry/user.json), so that the checking service finds it.\n";
            return 0;
        }
        if (arg == "--unregister") {
            unregister = true;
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
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) {
        std::cerr << path << ": " << ec.message() << "\n";
        return 1;
    }
    std::string error;
    const auto library = ferro::platform::Library::loadPath(absolute, &error);
    if (!library) {
        std::cerr << absolute.string() << ": cannot load: " << error << "\n";
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto function = library.function<RegistrationFunction>(entry, &error);
    if (!function) {
        std::cerr << absolute.string() << ": no " << entry << ": " << error << "\n";
        return 1;
    }
    const std::int32_t hr = function();
    if (hr < 0) {
        std::cerr << absolute.string() << ": " << entry << " failed (0x" << std::hex << static_cast<std::uint32_t>(hr)
                  << ")\n";
        return 1;
    }
    std::cout << (unregister ? "unregistered " : "registered ") << absolute.string() << " in the settings store "
              << ferro::platform::registryFile(ferro::platform::RegistryScope::currentUser).string() << "\n";
    return 0;
}
