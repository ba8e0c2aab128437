/*
 * Answers questions about the process, its user and its files, and makes the folders and temporary
 * files other code works in. Failure comes back as a value: an empty path or string, false or -1.
 * Folder lookups prefer an environment variable holding an absolute path, then fall back on the
 * password database or a fixed place. privateTempDirectory builds on tempDirectory, and
 * privateTempDirectoryProblem goes over the same ground to put the reason into words. Results are
 * not cached, so a changed environment shows at the next call.
 */
#include "platform/system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/fs.h"

namespace ferro::platform {
namespace {

// The password-database entry of the effective user, copied out (getpwuid_r is thread-safe).
struct PasswordEntry {
  std::string name;
  std::string home;
};

PasswordEntry passwordEntry() {
  PasswordEntry entry;
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size; 16384 bytes is then the first try.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  struct passwd pwd {};
  struct passwd* found = nullptr;
  // ERANGE means the buffer was too small, so it doubles: starting from 16384, the sixth and last
  // try has 524288 bytes. Any other outcome ends the loop, and `found` stays null when there is no
  // entry.
  for (int attempt = 0; attempt < 6; ++attempt) {
    int rc = ::getpwuid_r(::geteuid(), &pwd, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    break;
  }
  if (found) {
    // The strings point into `buffer`, so they must be copied before it goes out of scope.
    if (found->pw_name) entry.name = found->pw_name;
    if (found->pw_dir) entry.home = found->pw_dir;
  }
  return entry;
}

// A relative value counts as unset, since its meaning would shift with the working directory.
std::filesystem::path absoluteFromEnv(const char* name) {
  std::string value = environmentVariable(name);
  if (value.empty() || value[0] != '/') return {};
  return std::filesystem::path(value);
}

}  // namespace

std::uint32_t processId() { return static_cast<std::uint32_t>(::getpid()); }

// The kernel's id, not the pthread handle; in the main thread it equals processId().
std::uint32_t threadId() { return static_cast<std::uint32_t>(::syscall(SYS_gettid)); }

// An unset variable and an empty one look the same to the caller.
std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The database goes first because USER is merely inherited and may name someone else;
// homeDirectory has the opposite order, so that HOME can redirect it.
std::string currentUserName() {
  PasswordEntry entry = passwordEntry();
  if (!entry.name.empty()) return entry.name;
  return environmentVariable("USER");
}

std::filesystem::path homeDirectory() {
  std::filesystem::path home = absoluteFromEnv("HOME");
  if (!home.empty()) return home;
  PasswordEntry entry = passwordEntry();
  return entry.home.empty() ? std::filesystem::path() : std::filesystem::path(entry.home);
}

// TMPDIR counts only if it is an existing folder; "/tmp" is returned without a check.
std::filesystem::path tempDirectory() {
  std::filesystem::path tmp = absoluteFromEnv("TMPDIR");
  if (!tmp.empty() && isDirectory(tmp)) return tmp;
  return "/tmp";
}

namespace {

// A folder no other user can put anything into: a directory (not a link) of the current user that only the
// user may write to.
bool closedToOthers(const std::filesystem::path& folder, mode_t othersMay) {
  struct stat info {};
  // lstat judges a link itself, so a link fails S_ISDIR. `othersMay` holds the bits that must be
  // clear: mode 0755 passes with 022 but fails with 077.
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & othersMay) == 0;
}

}  // namespace

std::filesystem::path privateTempDirectory() {
  std::filesystem::path tmp = tempDirectory();
  // Being readable by others is accepted here, being writable is not. The usual /tmp with mode
  // 1777 fails, which leads to the per-user folder below.
  if (closedToOthers(tmp, S_IWGRP | S_IWOTH)) return tmp;
  std::filesystem::path own = tmp / ("ferrolint-" + std::to_string(::geteuid()));
  // EEXIST is the normal case after the first run; what exists is then examined.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  // Type and owner must be settled before the chmod below, because chmod follows links.
  if (::lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return {};
  if ((info.st_mode & 077) != 0 && ::chmod(own.c_str(), 0700) != 0) return {};
  return closedToOthers(own, 077) ? own : std::filesystem::path();
}

// Gives "name (uid 1000)", or just "uid 1000" when the lookup fails or the name is empty.
std::string userText(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  const std::string id = "uid " + std::to_string(uid);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0') {
    return std::string(found->pw_name) + " (" + id + ")";
  }
  return id;
}

// Empty means the folder is usable. The first call may itself create the folder or tighten its
// mode, so asking has side effects. The tests then run from link to wrong type to foreign owner,
// which leaves the mode as the last explanation.
std::string privateTempDirectoryProblem() {
  if (!privateTempDirectory().empty()) return {};
  const std::filesystem::path tmp = tempDirectory();
  const std::filesystem::path own = tmp / ("ferrolint-" + std::to_string(::geteuid()));
  const std::string named = "the private temporary folder " + own.string() + " cannot be used: ";
  const std::string elsewhere = "set TMPDIR to a folder of your own, and run again";
  struct stat info {};
  if (::lstat(own.c_str(), &info) != 0) {
    // It could not be made (the temporary folder cannot be written, say).
    if (::mkdir(own.c_str(), 0700) == 0) return {};  // made now: usable
    return named + "it cannot be made in " + tmp.string() + " (" + errnoText(errno) + "); " + elsewhere;
  }
  if (S_ISLNK(info.st_mode)) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(own, ec);
    return named + "it is a symbolic link" + (ec ? std::string() : " to " + target.string()) +
           ", not a folder of yours; remove the link, or " + elsewhere;
  }
  if (!S_ISDIR(info.st_mode)) {
    return named + "it is " + (S_ISREG(info.st_mode) ? std::string("a file") : std::string(fileKindText(info.st_mode))) +
           ", not a folder" + (info.st_uid != ::geteuid() ? " (of " + userText(info.st_uid) + ")" : std::string()) +
           "; remove it, or " + elsewhere;
  }
  if (info.st_uid != ::geteuid()) {
    return named + "it is a folder of another user, " + userText(info.st_uid) +
           "; have it removed (only its owner or an administrator can), or " + elsewhere;
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return named + "it is open to other users (mode " + mode + ") and cannot be closed (" + errnoText(EPERM) +
         "); remove it, or " + elsewhere;
}

bool openRegularFile(const std::filesystem::path& path, int flags, int& fd, mode_t mode) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a partner, and O_NOFOLLOW refuses a
  // link as the last path component.
  fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  struct stat info {};
  // Checking the descriptor rather than the path ensures that the file examined is the one opened.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(fd);
    fd = -1;
    // Set after the close, which could change errno itself.
    errno = EPERM;
    return false;
  }
  // O_NONBLOCK served only the open; on success the caller gets a blocking descriptor and must
  // close it.
  int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return true;
}

std::filesystem::path createUniqueTempFile(const std::string& prefix, const std::string& suffix,
                                           const std::filesystem::path& folder, std::string* errorText) {
  // A slash would move the file out of the chosen folder.
  if (prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) {
    if (errorText) *errorText = "temporary file prefix or suffix contains '/'";
    return {};
  }
  std::filesystem::path where = folder.empty() ? tempDirectory() : folder;
  std::string pattern = (where / (prefix + "XXXXXX" + suffix)).string();
  // mkostemps needs the six X's directly before the suffix, whose length it is told: 4 for ".txt".
  // It overwrites them in `pattern`, which thus becomes the real name. The empty file stays on
  // disk for the caller to use and remove.
  int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    if (errorText) *errorText = "cannot create a temporary file in " + where.string() + ": " + errnoText(errno);
    return {};
  }
  ::close(fd);
  return std::filesystem::path(pattern);
}

std::filesystem::path configDirectory() {
  std::filesystem::path config = absoluteFromEnv("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  std::filesystem::path home = homeDirectory();
  return home.empty() ? std::filesystem::path() : home / ".config";
}

std::filesystem::path appDataDirectory(bool create) {
  std::filesystem::path data = absoluteFromEnv("XDG_DATA_HOME");
  if (data.empty()) {
    std::filesystem::path home = homeDirectory();
    if (home.empty()) return {};
    data = home / ".local" / "share";
  }
  // Without `create` the path is only named and may not exist.
  if (create && !ensureDirectory(data)) return {};
  return data;
}

std::filesystem::path modulePath(const void* address) {
  Dl_info info{};
  if (!address || ::dladdr(address, &info) == 0) return {};
  // The loader names the main program as it was started (possibly relative or bare); use /proc instead.
  Dl_info mainInfo{};
  // AT_PHDR is the address of the main program's own headers, so an equal load base means
  // `address` lies in the main program.
  const void* mainHeaders = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
  if (mainHeaders && ::dladdr(mainHeaders, &mainInfo) != 0 && mainInfo.dli_fbase == info.dli_fbase)
    return executablePath();
  if (!info.dli_fname || !*info.dli_fname) return {};
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path(info.dli_fname) : path;
}

std::filesystem::path moduleDirectory(const void* address) {
  std::filesystem::path path = modulePath(address);
  return path.empty() ? path : path.parent_path();
}

std::filesystem::path executablePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

// Device and inode decide, so hard links and symbolic links to one file match. A path that cannot
// be examined matches nothing, not even itself.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// stat follows links, so a dangling link counts as missing.
bool fileExists(const std::filesystem::path& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::filesystem::path& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::filesystem::path& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isWritableFile(const std::filesystem::path& path) {
  // A file without any write permission bit counts as read-only even for the superuser.
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0 &&
         !isLinkToAnotherUsersFile(path);
}

bool isLinkToAnotherUsersFile(const std::filesystem::path& path) {
  struct stat named {};
  if (path.empty() || ::lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) return false;
  if (!linkWriteRefusal(path).empty()) return true;  // a link another user could have planted
  std::filesystem::path target;
  if (resolveLinks(path, target) != 0) return false;  // a loop: refused where it is used
  struct stat st {};
  // An existing target is judged by its owner. For a missing one, the owner of the folder where it
  // would be created decides.
  if (::stat(target.c_str(), &st) == 0) return st.st_uid != ::geteuid();
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  return ::stat(folder.c_str(), &st) == 0 && st.st_uid != ::geteuid();
}

bool ensureDirectory(const std::filesystem::path& path) {
  if (path.empty()) return false;
  if (isDirectory(path)) return true;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // Asking again instead of trusting `ec` lets it succeed when another process made the folder
  // meanwhile.
  return isDirectory(path);
}

// Makes one level only, so the parent must exist. A link is refused even if it leads to the user's
// own folder, and the mode of an existing folder is not looked at.
bool ensureOwnDirectory(const std::filesystem::path& path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

LocalTime localTimeNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts {};
  time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &parts);
  LocalTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  // Taken from the same clock reading as the seconds, so the two agree: 987654321 ns gives 987.
  t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  t.dayOfWeek = parts.tm_wday;
  return t;
}

// Runs `work` in a forked child, so a crash or changed memory there does not touch this process;
// only the exit code returns. Fork copies just the calling thread, so `work` must not need a lock
// that another thread may hold.
int runIsolated(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
      ::dup2(devNull, 1);
      ::dup2(devNull, 2);
    }
    int status = 1;
    // An exception must not unwind into the parent's copied stack frames, so it becomes 1. The
    // child leaves by _exit, which skips exit handlers and the flushing of inherited stdio
    // buffers. Only the low 8 bits survive: -1 arrives as 255.
    try {
      status = work();
    } catch (...) {
      status = 1;
    }
    ::_exit(status & 0xff);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child killed by a signal gives -1, the same as a failed fork or wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string openFileLimitProblem(unsigned wanted) {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
  std::vector<int> opened;
  int error = 0;
  // Tries the limit out by really opening descriptors, since those already in use count too: with
  // a limit of 256 and 10 in use, 246 opens succeed.
  while (opened.size() < wanted) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      break;
    }
    opened.push_back(fd);
  }
  for (int fd : opened) ::close(fd);
  // Only the per-process limit is reported; success or another error gives an empty text.
  if (error != EMFILE) return {};
  return "too many open files: this process may have at most " +
         std::to_string(static_cast<unsigned long long>(limit.rlim_cur)) +
         " files open at once, ulimit -n, and could open only " + std::to_string(opened.size()) +
         " more; raise the limit and run again";
}

}  // namespace ferro::platform
