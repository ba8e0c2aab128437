// Checks and small helpers for files named by users: path checks, same-file detection, reserved device
// names, reading and writing a few bytes at an offset, and loading a library from the engine's folders.
//
// Paths are absolute POSIX paths ('/' separates folders). The checks keep the engine's rules: no empty
// path, no path of 260 CP932 bytes or more, no refused characters, no reserved device names (files must
// stay usable on the product's other platforms), no doubled separators, and a file where a file is
// expected in a folder that exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/library.h"

namespace zmprf {

enum PathCheck : uint32_t {
    kPathUsable = 0,
    kPathEmpty = 1,
    kPathTooLong = 2,
    kPathInvalidCharacter = 3,
    kPathReservedName = 4,
    kPathUnusable = 5,  // not absolute, doubled separator, missing folder, or the wrong kind of target
};

// Path-length limit of the checks: a path's CP932 form must be shorter than this many bytes.
inline constexpr size_t kPathLimitBytes = 260;

// Checks a path given by a user. expectFile: true for a file, false for a folder.
PathCheck checkFilePath(const std::u16string& path, bool expectFile);

// True when the name part of the path (without folder and extension) is a reserved device name ("AUX",
// "CON", "PRN", "NUL", "CLOCK$", "xmsxxxx0", "COM1".."COM9", "LPT1".."LPT9"), compared without regard to case.
bool isReservedDeviceName(const std::u16string& path);

// The first pair (i < j) of paths that name the same file: the same existing file (device and inode), or
// the same absolute, normalised path. Null or empty entries match nothing. Out indices may be null.
bool findSamePathPair(const char16_t* const* paths, int count, int* first, int* second);
bool findSamePathPair(const std::vector<std::u16string>& paths, int* first, int* second);

// Reads `count` bytes at `offset` of an existing file into `buffer`. Returns the number of bytes actually
// read (fewer at the end of the file; 0 when the file cannot be opened). `opened`, when given, tells an
// open failure from a short file.
size_t readFileBytesAt(const std::u16string& path, void* buffer, uint64_t offset, size_t count, bool* opened = nullptr);
// Writes `count` bytes at `offset` of an existing file. Returns the number of bytes actually written and
// flushed; anything less than `count` is a failure (0 when the file cannot be opened).
size_t writeFileBytesAt(const std::u16string& path, const void* buffer, uint64_t offset, size_t count);

// Loads a shared library by file name (a plain name, no folder): the system search first, then the
// engine's own folder, then the folder of the machine setting "ZMLIB32" under
// "Software\Velmora\Common\Setup\Folder". A closed Library when none loads.
ferro::platform::Library loadLibraryWithFallback(const std::string& fileName);

}  // namespace zmprf
