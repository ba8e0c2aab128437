// Named lock shared by all processes of the same user on this machine (the stand-in for a named mutex).
//
// Backed by flock() on a lock file, so a lock held by a process that dies is released by the kernel. Lock
// files live in $FERROLINT_LOCK_DIR, else $XDG_RUNTIME_DIR/ferrolint, else /tmp/ferrolint-<uid> (created with
// mode 0700). The name may contain any characters: it is escaped into a file name and never used as a path.
//
// Like a Windows mutex the lock is owned by a thread and recursive: the owning thread may lock again and must
// unlock as many times. Other threads of the same process wait like other processes do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ferro::platform {

class NamedLock {
 public:
  // Opens (creating if needed) the lock file for `name`. Check isOpen(); errorText() says why not.
  explicit NamedLock(std::string_view name);
  explicit NamedLock(std::u16string_view name);
  ~NamedLock();  // releases the lock if this object still holds it
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  bool isOpen() const;
  const std::string& errorText() const;

  // Waits at most `timeoutMs` milliseconds (0: just try). True when the calling thread now holds the lock.
  bool lockFor(std::uint32_t timeoutMs);
  // Waits without limit. False only when the lock could not be opened.
  bool lock();
  // Releases one level of ownership held by the calling thread; false when it holds none.
  bool unlock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Holds a NamedLock for a scope; check owns() after construction.
class NamedLockGuard {
 public:
  NamedLockGuard(NamedLock& lock, std::uint32_t timeoutMs) : lock_(lock), owns_(lock.lockFor(timeoutMs)) {}
  ~NamedLockGuard() {
    if (owns_) lock_.unlock();
  }
  NamedLockGuard(const NamedLockGuard&) = delete;
  NamedLockGuard& operator=(const NamedLockGuard&) = delete;
  bool owns() const { return owns_; }

 private:
  NamedLock& lock_;
  bool owns_;
};

// The folder that holds lock files (created on demand with mode 0700); empty on failure.
std::string lockDirectory();

// Turns any name into a safe file-name component: [A-Za-z0-9._-] kept, every other byte of the UTF-8 form as
// "%XX". Never empty, never "." or "..".
std::string escapeName(std::string_view name);

}  // namespace ferro::platform
