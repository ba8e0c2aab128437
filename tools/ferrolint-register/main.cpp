// ferrolint-register [--unregister] LIBRARY: registers (or unregisters) an in-process component server
// in the settings store, by loading it from its absolute path and calling its registration entry point.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/library.h"

namespace {

using RegistrationFunction = std::int32_t (*)();

int usage() {
    std::cerr << "usage: ferrolint-register [--unregister] LIBRARY\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--unregister") {
            unregister = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (path.empty()) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) return usage();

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
    return 0;
}
