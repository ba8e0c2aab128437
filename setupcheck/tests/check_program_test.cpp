// The check program as an installer runs it: exit code and result file.
#include <sys/wait.h>
#include <unistd.h>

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

  // Runs the program in the temporary folder with a private registry and desktop; returns its exit code.
  int run(std::vector<std::string> arguments) {
    std::string registry = "FERROLINT_REGISTRY_DIR=" + temp.path().string();
    std::string desktop = "FERROLINT_DESKTOP_DIR=" + (temp.path() / "desktop").string();
    pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(temp.path().c_str()) != 0) ::_exit(120);
      std::vector<char*> argv{const_cast<char*>("check")};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      char* env[] = {registry.data(), desktop.data(), nullptr};
      ::execve(FERROLINT_CHECK, argv.data(), env);
      ::_exit(127);
    }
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

}  // namespace
}  // namespace ferro::setupcheck
