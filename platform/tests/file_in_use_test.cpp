/*
 * Pins down, on real files in a temporary folder, when a file counts as in use and when an
 * exclusive open of it is refused. A file is held by a mark, a descriptor, a mapping or a running
 * child, then released and asked about again, so a stale answer fails as well as a missing one.
 * The two questions agree except for a file without write permission, which is refused though
 * nobody holds it. For a scan the order matters: what was opened before it is seen, what was
 * opened after it is not.
 */
#include "platform/file_in_use.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace ferro::platform {
namespace {

using ferro::platform::testing::TempFolder;

TEST(FileInUse, APlainFileIsFreeAndStaysUnchanged) {
  TempFolder temp;
  std::string path = temp.write("plain.dat", "content");
  EXPECT_FALSE(isFileInUse(path));
  EXPECT_FALSE(isExclusiveOpenRefused(path));
  EXPECT_EQ(testing::readAll(path), "content");
}

TEST(FileInUse, MissingFilesAndFoldersAreNeverInUse) {
  TempFolder temp;
  for (const std::filesystem::path& path : {temp.path() / "missing", temp.path(), std::filesystem::path()}) {
    EXPECT_FALSE(isFileInUse(path)) << path;
    EXPECT_FALSE(isExclusiveOpenRefused(path)) << path;
  }
}

TEST(FileInUse, AMarkOrAnOpenHandleOrAMappingMakesItInUse) {
  TempFolder temp;
  std::string marked = temp.write("marked.so", "x");
  {
    // The inner block bounds the mark's life: its end releases the mark, which the check after the
    // block relies on.
    FileInUseMark mark(marked);
    ASSERT_TRUE(mark.isHeld());
    EXPECT_TRUE(isFileInUse(marked));
    EXPECT_TRUE(isExclusiveOpenRefused(marked));
    // Through another name of the same file too.
    std::filesystem::create_symlink(marked, temp.path() / "alias.so");
    EXPECT_TRUE(isFileInUse(temp.path() / "alias.so"));
  }
  EXPECT_FALSE(isFileInUse(marked));

  std::string open = temp.write("open.dat", "x");
  int fd = ::open(open.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The asking process holds this descriptor itself, so a caller's own open handles count too.
  EXPECT_TRUE(isFileInUse(open));
  ::close(fd);
  EXPECT_FALSE(isFileInUse(open));

  std::string mapped = temp.write("mapped.so", std::string(4096, 'm'));
  fd = ::open(mapped.c_str(), O_RDONLY | O_CLOEXEC);
  void* memory = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);  // a mapping outlives its descriptor, as a loaded library does
  ASSERT_NE(memory, MAP_FAILED);
  EXPECT_TRUE(isFileInUse(mapped));
  ::munmap(memory, 4096);
  EXPECT_FALSE(isFileInUse(mapped));
}

TEST(FileInUse, AScanSeesHandlesOfItsMomentAndLocksOfNow) {
  TempFolder temp;
  std::string early = temp.write("early.dat", "x");
  std::string late = temp.write("late.dat", "x");
  std::string marked = temp.write("marked.dat", "x");
  int earlyFd = ::open(early.c_str(), O_RDONLY | O_CLOEXEC);
  FileUseScan scan;
  int lateFd = ::open(late.c_str(), O_RDONLY | O_CLOEXEC);
  FileInUseMark mark(marked);
  EXPECT_TRUE(scan.isFileInUse(early));
  EXPECT_FALSE(scan.isFileInUse(late));  // opened after the scan
  // The mark is younger than the scan, like lateFd, yet it is seen: marks are looked up at the
  // time of the question.
  EXPECT_TRUE(scan.isFileInUse(marked));
  EXPECT_TRUE(scan.isExclusiveOpenRefused(marked));
  ::close(earlyFd);
  ::close(lateFd);
}

TEST(FileInUse, ARunningProgramIsInUse) {
  TempFolder temp;
  std::filesystem::path program = temp.path() / "resident";
  // A private copy, so that no other running sleep can make the file count as in use.
  std::filesystem::copy_file("/bin/sleep", program);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(program.c_str(), "resident", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait until the child runs the copy (bounded; the exec normally takes a few milliseconds).
  std::string exe = "/proc/" + std::to_string(child) + "/exe";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code ec;
  // Until the exec succeeds, the child's exe link still names the test program. With ec given, a
  // failed comparison yields false and the loop just tries again.
  while (!std::filesystem::equivalent(exe, program, ec) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(isFileInUse(program));
  EXPECT_TRUE(isExclusiveOpenRefused(program));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // This holds only after waitpid: kill returns before the child has necessarily ended.
  EXPECT_FALSE(isFileInUse(program));
}

TEST(FileInUse, AFileThatCannotBeWrittenIsRefusedButNotInUse) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempFolder temp;
  std::string path = temp.write("readonly.dat", "x");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(isFileInUse(path));
  EXPECT_TRUE(isExclusiveOpenRefused(path));
}

}  // namespace
}  // namespace ferro::platform
