// Small file helpers with clear errors.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ferro::platform {

struct FileResult {
  bool ok = false;
  int errorCode = 0;      // errno of the failing call, 0 on success
  std::string errorText;  // "<operation> <path>: <strerror>" on failure
  explicit operator bool() const { return ok; }
};

// Reads a whole file into `out` (binary). Refuses files larger than `maxBytes`.
FileResult readFile(const std::filesystem::path& path, std::string& out,
                    std::size_t maxBytes = std::size_t(1) << 30);

// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames it over `path`, so
// readers see either the old or the new file, never a part. The new file gets mode `mode` (before umask).
FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

// Text of an errno value (strerror_r).
std::string errnoText(int errorCode);

}  // namespace ferro::platform
