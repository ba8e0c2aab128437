// Why a path cannot be used as a regular file, in words for messages.
#pragma once

#include <filesystem>
#include <string>

namespace ferro::platform {

// Why a path cannot be written as a regular file: "a loop of symbolic links", "a link to T, which is a device,
// not a regular file", "it is a folder", "F is not a folder" (a file where a folder of the path should be), "its
// folder F does not exist"; empty when it names a regular file or a file that can be made there.
std::string unusableFileText(const std::filesystem::path& path);

}  // namespace ferro::platform
