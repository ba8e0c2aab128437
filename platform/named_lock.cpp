/*
 * Turns a name into a lock file in a per-user folder and locks it in two layers: a mutex between
 * the threads that share the object, then flock() between open files. Both are taken in that order
 * and given back in reverse, with the owner and depth recorded in between for recursion. Recursion
 * counts per object: a second NamedLock of the same name opens the file anew and waits for the
 * first, even on the same thread.
 */
#include "platform/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/md5.h"
#include "platform/system.h"

namespace ferro::platform {
namespace {

// A folder we made or that is ours: a real folder owned by this user that nobody else may write to.
bool isPrivateFolder(const std::string& path) {
  // lstat() does not follow a symbolic link, so a link fails the folder test. The mask 022 is
  // write permission for group and others: 0755 passes, 0775 does not.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

bool makePrivateFolder(const std::string& path) {
  // An existing folder is accepted here and then held to the same test as a new one.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return isPrivateFolder(path);
}

}  // namespace

std::string escapeName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (keep) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  if (out.empty()) out = "%";
  if (out == "." || out == "..") out = std::string(out.size(), '%') + "2E";
  // Keeps the file name within usual limits: 120 + 1 + 32 = 153 characters. The digest covers the
  // whole name, so long names with the same beginning stay apart, and '~' cannot come from a short
  // name, where it is escaped.
  if (out.size() > 160) out = out.substr(0, 120) + "~" + toHex(md5(name));
  return out;
}

std::string lockDirectory() {
  std::string configured = environmentVariable("FERROLINT_LOCK_DIR");
  if (!configured.empty() && configured[0] == '/') {
    // No other folder is tried when this one fails: processes exclude each other only if they lock
    // the same file.
    return ensureDirectory(configured) ? configured : std::string();
  }
  std::string runtime = environmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime[0] == '/' && isPrivateFolder(runtime)) {
    std::string folder = runtime + "/ferrolint";
    if (makePrivateFolder(folder)) return folder;
  }
  std::string folder = "/tmp/ferrolint-" + std::to_string(::geteuid());
  return makePrivateFolder(folder) ? folder : std::string();
}

struct NamedLock::Impl {
  int fd = -1;
  std::string error;
  std::timed_mutex threads;  // excludes other threads of this process
  // Atomic because threads that do not hold the lock compare it with their own id.
  std::atomic<std::thread::id> owner{};
  unsigned depth = 0;

  void open(std::string_view name) {
    std::string folder = lockDirectory();
    if (folder.empty()) {
      error = "no usable folder for lock files";
      return;
    }
    std::string path = folder + "/" + escapeName(name) + ".lock";
    // O_CLOEXEC matters for the lock itself: a program started meanwhile would inherit the open
    // file and could keep the lock held after this process ends.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) error = "cannot open lock file " + path + ": " + errnoText(errno);
  }

  // Takes the file lock, polling until the deadline (none: wait without limit).
  bool lockFile(const std::chrono::steady_clock::time_point* deadline) {
    if (!deadline) {
      while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
      }
      return true;
    }
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      // Tried before the clock is read, so a timeout of 0 still gets one attempt.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK && errno != EINTR) return false;
      auto now = std::chrono::steady_clock::now();
      if (now >= *deadline) return false;
      // Pauses run 1, 2, 4, 8 and then 16 ms, each cut to the time left.
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, *deadline - now));
      if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
  }

  bool acquire(const std::chrono::steady_clock::time_point* deadline) {
    if (fd < 0) return false;
    const std::thread::id self = std::this_thread::get_id();
    // Reliable without the mutex: only this thread ever stores its own id, so a match cannot
    // change under it.
    if (owner.load() == self) {
      ++depth;
      return true;
    }
    // Threads share one descriptor, on which a second flock() would succeed at once; the mutex is
    // what keeps them apart.
    if (deadline) {
      if (!threads.try_lock_until(*deadline)) return false;
    } else {
      threads.lock();
    }
    if (!lockFile(deadline)) {
      threads.unlock();
      return false;
    }
    owner.store(self);
    depth = 1;
    return true;
  }

  bool release() {
    if (owner.load() != std::this_thread::get_id() || depth == 0) return false;
    if (--depth == 0) {
      // The mutex goes last. Released earlier, it would let the next thread take the file lock on
      // this same descriptor and record itself, only for this thread to undo both.
      owner.store(std::thread::id());
      ::flock(fd, LOCK_UN);
      threads.unlock();
    }
    return true;
  }
};

NamedLock::NamedLock(std::string_view name) : impl_(std::make_unique<Impl>()) { impl_->open(name); }

NamedLock::NamedLock(std::u16string_view name) : impl_(std::make_unique<Impl>()) { impl_->open(toUtf8(name)); }

NamedLock::~NamedLock() {
  if (impl_->depth > 0 && impl_->owner.load() == std::this_thread::get_id()) {
    // Drops all levels of recursion in one release.
    impl_->depth = 1;
    impl_->release();
  }
  if (impl_->fd >= 0) ::close(impl_->fd);  // closing also drops the file lock
}

bool NamedLock::isOpen() const { return impl_->fd >= 0; }
const std::string& NamedLock::errorText() const { return impl_->error; }

bool NamedLock::lockFor(std::uint32_t timeoutMs) {
  // One deadline covers both waits, for the mutex and for the file.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  return impl_->acquire(&deadline);
}

bool NamedLock::lock() { return impl_->acquire(nullptr); }

bool NamedLock::unlock() { return impl_->release(); }

}  // namespace ferro::platform
