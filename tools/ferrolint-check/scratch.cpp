#include "tools/ferrolint-check/scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace ferro::check {

namespace {

namespace fs = std::filesystem;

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
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction previous {};
      // A signal ignored by whoever started the program stays ignored.
      if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

ScratchFolder::~ScratchFolder() { remove(); }

bool ScratchFolder::create(std::string& error) {
  remove();
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "ferrolint-check-XXXXXX").string();
  if (ec || pattern.size() >= PATH_MAX) {
    error = "no temporary folder";
    return false;
  }
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a temporary folder: " + std::string(std::strerror(errno));
    return false;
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
  m_path.clear();
}

}  // namespace ferro::check
