// Linked into every test program: a test program started by hand finds the source, build and data folders by
// itself, as CTest tells them. The program lives in BUILD/tests; the build folder's CMakeCache.txt names the
// source folder. Variables already set (CTest sets them all) are left alone, and the working folder becomes the
// build folder, as under CTest, only when the program found them itself.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

std::string sourceFolderOf(const std::filesystem::path& build) {
  std::ifstream cache(build / "CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(cache, line);) {
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
  }
  return {};
}

bool locateTestFolders() {
  if (std::getenv("FERROLINT_BIN_DIR") != nullptr) return false;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  const std::filesystem::path build = self.parent_path().parent_path();
  const std::string source = sourceFolderOf(build);
  if (source.empty()) return false;
  setenv("FERROLINT_SOURCE_DIR", source.c_str(), 0);
  setenv("FERROLINT_DATA_DIR", (build / "share" / "ferrolint").c_str(), 0);
  setenv("FERROLINT_BIN_DIR", (build / "bin").c_str(), 0);
  setenv("FERROLINT_LIB_DIR", (build / "lib").c_str(), 0);
  return chdir(build.c_str()) == 0;
}

[[maybe_unused]] const bool located = locateTestFolders();

}  // namespace
