// Fuzz target for the input-method settings reader: the input is a whole settings file, asked for as the
// user-dictionary utility asks (in-use flag, list size, then the list into entries of that size). Nothing may
// crash or write past the entries.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "outside/sarvel/sarvel.h"
#include "platform/fs.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string config =
            (ferro::platform::tempDirectory() / ("sarvel-settings-fuzz-" + std::to_string(getpid()))).string();
        ferro::platform::ensureDirectory(config + "/sarvel");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        return config;
    }();
    if (!ferro::platform::writeFileAtomic(folder + "/sarvel/settings.txt",
                                          std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    SarvelUserDicSetting setting{};
    if (sarvel_getUserDicSetting(&setting) == 0 || setting.inUse == 0) return 0;
    SarvelDicListInfo info{};
    if (sarvel_getDicListInfo(&info) == 0) return 0;
    std::vector<SarvelDicEntry> entries(info.entryCount);
    SarvelDicListRequest request{};
    request.capacity = info.entryCount;
    request.entries = entries.data();
    if (sarvel_getDicList(&request) == 0) return 0;
    if (request.current >= entries.size()) __builtin_trap();
    if (::strnlen(entries[request.current].path, kSarvelDicPathBytes) >= kSarvelDicPathBytes) __builtin_trap();
    return 0;
}
