// Private copies of dictionary files: changes go to a temporary file beside the dictionary, which
// replaces the dictionary by a rename once it is complete.
#pragma once

#include <string>

namespace zmprf {

// Creates a temporary file in the folder of `path` holding a copy of it (empty when `path` does not
// exist) and returns its path. Failures throw CDicFileException.
std::string makeWorkCopy(const std::string& path);
// Creates an empty temporary file in the folder of `path` and returns its path.
std::string makeWorkFile(const std::string& path);
// Flushes the temporary file and renames it over `path`; on failure the temporary file is removed and
// CDicFileException thrown, leaving `path` as it was.
void commitWorkCopy(const std::string& work, const std::string& path);

}  // namespace zmprf
