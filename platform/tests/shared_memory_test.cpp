/*
 * Checks named shared memory that several handles and processes open together. A first opener gets
 * zeroed bytes, later ones join what exists, and the memory goes once its last user has closed it
 * or died. Forked children act as the second process and report through their exit codes.
 */
#include "platform/shared_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace ferro::platform {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

class SharedMemoryTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv env_{"FERROLINT_LOCK_DIR", folder_.path().string()};
  // The process id keeps parallel runs of these tests apart. A forked child copies the finished
  // name, so it still meets its parent.
  std::string name_ = "dicmap-" + std::to_string(::getpid());
};

bool allZero(const SharedMemory& memory) {
  const auto* bytes = static_cast<const unsigned char*>(memory.data());
  for (std::size_t i = 0; i < memory.size(); ++i)
    if (bytes[i] != 0) return false;
  return true;
}

int waitChild(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, which matches no expected exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharedMemoryTest, CreateThenOpenSharesTheBytes) {
  std::string error;
  SharedMemory first = SharedMemory::openOrCreate(name_, 8192, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(first.created());
  EXPECT_EQ(first.size(), 8192u);
  EXPECT_TRUE(allZero(first));
  std::strcpy(static_cast<char*>(first.data()), "hello");

  SharedMemory second = SharedMemory::openOrCreate(name_, 100, &error);  // existing size wins
  ASSERT_TRUE(second) << error;
  EXPECT_FALSE(second.created());
  EXPECT_EQ(second.size(), 8192u);
  EXPECT_STREQ(static_cast<const char*>(second.data()), "hello");

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SharedMemory child = SharedMemory::openOrCreate(name_, 8192);
    // The parent still holds two handles, so the child must join the memory and not create it.
    bool ok = child && !child.created() && std::strcmp(static_cast<char*>(child.data()), "hello") == 0;
    if (ok) std::strcpy(static_cast<char*>(child.data()), "child");
    ::_exit(ok ? 0 : 1);
  }
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_STREQ(static_cast<const char*>(first.data()), "child");
}

TEST_F(SharedMemoryTest, LastCloseRemovesTheMemory) {
  {
    SharedMemory a = SharedMemory::openOrCreate(name_, 4096);
    ASSERT_TRUE(a);
    static_cast<char*>(a.data())[0] = 'x';
    SharedMemory moved = std::move(a);
    // The move empties a, leaving moved as the only owner.
    EXPECT_FALSE(a);
    SharedMemory b = SharedMemory::openOrCreate(name_, 4096);
    ASSERT_TRUE(b);
    moved.close();
    EXPECT_EQ(static_cast<char*>(b.data())[0], 'x');  // b still keeps it alive
  }
  SharedMemory again = SharedMemory::openOrCreate(name_, 4096);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again.created());
  EXPECT_TRUE(allZero(again));
}

TEST_F(SharedMemoryTest, MemoryLeftByDeadProcessesIsStartedAfresh) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SharedMemory child = SharedMemory::openOrCreate(name_, 4096);
    if (!child) ::_exit(1);
    static_cast<char*>(child.data())[0] = 'x';
    ::_exit(0);  // dies without closing
  }
  ASSERT_EQ(waitChild(pid), 0);
  SharedMemory memory = SharedMemory::openOrCreate(name_, 2048);
  ASSERT_TRUE(memory);
  EXPECT_TRUE(memory.created());
  // Joining the leftover would have kept its 4096 bytes, so 2048 shows that the memory was made
  // anew.
  EXPECT_EQ(memory.size(), 2048u);
  EXPECT_TRUE(allZero(memory));
}

TEST_F(SharedMemoryTest, ZeroSizeIsAnError) {
  std::string error;
  EXPECT_FALSE(SharedMemory::openOrCreate(name_, 0, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ferro::platform
