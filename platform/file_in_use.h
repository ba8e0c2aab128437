// Whether a file is in use by a running program (the stand-in for Windows' sharing violations and the
// version-file lookup's "file in use" answer).
//
// Linux has no mandatory locks, so "in use" is what can be seen:
//   - a lock on the file: an flock() lock (programs of the product family hold one with FileInUseMark while
//     they run) or a POSIX record lock;
//   - a process that has the file open, maps it (a loaded shared library) or runs it: found through
//     /proc/<pid>/fd, /proc/<pid>/maps and /proc/<pid>/exe. Only processes whose /proc entries the caller may
//     read are seen: those of the same user, or all of them for root.
// Files are compared by device and inode, so links and other names of the same file count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <unordered_set>

namespace ferro::platform {

// What the visible processes have open, mapped or running at one moment. Looking through /proc costs tens
// of milliseconds, so a caller that tests many files takes one scan and asks it for each of them; locks are
// still tested at the moment of each question.
class FileUseScan {
 public:
  FileUseScan();  // scans now

  bool isFileInUse(const std::filesystem::path& path) const;
  bool isExclusiveOpenRefused(const std::filesystem::path& path) const;

 private:
  struct Key {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const { return std::hash<std::uint64_t>()(key.inode * 31 + key.device); }
  };
  bool used(const Key& key) const { return used_.count(key) != 0; }

  std::unordered_set<Key, KeyHash> used_;
};

// True when `path` names an existing file that is no folder and the file is in use as described above
// (with a scan of its own).
bool isFileInUse(const std::filesystem::path& path);

// The exclusive-open test: true when `path` names an existing file that is no folder and it cannot be opened
// for writing without sharing: it is in use (isFileInUse), or opening it for writing fails for any reason
// (no write permission, a read-only file system, a program running from it). The file is never created,
// truncated or changed.
bool isExclusiveOpenRefused(const std::filesystem::path& path);

// Marks a file as in use for the life of the object: opens it for reading and holds a shared flock() lock,
// as the product family's programs do for their own files while they run. It never waits: a file that another
// process holds locked exclusively (or a FIFO at the name) gets no mark (isHeld is false).
class FileInUseMark {
 public:
  explicit FileInUseMark(const std::filesystem::path& path);
  ~FileInUseMark();
  FileInUseMark(const FileInUseMark&) = delete;
  FileInUseMark& operator=(const FileInUseMark&) = delete;
  bool isHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace ferro::platform
