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

struct FileId {
  dev_t device;
  ino_t inode;
};

bool sameFile(const struct stat& st, const FileId& id) { return st.st_dev == id.device && st.st_ino == id.inode; }

bool isProcessFolderName(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// A line of /proc/<pid>/maps: "start-end perms offset major:minor inode path".
bool mapsLineNames(const char* line, const FileId& id) {
  unsigned major = 0, minor = 0;
  unsigned long long inode = 0;
  if (std::sscanf(line, "%*s %*s %*s %x:%x %llu", &major, &minor, &inode) != 3) return false;
  return inode != 0 && inode == static_cast<unsigned long long>(id.inode) &&
         makedev(major, minor) == id.device;
}

bool processUses(const std::string& processFolder, const FileId& id) {
  struct stat st {};
  if (::stat((processFolder + "/exe").c_str(), &st) == 0 && sameFile(st, id)) return true;

  if (DIR* fds = ::opendir((processFolder + "/fd").c_str())) {
    bool found = false;
    while (dirent* entry = ::readdir(fds)) {
      if (entry->d_name[0] == '.') continue;
      if (::stat((processFolder + "/fd/" + entry->d_name).c_str(), &st) == 0 && sameFile(st, id)) {
        found = true;
        break;
      }
    }
    ::closedir(fds);
    if (found) return true;
  }

  if (std::FILE* maps = std::fopen((processFolder + "/maps").c_str(), "re")) {
    bool found = false;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, maps) > 0) {
      if (mapsLineNames(line, id)) {
        found = true;
        break;
      }
    }
    std::free(line);
    std::fclose(maps);
    if (found) return true;
  }
  return false;
}

// Some visible process has the file open, mapped or running.
bool anyProcessUses(const FileId& id) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  bool found = false;
  while (dirent* entry = ::readdir(proc)) {
    if (!isProcessFolderName(entry->d_name)) continue;
    if (processUses(std::string("/proc/") + entry->d_name, id)) {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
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

bool existingFile(const std::filesystem::path& path, FileId& id) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  id = FileId{st.st_dev, st.st_ino};
  return true;
}

bool inUse(const std::filesystem::path& path, const FileId& id) {
  // The process scan comes first, before this function opens the file itself.
  return anyProcessUses(id) || isLocked(path.c_str());
}

}  // namespace

bool isFileInUse(const std::filesystem::path& path) {
  FileId id{};
  return existingFile(path, id) && inUse(path, id);
}

bool isExclusiveOpenRefused(const std::filesystem::path& path) {
  FileId id{};
  if (!existingFile(path, id)) return false;
  if (inUse(path, id)) return true;
  // No O_CREAT, no O_TRUNC: the file is opened, never changed. O_NONBLOCK keeps a FIFO from blocking.
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

FileInUseMark::FileInUseMark(const std::filesystem::path& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_SH) != 0) {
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
