/*
 * Checks the platform layer's process, folder, file, path and clock functions against the real
 * operating system. Tests that need files work in a TempFolder of their own, and changes to the
 * environment go through ScopedEnv, which restores the old value at the end of its scope. Several
 * tests build up state step by step, so the order of their statements matters.
 */
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace ferro::platform {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

TEST(System, ProcessThreadAndUser) {
  EXPECT_EQ(processId(), static_cast<std::uint32_t>(::getpid()));
  std::uint32_t mainThread = threadId();
  EXPECT_EQ(mainThread, processId());  // the main thread's id is the process id
  std::uint32_t other = 0;
  // join makes the thread's write to other visible before it is compared.
  std::thread([&] { other = threadId(); }).join();
  EXPECT_NE(other, mainThread);
  EXPECT_FALSE(currentUserName().empty());
}

TEST(System, TempFolderAndUniqueFiles) {
  TempFolder folder;
  {
    ScopedEnv tmp("TMPDIR", folder.path().string());
    EXPECT_EQ(tempDirectory(), folder.path());
    // Equal arguments twice: the names must differ because the first file already exists when the
    // second is made.
    auto a = createUniqueTempFile("ferro", ".tmp");
    auto b = createUniqueTempFile("ferro", ".tmp");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), folder.path());
    EXPECT_EQ(a.extension(), ".tmp");
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  {
    ScopedEnv tmp("TMPDIR", (folder.path() / "missing").string());
    EXPECT_EQ(tempDirectory(), "/tmp");
  }
  std::string error;
  EXPECT_TRUE(createUniqueTempFile("a/b", "", folder.path(), &error).empty());
  EXPECT_TRUE(createUniqueTempFile("x", "", folder.path() / "missing", &error).empty());
  // The text searched for is the name of the folder passed in the second call, so the message has
  // to name the path that failed.
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(System, PrivateTempFolderIsNeverSharedWithOtherUsers) {
  TempFolder folder;
  ScopedEnv tmp("TMPDIR", folder.path().string());
  // A folder only the user can write to is private as it is.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  // Mode 0755 lets others read and enter the folder but not create entries in it.
  EXPECT_EQ(privateTempDirectory(), folder.path());
  // A shared one (as /tmp) gets a sub-folder of the user's own with mode 0700, also when one was left too open.
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  // The name carries the effective user id, so user 1000 gets ferrolint-1000.
  std::filesystem::path own = folder.path() / ("ferrolint-" + std::to_string(::geteuid()));
  EXPECT_EQ(privateTempDirectory(), own);
  ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
  // The folder exists by now with mode 0777; this call has to accept it and narrow it to the 0700
  // checked below.
  EXPECT_EQ(privateTempDirectory(), own);
  struct stat st {};
  // lstat looks at the entry itself, so a link here could not pass with the mode of its target.
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A link planted under the name is refused, not followed.
  std::filesystem::remove(own);
  // The link's target is a real folder, so the refusal below cannot come from a dangling link.
  std::filesystem::create_directory(folder.path() / "elsewhere");
  std::filesystem::create_directory_symlink(folder.path() / "elsewhere", own);
  EXPECT_TRUE(privateTempDirectory().empty());
}

TEST(System, OpeningARegularFileNeverWaitsOnAFifo) {
  TempFolder folder;
  std::filesystem::path fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Starts as 0, a valid descriptor, so that the -1 below proves the failed call set it.
  int fd = 0;
  // A plain blocking open of a FIFO for reading waits for a writer. None ever comes here, so such
  // an open would hang the test.
  EXPECT_FALSE(openRegularFile(fifo, O_RDONLY, fd));  // returns at once, refused
  EXPECT_EQ(fd, -1);
  EXPECT_FALSE(openRegularFile(fifo, O_WRONLY | O_CREAT, fd));
  std::filesystem::path link = folder.path() / "link";
  // The link is made before its target, which symlinks allow. By the time it is opened the target
  // is a regular file, so the link itself is what gets refused.
  std::filesystem::create_symlink(folder.file("plain"), link);
  folder.write("plain", "x");
  EXPECT_FALSE(openRegularFile(link, O_RDONLY, fd));
  ASSERT_TRUE(openRegularFile(folder.path() / "plain", O_RDONLY, fd));
  char byte = 0;
  EXPECT_EQ(::read(fd, &byte, 1), 1);  // blocking again, as any file
  EXPECT_EQ(byte, 'x');
  ::close(fd);
}

TEST(System, UserFoldersFollowXdgVariables) {
  TempFolder folder;
  ScopedEnv data("XDG_DATA_HOME", (folder.path() / "data").string());
  ScopedEnv config("XDG_CONFIG_HOME", (folder.path() / "config").string());
  // The call with false must come first: it returns the path without creating the folder, which
  // the call with true then does.
  EXPECT_EQ(appDataDirectory(false), folder.path() / "data");
  EXPECT_FALSE(isDirectory(folder.path() / "data"));
  EXPECT_EQ(appDataDirectory(true), folder.path() / "data");
  EXPECT_TRUE(isDirectory(folder.path() / "data"));
  EXPECT_EQ(configDirectory(), folder.path() / "config");
  // This second object on the same variable is destroyed first and puts back the "data" path; the
  // earlier one then restores the value from before the test.
  ScopedEnv relative("XDG_DATA_HOME", "relative/path");  // ignored: not absolute
  EXPECT_EQ(appDataDirectory(false), homeDirectory() / ".local" / "share");
}

TEST(System, ModuleAndExecutablePaths) {
  auto exe = executablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(exe.is_absolute());
  // An address inside this test program names the program itself.
  static int marker = 0;
  // marker is static so that its address lies in the program's own image; a local variable would
  // be on the stack, which belongs to no module.
  EXPECT_EQ(modulePath(&marker), exe);
  EXPECT_EQ(moduleDirectory(&marker), exe.parent_path());
  // An address inside a shared library names that library.
  auto libc = modulePath(reinterpret_cast<const void*>(&::getpid));
  EXPECT_TRUE(libc.is_absolute());
  EXPECT_NE(libc.filename().string().find("libc"), std::string::npos);
  EXPECT_TRUE(modulePath(nullptr).empty());
}

TEST(System, FileFactsAndSameFile) {
  TempFolder folder;
  const auto file = folder.path() / "f.txt";
  std::ofstream(file) << "x";
  const auto link = folder.path() / "link.txt";
  std::filesystem::create_symlink(file, link);
  std::filesystem::create_hard_link(file, folder.path() / "hard.txt");
  // Same content as f.txt but a separate file, so a comparison by content would wrongly call them
  // the same.
  std::ofstream(folder.path() / "other.txt") << "x";

  EXPECT_TRUE(isSameFile(file, link));
  EXPECT_TRUE(isSameFile(file, folder.path() / "hard.txt"));
  EXPECT_TRUE(isSameFile(file, folder.path() / "." / "f.txt"));
  EXPECT_FALSE(isSameFile(file, folder.path() / "other.txt"));
  // A path that does not exist is the same as no file, and gives false.
  EXPECT_FALSE(isSameFile(file, folder.path() / "absent"));

  EXPECT_TRUE(fileExists(file));
  EXPECT_TRUE(isRegularFile(file));
  EXPECT_FALSE(isDirectory(file));
  EXPECT_TRUE(isDirectory(folder.path()));
  EXPECT_FALSE(isRegularFile(folder.path()));
  EXPECT_FALSE(fileExists(folder.path() / "absent"));
  EXPECT_FALSE(fileExists(""));

  // Creates the missing parents too; the later call on "a" shows that an existing folder counts as
  // success.
  EXPECT_TRUE(ensureDirectory(folder.path() / "a" / "b" / "c"));
  EXPECT_TRUE(isDirectory(folder.path() / "a" / "b" / "c"));
  EXPECT_TRUE(ensureDirectory(folder.path() / "a"));
  EXPECT_FALSE(ensureDirectory(file / "sub"));  // a file in the way
  EXPECT_FALSE(ensureDirectory(""));
}

TEST(System, LocalTimeIsPlausible) {
  LocalTime t = localTimeNow();
  // The moment of the run is unknown, so only ranges are checked; a machine whose clock stands
  // before 2024 fails here.
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  // Hour, millisecond and weekday may be 0, unlike month and day, so only their upper limits are
  // checked.
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.millisecond, 999);
  EXPECT_LE(t.dayOfWeek, 6);
}

}  // namespace
}  // namespace ferro::platform
