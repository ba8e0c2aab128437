#include "tools/ferrolint-check/scratch.h"

#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace ferro::check {

namespace {

namespace fs = std::filesystem;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};
constexpr char kPrefix[] = "ferrolint-check-";

// The host the check is running (0: none), kept by askHost.
std::atomic<pid_t> g_host{0};

// The folders that exist, where a signal handler can read them: a slot is filled before it is marked in use.
constexpr int kSlots = 16;
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};
Slot g_slots[kSlots];
std::mutex g_slotsMutex;

// Removes what folder `fd` holds, with async-signal-safe calls only. Scratch folders are shallow: the depth is
// bounded. The folder is read again from its start after a pass that removed something (removing entries under
// the reading position may skip others), until a pass removes nothing.
void removeContents(int fd, int depth) {
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 16; ++pass) {
    bool removed = false;
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
      const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(fd, name, 0) == 0) {
          removed = true;
          continue;
        }
        if (depth > 0) {
          const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (child >= 0) {
            removeContents(child, depth - 1);
            ::close(child);
          }
        }
        removed = ::unlinkat(fd, name, AT_REMOVEDIR) == 0 || removed;
      }
    }
    if (!removed) return;
  }
}

void removeTree(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    removeContents(fd, 8);
    ::close(fd);
  }
  ::rmdir(path);
}

extern "C" void onEndingSignal(int signal) {
  // The host first: once it is reaped nothing writes into the folders any more.
  if (const pid_t host = g_host.exchange(0); host > 0) {
    ::kill(host, SIGKILL);
    while (::waitpid(host, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (Slot& slot : g_slots) {
    if (slot.used.load()) removeTree(slot.path);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void removeScratchFoldersOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    action.sa_mask = hostTracking().held;
    for (int signal : kEndingSignals) {
      struct sigaction previous {};
      // A signal ignored by whoever started the program stays ignored.
      if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

const client::HostTracking& hostTracking() {
  static const client::HostTracking tracking = [] {
    client::HostTracking made;
    made.pid = &g_host;
    sigemptyset(&made.held);
    for (int signal : kEndingSignals) sigaddset(&made.held, signal);
    return made;
  }();
  return tracking;
}

void sweepAbandonedScratchFolders(const fs::path& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const int at = ::dirfd(listing);
  const std::size_t nameLength = sizeof kPrefix - 1 + 6;
  while (const dirent* entry = ::readdir(listing)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0 || std::strlen(name) != nameLength) continue;
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    // Only the user's own, and only while the name is still the folder whose lock was taken.
    if (::fstat(fd, &held) == 0 && held.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(at, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      removeContents(fd, 8);
      ::unlinkat(at, name, AT_REMOVEDIR);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

ScratchFolder::~ScratchFolder() { remove(); }

bool ScratchFolder::create(std::string& error) {
  remove();
  // As the host chooses it: $TMPDIR when it names a folder from /, else /tmp (a TMPDIR that is a file, missing,
  // relative or empty is passed over).
  const fs::path temporary = platform::tempDirectory();
  std::string pattern = (temporary / (std::string(kPrefix) + "XXXXXX")).string();
  if (pattern.size() >= PATH_MAX) {
    error = "the temporary folder's name " + temporary.string() + " is too long (TMPDIR=" +
            platform::environmentVariable("TMPDIR") + ")";
    return false;
  }
  static std::once_flag swept;
  std::call_once(swept, [&] { sweepAbandonedScratchFolders(temporary); });
  // Locked as soon as it is made. A sweep that took the lock first removes the folder: then another is made.
  // The descriptor is inherited by the hosts the check starts, so the lock lasts as long as they do.
  for (int attempt = 0;; ++attempt) {
    if (attempt == 8) {
      error = "cannot make a temporary folder: another check keeps removing it";
      return false;
    }
    pattern = (temporary / (std::string(kPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a temporary folder in " + temporary.string() + ": " + std::string(std::strerror(errno));
      return false;
    }
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    struct stat held {}, named {};
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(pattern.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      m_lock = fd;
      break;
    }
    if (fd >= 0) {
      ::close(fd);
    } else {
      ::rmdir(pattern.c_str());
    }
  }
  m_path = pattern;
  std::lock_guard<std::mutex> lock(g_slotsMutex);
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].used.load()) continue;
    std::memcpy(g_slots[i].path, pattern.c_str(), pattern.size() + 1);
    g_slots[i].used.store(true);
    m_slot = i;
    break;
  }
  return true;
}

void ScratchFolder::remove() {
  if (m_path.empty()) return;
  std::error_code ignored;
  fs::remove_all(m_path, ignored);
  if (m_slot >= 0) {
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    g_slots[m_slot].used.store(false);
    m_slot = -1;
  }
  if (m_lock >= 0) ::close(m_lock);
  m_lock = -1;
  m_path.clear();
}

}  // namespace ferro::check
