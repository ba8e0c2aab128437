/*
 * Checks a lock known by name between threads, between objects in one process and between
 * processes. The fixture points the lock folder at a temporary one through the environment, so a
 * lock must be made after it is set up. Forked children inherit that setting and the name, and so
 * contend for the same lock; pipes and exit codes tell the parent how far they got.
 */
#include "platform/named_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace ferro::platform {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// The order of the fields matters: env_ reads the path of folder_, and being destroyed first it
// restores the environment while the folder is still there.
class NamedLockTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv env_{"FERROLINT_LOCK_DIR", folder_.path().string()};
  std::string name_ = "log-" + std::to_string(::getpid());
};

// A one-byte message between parent and child.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void send() { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
  // Blocks until a byte comes; false at end of file or on an error.
  bool receive() {
    char c;
    return ::read(fds[0], &c, 1) == 1;
  }
};

// Gives the child's exit code, or -1 when a signal ended it.
int waitChild(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(NamedLockTest, RecursiveForTheOwningThread) {
  NamedLock lock(name_);
  ASSERT_TRUE(lock.isOpen()) << lock.errorText();
  EXPECT_FALSE(lock.unlock());  // not held
  EXPECT_TRUE(lock.lockFor(0));
  EXPECT_TRUE(lock.lockFor(0));
  EXPECT_TRUE(lock.unlock());

  // Two locks and one unlock leave one hold. otherGot starts as true so that the false must come
  // from lockFor.
  bool otherGot = true;
  std::thread([&] { otherGot = lock.lockFor(20); }).join();  // still held once
  EXPECT_FALSE(otherGot);

  EXPECT_TRUE(lock.unlock());
  EXPECT_FALSE(lock.unlock());
  std::thread([&] {
    otherGot = lock.lockFor(20);
    // Unlocked by the thread that took it, as the hold belongs to that thread.
    if (otherGot) lock.unlock();
  }).join();
  EXPECT_TRUE(otherGot);
}

// Both objects are used by one thread, so recursion goes with the object, not with the name.
TEST_F(NamedLockTest, TwoObjectsInOneProcessExcludeEachOther) {
  NamedLock a(name_);
  NamedLock b(name_);
  ASSERT_TRUE(a.lock());
  EXPECT_FALSE(b.lockFor(10));
  a.unlock();
  EXPECT_TRUE(b.lockFor(10));
  b.unlock();
}

TEST_F(NamedLockTest, ProcessesContendAndTimedWaitGivesUp) {
  Pipe locked;
  Pipe release;
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    NamedLock lock(name_);
    if (!lock.lock()) ::_exit(1);
    locked.send();
    release.receive();
    lock.unlock();
    ::_exit(0);
  }
  ASSERT_TRUE(locked.receive());
  NamedLock lock(name_);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(lock.lockFor(100));
  // 10 ms less than the wait asked for, as a margin for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  release.send();
  EXPECT_TRUE(lock.lockFor(5000));  // taken as soon as the child lets go
  lock.unlock();
  EXPECT_EQ(waitChild(pid), 0);
}

TEST_F(NamedLockTest, HolderThatDiesReleasesTheLock) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    NamedLock lock(name_);
    ::_exit(lock.lock() ? 0 : 1);  // exits holding the lock
  }
  // Waiting first makes sure that the child had the lock and is gone.
  ASSERT_EQ(waitChild(pid), 0);
  NamedLock lock(name_);
  EXPECT_TRUE(lock.lockFor(1000));
  lock.unlock();
}

TEST_F(NamedLockTest, GuardReleasesAtScopeEnd) {
  NamedLock a(name_);
  NamedLock b(name_);
  {
    NamedLockGuard guard(a, 10);
    EXPECT_TRUE(guard.owns());
    EXPECT_FALSE(b.lockFor(0));
  }
  EXPECT_TRUE(b.lockFor(0));
  b.unlock();
}

TEST_F(NamedLockTest, NamesAreEscapedIntoTheLockFolder) {
  const std::pair<std::string, std::string> rows[] = {
      {"Global\\ZmLog", "Global%5CZmLog"}, {"../x/y", "..%2Fx%2Fy"}, {"..", "%%2E"}, {"", "%"},
      {"\xE3\x83\xAD", "%E3%83%AD"},
  };
  for (const auto& [name, escaped] : rows) EXPECT_EQ(escapeName(name), escaped) << name;
  // Escaped in full, 300 slashes would take 900 characters. The shortened names must still differ
  // for inputs that differ just in length.
  EXPECT_LE(escapeName(std::string(300, '/')).size(), 160u);
  EXPECT_NE(escapeName(std::string(300, '/')), escapeName(std::string(301, '/')));

  // A UTF-16 name is escaped by its UTF-8 bytes: U+30ED becomes %E3%83%AD.
  NamedLock lock(u"../\u30ED\u30B0");
  ASSERT_TRUE(lock.isOpen());
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "..%2F%E3%83%AD%E3%82%B0.lock"));
  EXPECT_EQ(lockDirectory(), folder_.path().string());
}

}  // namespace
}  // namespace ferro::platform
