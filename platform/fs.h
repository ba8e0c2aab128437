// Small file helpers with clear errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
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

// What tells one version of a file from another: kind, size and modification time (links followed).
struct FileStamp {
  bool regular = false;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
  auto operator<=>(const FileStamp&) const = default;
};
FileResult statFile(const std::filesystem::path& path, FileStamp& out);

// A whole file mapped read-only into memory and shared by its holders; the pages stay valid while one holder
// lives, even when the file is replaced on disk (writers replace files, they never rewrite them in place).
class MappedFile {
 public:
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

 private:
  friend FileResult mapFile(const std::filesystem::path&, std::shared_ptr<const MappedFile>&, std::size_t);
  MappedFile() = default;
  std::span<const std::uint8_t> bytes_;
  void* mapping_ = nullptr;
};

// Maps a regular file read-only. Refuses folders and files larger than `maxBytes`; an empty file gives an
// empty mapping.
FileResult mapFile(const std::filesystem::path& path, std::shared_ptr<const MappedFile>& out,
                   std::size_t maxBytes = std::size_t(1) << 31);

// Text of an errno value (strerror_r).
std::string errnoText(int errorCode);

}  // namespace ferro::platform
