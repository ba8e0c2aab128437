/*
 * Asks the input-method library, in a fixed chain of calls, for the path of the user dictionary in
 * use. The entry points are resolved first, then the version is told, the setting read, and the
 * list fetched in two steps, its length and then its entries. Each step that fails ends the query
 * with its own answer, and the path is filled only at the very end.
 */
#include "engine/userdic/input_method_settings.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/foundation/engine_files.h"
#include "outside/sarvel/sarvel.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

struct SettingsCalls {
    decltype(&sarvel_notifyInterfaceVersion) notifyInterfaceVersion = nullptr;  // ordinal 1
    decltype(&sarvel_getUserDicSetting) getUserDicSetting = nullptr;            // ordinal 3
    decltype(&sarvel_getDicListInfo) getDicListInfo = nullptr;                  // ordinal 7
    decltype(&sarvel_getDicList) getDicList = nullptr;                          // ordinal 6

    // All four or none: a missing one counts as a library that does not load.
    bool resolve() {
        // A library that is not there is answered without an exception; the catch below is for one
        // that is there but lacks an entry point.
        if (!IsEngineDllAvailable(engineLibraryFileName(EngineLibrary::sarvel))) return false;
        try {
            notifyInterfaceVersion = engineLibraryFunction<decltype(notifyInterfaceVersion)>(
                EngineLibrary::sarvel, "sarvel_notifyInterfaceVersion");
            getUserDicSetting = engineLibraryFunction<decltype(getUserDicSetting)>(EngineLibrary::sarvel,
                                                                                   "sarvel_getUserDicSetting");
            getDicListInfo =
                engineLibraryFunction<decltype(getDicListInfo)>(EngineLibrary::sarvel, "sarvel_getDicListInfo");
            getDicList = engineLibraryFunction<decltype(getDicList)>(EngineLibrary::sarvel, "sarvel_getDicList");
            return true;
        } catch (const DelayLoadException&) {
            return false;
        }
    }
};

}  // namespace

NuvikUserDicAnswer queryNuvikUserDic(std::u16string& path) {
    // Cleared before anything can fail, so a caller never sees an old path beside an answer other
    // than found.
    path.clear();
    SettingsCalls calls;
    if (!calls.resolve()) return NuvikUserDicAnswer::unavailable;
    if (calls.notifyInterfaceVersion(kSarvelInterfaceVersion) == 0) return NuvikUserDicAnswer::refused;

    SarvelUserDicSetting setting{};
    if (calls.getUserDicSetting(&setting) == 0) return NuvikUserDicAnswer::refused;
    if (setting.inUse == 0) return NuvikUserDicAnswer::none;

    SarvelDicListInfo info{};
    if (calls.getDicListInfo(&info) == 0) return NuvikUserDicAnswer::refused;
    std::vector<SarvelDicEntry> entries;
    try {
        // The count comes from the library and may be absurdly large: resize throws length_error
        // beyond the vector's maximum and bad_alloc when the memory is not there.
        entries.resize(info.entryCount);  // zeroed
    } catch (const std::bad_alloc&) {
        return NuvikUserDicAnswer::outOfMemory;
    } catch (const std::length_error&) {
        return NuvikUserDicAnswer::outOfMemory;
    }
    SarvelDicListRequest request{};
    // The capacity must match the vector's size, since the library writes through the raw pointer.
    request.capacity = info.entryCount;
    request.entries = entries.data();
    if (calls.getDicList(&request) == 0) return NuvikUserDicAnswer::refused;

    // The current entry must be one of the list, with a terminated, non-empty path.
    if (request.current >= entries.size()) return NuvikUserDicAnswer::refused;
    const SarvelDicEntry& current = entries[request.current];
    // strnlen stops at the end of the field, so a path without a terminating zero gives exactly
    // kSarvelDicPathBytes and is told apart from a path that fits.
    const std::size_t length = ::strnlen(current.path, kSarvelDicPathBytes);
    if (length == 0 || length == kSarvelDicPathBytes) return NuvikUserDicAnswer::refused;
    path = ferro::platform::fromNarrowPath(std::string(current.path, length));
    return NuvikUserDicAnswer::found;
}

}  // namespace zmprf
