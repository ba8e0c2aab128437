// Which user dictionary the input-method product uses, asked of its library (libsarvel.so) through the
// engine's library loading (engine/foundation/engine_files.h).
#pragma once

#include <string>

namespace zmprf {

enum class NuvikUserDicAnswer {
    unavailable,  // the library cannot be loaded, or lacks one of the entry points asked
    refused,      // one of its calls answered 0, or the current entry it named is missing or empty
    none,         // no user dictionary is in use
    found,        // `path` holds the current user dictionary
    outOfMemory,  // the dictionary list could not be reserved
};

// Tells the library the interface version, asks whether a user dictionary is in use, how long the dictionary
// list is, then for the list itself and the index of the current entry, whose path (CP932) is given as UTF-16.
NuvikUserDicAnswer queryNuvikUserDic(std::u16string& path);

}  // namespace zmprf
