// Product files in use: every place the check looks, each tested with one file marked in use.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "check_fixture.h"
#include "platform/file_in_use.h"
#include "setupcheck/result_file.h"

namespace ferro::setupcheck::testing {
namespace {

// Googletest builds a new fixture for each test, so files_ stays empty, and at() throws, until
// installFamily has run.
class LockedFilesTest : public CheckFixture {
 protected:
  // Installs every folder and file of the family into the tree; returns each file's path by a short name.
  void installFamily() {
    setString(family.folderKey, family.sharedLibraryFolderValue, folder("shared"));
    files_["setup"] = makeFile("shared", family.setupProgram);
    // No folder value is written for this copy, so the setup check has to reach it through
    // family.setupFolder under root alone.
    files_["fixed setup"] = makeFile("root/" + platform::toUtf8(family.setupFolder), family.setupProgram);
    files_["shared library"] = makeFile("shared", family.sharedLibrary);
    setString(family.folderKey, family.firstProductFolderValue, folder("planner") + u"/");  // with its slash
    files_["first program"] = makeFile("planner", family.firstProductPrograms[0]);
    setString(family.folderKey, family.secondProductFolderValue, folder("notes"));
    // The second program is created without the first, so a search that gives up at a missing file
    // would not find it.
    files_["second program"] = makeFile("notes", family.secondProductPrograms[1]);
    for (const FileGroup& group : family.sharedFileGroups) {
      std::string name = "group-" + platform::toUtf8(group.folderValue);
      setString(family.folderKey, group.folderValue, folder(name));
      // Each pass overwrites the same key, so the map keeps the last group's last file. A group
      // must have at least one file, as back() needs an element.
      files_["group file"] = makeFile(name, group.files.back());
    }
    setString(family.applicationFilesKey, u"one", folder("apps") + u",app.bin");
    files_["application file"] = makeFile("apps", u"app.bin");
    for (std::size_t i = 0; i < family.editionPrograms.size(); ++i) {
      std::string name = "edition" + std::to_string(i);
      setString(family.editionKey, family.editionFolderValues[i], folder(name));
      files_["edition program"] = makeFile(name, family.editionPrograms[i]);
    }
  }
  std::map<std::string, std::filesystem::path> files_;
};

TEST_F(LockedFilesTest, EachProductFileInUseIsFound) {
  installFamily();
  // With nothing marked both checks must give 0, so a 1 in the rows below comes from the mark and
  // not from the tree itself.
  EXPECT_EQ(IsSetupProgramLocked(context(), platform::FileUseScan()), 0);
  EXPECT_EQ(IsProductFileLocked(context(), platform::FileUseScan()), 0);
  struct Row {
    const char* file;
    int setup;    // IsSetupProgramLocked
    int product;  // IsProductFileLocked
  };
  const Row rows[] = {
      {"setup", 1, 0},          {"fixed setup", 1, 0}, {"shared library", 0, 1},   {"first program", 0, 1},
      {"second program", 0, 1}, {"group file", 0, 1},  {"application file", 0, 1}, {"edition program", 0, 1},
  };
  for (const Row& row : rows) {
    // The mark lasts for one pass, so one file is in use at a time; a mark left over from "setup"
    // would break the 0 expected for "shared library".
    platform::FileInUseMark mark(files_.at(row.file));
    ASSERT_TRUE(mark.isHeld()) << row.file;
    EXPECT_EQ(IsSetupProgramLocked(context(), platform::FileUseScan()), row.setup) << row.file;
    EXPECT_EQ(IsProductFileLocked(context(), platform::FileUseScan()), row.product) << row.file;
  }
}

TEST_F(LockedFilesTest, ALockedFileMakesTheWholeCheckBusy) {
  installFamily();
  platform::FileInUseMark mark(files_.at("group file"));
  std::string result = temp.file("result.txt");
  EXPECT_EQ(RunCheck(CommandLine{platform::fromUtf8(result)}, context()), 1);
  // A busy result is given at once, with no wait recorded.
  EXPECT_EQ(waits.size(), 0u);
  EXPECT_EQ(platform::testing::readAll(result), ResultFileBytes(CheckResultMessage(true)));
}

TEST_F(LockedFilesTest, FilesWithoutTheirFolderValueOrMalformedEntriesAreNotTested) {
  makeFile("loose", family.sharedLibrary);
  platform::FileInUseMark loose(temp.path() / "loose" / platform::toUtf8(family.sharedLibrary));
  EXPECT_EQ(IsProductFileLocked(context(), platform::FileUseScan()), 0);  // no folder value names "loose"

  std::filesystem::path used = makeFile("apps", u"app.bin");
  platform::FileInUseMark mark(used);
  std::u16string apps = folder("apps");
  setString(family.applicationFilesKey, u"three", apps + u",app.bin,extra");  // more than two parts
  setString(family.applicationFilesKey, u"folder only", apps);
  setString(family.applicationFilesKey, u"missing", apps + u",gone.bin");
  // app.bin is in use throughout, so 0 here means that none of the three entries led to it, not
  // that the file was free.
  EXPECT_EQ(IsAplFileInUse(context(), platform::FileUseScan()), 0);
  // The three bad entries stay in place and must not keep the good one from being found.
  setString(family.applicationFilesKey, u"good", apps + u",app.bin");
  EXPECT_EQ(IsAplFileInUse(context(), platform::FileUseScan()), 1);
}

TEST_F(LockedFilesTest, AProgramThatCannotBeWrittenCountsAsLockedButASharedFileDoesNot) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  installFamily();
  // Mode 0555 leaves the program readable and executable but not writable; no file is marked in
  // this test, so permissions alone decide.
  ASSERT_EQ(::chmod(files_.at("second program").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(files_.at("group file").c_str(), 0444), 0);
  // The read-only group file must give 0 here, which leaves the program as the cause of the 1
  // below.
  EXPECT_EQ(IsSharedFileGroupInUse(context(), platform::FileUseScan()), 0);
  EXPECT_EQ(IsProductFileLocked(context(), platform::FileUseScan()), 1);
}

}  // namespace
}  // namespace ferro::setupcheck::testing
