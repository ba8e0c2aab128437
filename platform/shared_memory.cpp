#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/named_lock.h"

// How users of one memory object are counted: every process that has it open holds a shared flock on
// "<name>.shm-ref" in the lock folder. Opening and closing happen under an exclusive flock on
// "<name>.shm-guard". Whoever can take the ref lock exclusively is alone: on open that means any existing
// object is stale (its users died) and is replaced; on close it means the object can be removed.

namespace ferro::platform {
namespace {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

int openLockFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// How long an opening or closing waits for the guard that another process keeps (one stopped with Ctrl-Z in the
// middle of its opening): then it gives up, naming the guard and its holder.
constexpr int kGuardWaitMs = 10000;

// Takes the lock, polling, at most kGuardWaitMs; false with errno EWOULDBLOCK when it stayed held.
bool flockBounded(int fd, int operation) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardWaitMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

void fail(std::string text, std::string* errorText) {
  if (errorText) *errorText = std::move(text);
}

}  // namespace

SharedMemory::~SharedMemory() { close(); }

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      created_(std::exchange(other.created_, false)),
      shmFd_(std::exchange(other.shmFd_, -1)),
      refFd_(std::exchange(other.refFd_, -1)),
      shmName_(std::move(other.shmName_)),
      guardPath_(std::move(other.guardPath_)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
  if (this != &other) {
    close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    created_ = std::exchange(other.created_, false);
    shmFd_ = std::exchange(other.shmFd_, -1);
    refFd_ = std::exchange(other.refFd_, -1);
    shmName_ = std::move(other.shmName_);
    guardPath_ = std::move(other.guardPath_);
  }
  return *this;
}

SharedMemory SharedMemory::openOrCreate(std::u16string_view name, std::size_t size, std::string* errorText) {
  return openOrCreate(std::string_view(toUtf8(name)), size, errorText);
}

SharedMemory SharedMemory::openOrCreate(std::string_view name, std::size_t size, std::string* errorText) {
  SharedMemory memory;
  if (size == 0) {
    fail("shared memory size must not be zero", errorText);
    return memory;
  }
  std::string folder = lockDirectory();
  if (folder.empty()) {
    fail("no usable folder for lock files", errorText);
    return memory;
  }
  const std::string escaped = escapeName(name);
  const std::string base = folder + "/" + escaped;
  Fd guard(openLockFile(base + ".shm-guard"));
  if (guard.get() < 0 || !flockBounded(guard.get(), LOCK_EX)) {
    const int code = errno;
    const std::string holder = code == EWOULDBLOCK ? lockHolderText(base + ".shm-guard") : std::string();
    fail("cannot lock " + base + ".shm-guard: " +
             (code == EWOULDBLOCK ? "held by " + (holder.empty() ? std::string("another process") : holder) +
                                        " for " + std::to_string(kGuardWaitMs / 1000) + " seconds"
                                  : errnoText(code)),
         errorText);
    return memory;
  }
  Fd ref(openLockFile(base + ".shm-ref"));
  if (ref.get() < 0) {
    fail("cannot open " + base + ".shm-ref: " + errnoText(errno), errorText);
    return memory;
  }
  // The object name must be unique per user, since the lock folder is per user.
  const std::string shmName = "/ferrolint-" + std::to_string(::geteuid()) + "-" + escaped;

  const bool alone = ::flock(ref.get(), LOCK_EX | LOCK_NB) == 0;
  Fd shm;
  std::size_t actualSize = size;
  if (alone) {
    ::shm_unlink(shmName.c_str());  // left over from users that died
    shm = Fd(::shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (shm.get() < 0) {
      fail("cannot create shared memory " + shmName + ": " + errnoText(errno), errorText);
      return memory;
    }
    if (::ftruncate(shm.get(), static_cast<off_t>(size)) != 0) {
      int code = errno;
      ::shm_unlink(shmName.c_str());
      fail("cannot size shared memory " + shmName + ": " + errnoText(code), errorText);
      return memory;
    }
  } else {
    shm = Fd(::shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0600));
    if (shm.get() < 0) {
      fail("cannot open shared memory " + shmName + ": " + errnoText(errno), errorText);
      return memory;
    }
    struct stat st {};
    if (::fstat(shm.get(), &st) != 0 || st.st_size <= 0) {
      fail("shared memory " + shmName + " has no size", errorText);
      return memory;
    }
    actualSize = static_cast<std::size_t>(st.st_size);
  }
  // Mark this process as a user (converting the exclusive lock is safe while the guard is held).
  if (!flockBounded(ref.get(), LOCK_SH)) {
    fail("cannot lock " + base + ".shm-ref: " + errnoText(errno), errorText);
    if (alone) ::shm_unlink(shmName.c_str());
    return memory;
  }
  void* data = ::mmap(nullptr, actualSize, PROT_READ | PROT_WRITE, MAP_SHARED, shm.get(), 0);
  if (data == MAP_FAILED) {
    fail("cannot map shared memory " + shmName + ": " + errnoText(errno), errorText);
    if (alone) ::shm_unlink(shmName.c_str());
    return memory;
  }
  memory.data_ = data;
  memory.size_ = actualSize;
  memory.created_ = alone;
  memory.shmFd_ = shm.release();
  memory.refFd_ = ref.release();
  memory.shmName_ = shmName;
  memory.guardPath_ = base + ".shm-guard";
  return memory;
}

void SharedMemory::close() {
  if (data_) ::munmap(data_, size_);
  if (shmFd_ >= 0) ::close(shmFd_);
  if (refFd_ >= 0) {
    // The last user removes the object. The guard keeps openers out while we look.
    // A guard kept past the wait leaves the object: the next opener that is alone replaces it as stale.
    Fd guard(openLockFile(guardPath_));
    if (guard.get() >= 0 && flockBounded(guard.get(), LOCK_EX)) {
      if (::flock(refFd_, LOCK_EX | LOCK_NB) == 0) ::shm_unlink(shmName_.c_str());
    }
    ::close(refFd_);
  }
  data_ = nullptr;
  size_ = 0;
  created_ = false;
  shmFd_ = -1;
  refFd_ = -1;
  shmName_.clear();
  guardPath_.clear();
}

}  // namespace ferro::platform
