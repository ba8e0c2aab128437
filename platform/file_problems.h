// Why a path cannot be used as a regular file, in words for messages.
#pragma once

#include <filesystem>
#include <string>

namespace ferro::platform {

// Why a path cannot be written as a regular file: "a loop of symbolic links", "a link to T, which is a device,
// not a regular file", "it is a folder", "F is not a folder" (a file where a folder of the path should be), "its
// folder F does not exist"; empty when it names a regular file or a file that can be made there.
// A link to a file still to be made in a folder of another user: "a link to T, which does not exist, in a folder of
// another user (…)", since nothing is written there.
std::string unusableFileText(const std::filesystem::path& path);

// Why something at a store's name cannot be read as a regular file: the texts above, and "a link to T, which does
// not exist" for a link whose file is missing. Empty when nothing is at the name (no file, no link) or a regular
// file is there (links followed).
std::string unreadableFileText(const std::filesystem::path& path);

// Why a folder cannot be used or made, for messages: "it is a file, not a folder", "P is a FIFO, not a folder" (P a
// folder above it), "it is a link to T, which is a device, not a folder"; empty when it is a folder or can be made
// where its first existing folder above it is.
std::string folderProblemText(const std::filesystem::path& folder);

}  // namespace ferro::platform
