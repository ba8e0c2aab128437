#include "platform/file_in_use.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ferro::platform {
namespace {

bool isProcessFolderName(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// Reads a hexadecimal or decimal number at `p`, moving it past the digits.
unsigned long long readNumber(const char*& p, int base) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(p, &end, base);
  p = end;
  return value;
}

// A line of /proc/<pid>/maps: "start-end perms offset major:minor inode path". False for anonymous memory.
bool parseMapsLine(const char* line, dev_t& device, ino_t& inode) {
  const char* p = line;
  for (int field = 0; field < 3; ++field) {  // skip range, permissions and offset
    p = std::strchr(p, ' ');
    if (!p) return false;
    ++p;
  }
  unsigned long long major = readNumber(p, 16);
  if (*p != ':') return false;
  ++p;
  unsigned long long minor = readNumber(p, 16);
  if (*p != ' ') return false;
  unsigned long long number = readNumber(p, 10);
  if (number == 0) return false;
  device = makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor));
  inode = static_cast<ino_t>(number);
  return true;
}

// A lock held on the file through another open file description (flock) or by another process (POSIX).
bool isLocked(const char* path) {
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    locked = errno == EWOULDBLOCK;
  } else {
    ::flock(fd, LOCK_UN);
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK) locked = true;
  }
  ::close(fd);
  return locked;
}

bool existingFile(const std::filesystem::path& path, struct stat& st) {
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

FileUseScan::FileUseScan() {
  auto add = [this](dev_t device, ino_t inode) {
    used_.insert(Key{static_cast<std::uint64_t>(device), static_cast<std::uint64_t>(inode)});
  };
  DIR* proc = ::opendir("/proc");
  if (!proc) return;
  std::string folder;
  char* line = nullptr;
  std::size_t capacity = 0;
  while (dirent* entry = ::readdir(proc)) {
    if (!isProcessFolderName(entry->d_name)) continue;
    folder = std::string("/proc/") + entry->d_name;
    struct stat st {};
    if (::stat((folder + "/exe").c_str(), &st) == 0) add(st.st_dev, st.st_ino);
    if (DIR* fds = ::opendir((folder + "/fd").c_str())) {
      while (dirent* fd = ::readdir(fds)) {
        if (fd->d_name[0] == '.') continue;
        if (::stat((folder + "/fd/" + fd->d_name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
          add(st.st_dev, st.st_ino);
        }
      }
      ::closedir(fds);
    }
    if (std::FILE* maps = std::fopen((folder + "/maps").c_str(), "re")) {
      dev_t device = 0;
      ino_t inode = 0;
      while (::getline(&line, &capacity, maps) > 0) {
        if (parseMapsLine(line, device, inode)) add(device, inode);
      }
      std::fclose(maps);
    }
  }
  std::free(line);
  ::closedir(proc);
}

bool FileUseScan::isFileInUse(const std::filesystem::path& path) const {
  struct stat st {};
  if (!existingFile(path, st)) return false;
  return used(Key{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}) ||
         isLocked(path.c_str());
}

bool FileUseScan::isExclusiveOpenRefused(const std::filesystem::path& path) const {
  struct stat st {};
  if (!existingFile(path, st)) return false;
  if (isFileInUse(path)) return true;
  // No O_CREAT, no O_TRUNC: the file is opened, never changed. O_NONBLOCK keeps a FIFO from blocking.
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

bool isFileInUse(const std::filesystem::path& path) {
  struct stat st {};
  return existingFile(path, st) && FileUseScan().isFileInUse(path);
}

bool isExclusiveOpenRefused(const std::filesystem::path& path) {
  struct stat st {};
  return existingFile(path, st) && FileUseScan().isExclusiveOpenRefused(path);
}

FileInUseMark::FileInUseMark(const std::filesystem::path& path) {
  // Never waits: not on a FIFO at the name, nor on a process that holds the file locked exclusively (the mark is
  // then not made).
  fd_ = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileInUseMark::~FileInUseMark() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ferro::platform
