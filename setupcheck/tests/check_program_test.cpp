// The check program as an installer runs it: exit code and result file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/file_in_use.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "setupcheck/product_family.h"
#include "setupcheck/result_file.h"

namespace ferro::setupcheck {
namespace {

using platform::testing::TempFolder;

class CheckProgramTest : public ::testing::Test {
 protected:
  TempFolder temp;

  std::string errors;  // what the last run wrote to standard error

  // Runs the program in the temporary folder with a private registry and desktop; returns its exit code.
  int run(std::vector<std::string> arguments) {
    std::string registry = "FERROLINT_REGISTRY_DIR=" + temp.path().string();
    std::string desktop = "FERROLINT_DESKTOP_DIR=" + (temp.path() / "desktop").string();
    errors.clear();
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
      if (::dup2(pipe[1], 2) < 0 || ::chdir(temp.path().c_str()) != 0) ::_exit(120);
      std::vector<char*> argv{const_cast<char*>("check")};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      char* env[] = {registry.data(), desktop.data(), nullptr};
      ::execve(FERROLINT_CHECK, argv.data(), env);
      ::_exit(127);
    }
    ::close(pipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
      if (n > 0) errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

TEST_F(CheckProgramTest, NothingRunningGivesTheIdleMessageAndZero) {
  EXPECT_EQ(run({"/L", temp.file("result.txt")}), 0);
  EXPECT_EQ(platform::testing::readAll(temp.file("result.txt")), ResultFileBytes(CheckResultMessage(false)));
}

TEST_F(CheckProgramTest, ALockedFileGivesTheBusyMessageAndOne) {
  const ProductFamily& family = defaultProductFamily();
  std::filesystem::create_directories(temp.path() / "notes");
  std::string program = (temp.path() / "notes" / platform::toUtf8(family.secondProductPrograms[0])).string();
  temp.write("notes/" + platform::toUtf8(family.secondProductPrograms[0]), "x");
  {
    platform::testing::ScopedEnv registry("FERROLINT_REGISTRY_DIR", temp.path().string());
    ASSERT_EQ(
        platform::registryWrite(platform::RegistryScope::machine, family.folderKey, family.secondProductFolderValue,
                                platform::fromUtf8((temp.path() / "notes").string())),
        platform::RegistryStatus::ok);
  }
  platform::FileInUseMark mark(program);
  EXPECT_EQ(run({"-l", "result.txt", "/Q"}), 1);
  EXPECT_EQ(platform::testing::readAll(temp.file("result.txt")), ResultFileBytes(CheckResultMessage(true)));
}

TEST_F(CheckProgramTest, WithoutAUsableResultPathOnlyTheExitCodeReports) {
  struct Row {
    std::vector<std::string> arguments;
  };
  const Row rows[] = {{{}}, {{"/L"}}, {{"-L"}}, {{"/L", std::string(260, 'a')}}, {{"/L", "missing/result.txt"}}};
  for (const Row& row : rows) {
    EXPECT_EQ(run(row.arguments), 0);
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      EXPECT_EQ(entry.path().filename(), "desktop") << "written: " << entry.path();
    }
  }
}

// Run by the superuser with the result file in a shared sticky folder (/tmp), where another user planted a
// link: the result is never written through it. The link and the file it leads to stay as they were, the
// reason is on standard error and the exit code still tells the check's result. The superuser's own link is
// followed as before.
TEST_F(CheckProgramTest, TheResultIsNotWrittenThroughALinkAnotherUserPlanted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser: links of another user cannot be made otherwise";
  const uid_t other = 65534;  // nobody; any unprivileged id serves, it needs no entry of its own
  const std::filesystem::path shared = temp.path() / "shared";
  const std::filesystem::path own = temp.path() / "own";
  std::filesystem::create_directories(shared);
  std::filesystem::create_directories(own);
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  const std::string secret = "root:x:0:0:root:/root:/bin/sh\n";
  const std::string rootFile = temp.write("own/passwd", secret);
  struct Row {
    const char* name;
    std::filesystem::path folder;  // where the link is
    std::string target;            // where it leads
    uid_t owner;                   // whose link it is
    bool written;                  // whether the result reaches the target
    const char* reason;            // on standard error when not
  };
  const Row rows[] = {
      {"another user's link to the superuser's file", shared, rootFile, other, false, "a sticky folder other users may write"},
      {"another user's link to a name not yet made", shared, (own / "made").string(), other, false,
       "a sticky folder other users may write"},
      {"another user's link in a folder of the superuser", own, rootFile, other, false, "a symbolic link of another user"},
      {"the superuser's own link", shared, (own / "result.txt").string(), 0, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path link = row.folder / "l.txt";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(row.target, link);
    ASSERT_EQ(::lchown(link.c_str(), row.owner, row.owner), 0);
    const bool existed = std::filesystem::exists(row.target);
    EXPECT_EQ(run({"/L", link.string()}), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), row.target);
    if (row.written) {
      EXPECT_EQ(platform::testing::readAll(row.target), ResultFileBytes(CheckResultMessage(false)));
      EXPECT_EQ(errors, "");
      continue;
    }
    if (existed) {
      EXPECT_EQ(platform::testing::readAll(row.target), secret);
    } else {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(row.target)));
    }
    EXPECT_NE(errors.find("check: cannot write " + link.string()), std::string::npos) << errors;
    EXPECT_NE(errors.find(row.reason), std::string::npos) << errors;
    EXPECT_NE(errors.find("nothing is written through a link another user may have planted"), std::string::npos);
  }
  // Nothing else was made beside the files (no temporary left behind).
  for (const auto& entry : std::filesystem::directory_iterator(own)) {
    EXPECT_TRUE(entry.path().filename() == "passwd" || entry.path().filename() == "result.txt" ||
                entry.path().filename() == "l.txt")
        << entry.path();
  }
}

}  // namespace
}  // namespace ferro::setupcheck
