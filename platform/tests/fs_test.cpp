#include "platform/fs.h"
#include "platform/file_problems.h"
#include "platform/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace ferro::platform {
namespace {

using testing::TempFolder;

TEST(Fs, WriteAtomicThenReadBack) {
  TempFolder folder;
  const auto file = folder.path() / "data.bin";
  const std::string bytes("a\0b\xFF", 4);
  ASSERT_TRUE(writeFileAtomic(file, bytes, 0600));
  std::string back;
  ASSERT_TRUE(readFile(file, back));
  EXPECT_EQ(back, bytes);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_TRUE(writeFileAtomic(file, "new"));  // replaces
  ASSERT_TRUE(readFile(file, back));
  EXPECT_EQ(back, "new");
  // No temporary file is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST(Fs, WriteAtomicKeepsTheModeAndWritesThroughLinks) {
  TempFolder folder;
  const auto file = folder.path() / "data.bin";
  ASSERT_TRUE(writeFileAtomic(file, "one"));
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(writeFileAtomic(file, "two"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(writeFileAtomic(file, "three", 0600));  // a private mode is never widened
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A chain of links, relative and absolute, and a link to a file not made yet.
  std::filesystem::create_symlink("data.bin", folder.path() / "first");
  std::filesystem::create_symlink(folder.path() / "first", folder.path() / "second");
  std::filesystem::create_symlink("later.bin", folder.path() / "dangling");
  ASSERT_TRUE(writeFileAtomic(folder.path() / "second", "four"));
  ASSERT_TRUE(writeFileAtomic(folder.path() / "dangling", "five"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "second"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling"));
  std::string back;
  ASSERT_TRUE(readFile(file, back));
  EXPECT_EQ(back, "four");
  ASSERT_TRUE(readFile(folder.path() / "later.bin", back));
  EXPECT_EQ(back, "five");
  std::filesystem::create_symlink("loop", folder.path() / "loop");
  EXPECT_EQ(writeFileAtomic(folder.path() / "loop", "x").errorCode, ELOOP);

  // An injected failure (a full disk) leaves the old file and no temporary.
  injectWriteFailureForTesting(2, ENOSPC);
  const FileResult full = writeFileAtomic(file, "a longer text");
  injectWriteFailureForTesting(0, 0);
  EXPECT_EQ(full.errorCode, ENOSPC);
  ASSERT_TRUE(readFile(file, back));
  EXPECT_EQ(back, "four");
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  }
}

TEST(Fs, FileLockIsExclusiveBoundedAndRefusesAFifo) {
  TempFolder folder;
  const auto file = folder.path() / "dic";
  FileLock first, second;
  ASSERT_EQ(first.lock(file, 0), 0);
  EXPECT_EQ(second.lock(file, 50), EWOULDBLOCK);
  first.unlock();
  EXPECT_EQ(second.lock(file, 0), 0);
  second.unlock();
  ASSERT_EQ(::mkfifo((folder.path() / ".fifo.lock").c_str(), 0600), 0);
  EXPECT_EQ(first.lock(folder.path() / "fifo", 0), EINVAL);
}

TEST(Fs, ALinkToAFileThatIsNotRegularIsNeitherWrittenNorLocked) {
  // A FIFO (a device where one can be made) at the end of a link: writing refuses it, leaves it a FIFO with its
  // mode, and the lock makes no lock file beside it; the text says what it is.
  TempFolder folder;
  const auto nodes = folder.path() / "nodes";
  std::filesystem::create_directories(nodes);
  ASSERT_EQ(::mkfifo((nodes / "fifo").c_str(), 0666), 0);
  ::chmod((nodes / "fifo").c_str(), 0666);
  std::filesystem::create_symlink(nodes / "fifo", folder.path() / "dic");
  const FileResult written = writeFileAtomic(folder.path() / "dic", "x");
  EXPECT_EQ(written.errorCode, EINVAL);
  EXPECT_NE(written.errorText.find("a link to " + (nodes / "fifo").string() + ", which is a FIFO, not a regular file"),
            std::string::npos)
      << written.errorText;
  FileLock lock;
  EXPECT_EQ(lock.lock(folder.path() / "dic", 0), EINVAL);
  struct stat st {};
  ASSERT_EQ(::lstat((nodes / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  for (const auto& entry : std::filesystem::directory_iterator(nodes)) EXPECT_EQ(entry.path(), nodes / "fifo");

  // The texts for the other paths a file cannot be written at; none for a file that is there or can be made.
  std::filesystem::create_symlink("loop", folder.path() / "loop");
  std::filesystem::create_symlink(folder.path() / "gone" / "dic", folder.path() / "astray");
  std::ofstream(folder.path() / "plain") << "x";
  EXPECT_EQ(unusableFileText(folder.path() / "loop"), "a loop of symbolic links");
  EXPECT_EQ(unusableFileText(folder.path() / "astray"),
            "a link to " + (folder.path() / "gone" / "dic").string() + ", which is in a folder that does not exist");
  EXPECT_EQ(unusableFileText(folder.path() / "plain" / "dic"), (folder.path() / "plain").string() + " is not a folder");
  EXPECT_EQ(unusableFileText(nodes), "it is a folder");
  EXPECT_EQ(unusableFileText(folder.path() / "plain"), "");
  EXPECT_EQ(unusableFileText(folder.path() / "new"), "");
}

// A store name that is a link: its lock is taken beside the link, and it is never set aside (nor are kept files
// trimmed) where the link leads. Renaming the file a link leads to took another user's file away, and the lock
// files and the bound of kept files acted in that user's folder.
// The lock belongs to the file, not to the name that reaches it: while one name holds it, every other name of the
// same file finds it taken (a link, a chain of links, a link to the folder, a path with "." and "..", a link to a
// file still to be made), also after the file was replaced by a rename; another file's lock stays free. The lock
// file lies beside the file. A link into another user's file is locked beside the link (nothing is made where it
// leads), and a damaged file behind a link is never set aside through it.
TEST(Fs, EveryNameOfAFileSharesItsLockAndALinkIsNeverSetAsideThroughIt) {
  TempFolder folder;
  const auto store = folder.path() / "store", elsewhere = folder.path() / "elsewhere";
  std::filesystem::create_directories(store);
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere / "team.DIC") << "words";
  std::ofstream(elsewhere / "other.DIC") << "words";
  std::filesystem::create_symlink(elsewhere / "team.DIC", store / "user.DIC");
  std::filesystem::create_symlink("user.DIC", store / "chain.DIC");
  std::filesystem::create_symlink(elsewhere, store / "folder-link");
  std::filesystem::create_symlink(elsewhere / "new.DIC", store / "new.DIC");
  struct Row {
    const char* what;
    std::filesystem::path holder, other;
    bool shared;
  };
  const Row rows[] = {
      {"the file and a link to it", elsewhere / "team.DIC", store / "user.DIC", true},
      {"a link and the file", store / "user.DIC", elsewhere / "team.DIC", true},
      {"a chain of links and the file", store / "chain.DIC", elsewhere / "team.DIC", true},
      {"the file and a link to its folder", elsewhere / "team.DIC", store / "folder-link" / "team.DIC", true},
      {"the file and a path with . and ..", elsewhere / "team.DIC", store / ".." / "elsewhere" / "." / "team.DIC", true},
      {"a link to a file still to be made and its name", store / "new.DIC", elsewhere / "new.DIC", true},
      {"two files", elsewhere / "team.DIC", elsewhere / "other.DIC", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FileLock held, other;
    ASSERT_EQ(held.lock(row.holder, 0), 0);
    EXPECT_EQ(other.lock(row.other, 0), row.shared ? EWOULDBLOCK : 0);
    EXPECT_EQ(sharedNameOf(row.holder) == sharedNameOf(row.other), row.shared)
        << sharedNameOf(row.holder) << " " << sharedNameOf(row.other);
  }
  // Replaced by a rename while its lock is held: still the same lock.
  {
    FileLock held, other;
    ASSERT_EQ(held.lock(store / "user.DIC", 0), 0);
    std::ofstream(elsewhere / "replacement") << "new words";
    std::filesystem::rename(elsewhere / "replacement", elsewhere / "team.DIC");
    EXPECT_EQ(other.lock(elsewhere / "team.DIC", 0), EWOULDBLOCK);
  }
  EXPECT_TRUE(std::filesystem::exists(elsewhere / ".team.DIC.lock"));
  EXPECT_FALSE(std::filesystem::exists(store / ".user.DIC.lock"));
  EXPECT_EQ(lockFileOf(store / "chain.DIC"), elsewhere / ".team.DIC.lock");
  EXPECT_EQ(lockFileOf(store / "user.DIC"), elsewhere / ".team.DIC.lock");

  // A damaged file behind a link is named, never renamed, and its kept files stay.
  std::filesystem::remove(elsewhere / ".team.DIC.lock");
  std::filesystem::remove(elsewhere / ".team.DIC.lock.wait");
  for (int n = 1; n <= 6; ++n) std::ofstream(elsewhere / ("team.DIC.damaged-20250101-00000" + std::to_string(n))) << n;
  std::filesystem::path kept;
  const FileResult refused = keepFileAside(store / "user.DIC", "damaged", kept);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.errorText.find("is a link to " + (elsewhere / "team.DIC").string()), std::string::npos)
      << refused.errorText;
  EXPECT_TRUE(kept.empty());
  const UnusableFile settled = settleUnusableFile(store / "user.DIC", "damaged", 0, [] { return false; });
  EXPECT_EQ(settled.outcome, UnusableFile::Outcome::link);
  EXPECT_FALSE(std::filesystem::exists(elsewhere / ".team.DIC.lock"));  // settling a link locks nothing
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(elsewhere)) {
    if (entry.path().filename().string().rfind(".team.", 0) == 0 || entry.path().filename().string()[0] != '.') {
      names.push_back(entry.path().filename());
    }
  }
  EXPECT_EQ(names.size(), 8u);  // the file, the other file and six kept files, and nothing beside them
  EXPECT_TRUE(std::filesystem::is_symlink(store / "user.DIC"));
  EXPECT_EQ(filesKeptAside(store / "user.DIC", "damaged"), std::vector<std::filesystem::path>{});

  // Another user's file behind a link (made only as root): locked beside the link, nothing made beside the file.
  if (::geteuid() == 0) {
    std::filesystem::remove(elsewhere / ".other.DIC.lock");
    ASSERT_EQ(::chown((elsewhere / "other.DIC").c_str(), 65534, 65534), 0);
    std::filesystem::create_symlink(elsewhere / "other.DIC", store / "theirs.DIC");
    FileLock theirs;
    ASSERT_EQ(theirs.lock(store / "theirs.DIC", 0), 0);
    EXPECT_TRUE(std::filesystem::exists(store / ".theirs.DIC.lock"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / ".other.DIC.lock"));
  }

  // A file of its own is set aside beside itself; of its kept files the newest five stay.
  std::filesystem::remove(store / "user.DIC");
  for (int n = 1; n <= 5; ++n) std::ofstream(store / ("user.DIC.damaged-20250101-00000" + std::to_string(n))) << n;
  std::ofstream(store / "user.DIC") << "damaged";
  ASSERT_TRUE(keepFileAside(store / "user.DIC", "damaged", kept));
  EXPECT_EQ(kept.parent_path(), store);
  const auto left = filesKeptAside(store / "user.DIC", "damaged");
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(left.back(), kept);
  EXPECT_FALSE(std::filesystem::exists(store / "user.DIC.damaged-20250101-000001"));
}

// Which links a writer follows (run as the superuser, the links given to `nobody`): its own and root's, and in a
// sticky folder anyone may write only its own and the folder owner's. Every link of a chain is judged; what is
// refused is neither written nor made, and the link stays.
TEST(Fs, ALinkAnotherUserCouldHavePlantedIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser: links of another user cannot be made otherwise";
  const uid_t other = 65534;
  TempFolder folder;
  const auto shared = folder.path() / "shared", own = folder.path() / "own";
  std::filesystem::create_directories(shared);
  std::filesystem::create_directories(own);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const auto file = own / "file";
  struct Row {
    const char* name;
    std::filesystem::path link, to;
    uid_t owner;
    std::string refused;  // the start of the reason; empty when followed
  };
  const Row rows[] = {
      {"own link in a sticky folder", shared / "mine", file, 0, ""},
      {"another's link in a sticky folder", shared / "theirs", file, other,
       (shared / "theirs").string() + " is a symbolic link of nobody (uid 65534) in " + shared.string() +
           ", a sticky folder other users may write"},
      {"another's link in an own folder", own / "theirs", file, other,
       (own / "theirs").string() + " is a symbolic link of another user, nobody (uid 65534)"},
      {"own link to another's link", own / "chain", shared / "theirs", 0,
       (shared / "theirs").string() + " is a symbolic link of nobody"},
      {"another's link to a name not yet made", shared / "new", own / "new", other,
       (shared / "new").string() + " is a symbolic link of nobody"},
  };
  for (const Row& row : rows) {
    std::filesystem::create_symlink(row.to, row.link);
    ASSERT_EQ(::lchown(row.link.c_str(), row.owner, row.owner), 0);
  }
  ASSERT_EQ(::chown(shared.c_str(), other, other), 0);  // the folder owner's own link is followed too
  EXPECT_EQ(linkWriteRefusal(shared / "theirs"), "");
  ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(file, std::ios::trunc) << "before";
    const std::string why = linkWriteRefusal(row.link);
    EXPECT_EQ(why.substr(0, row.refused.size()), row.refused) << why;
    EXPECT_EQ(why.empty(), row.refused.empty()) << why;
    const FileResult written = writeFileAtomic(row.link, "after");
    EXPECT_EQ(written.ok, row.refused.empty()) << written.errorText;
    EXPECT_EQ(isLinkToAnotherUsersFile(row.link), !row.refused.empty());
    std::string now;
    ASSERT_TRUE(readFile(file, now));
    EXPECT_EQ(now, row.refused.empty() ? "after" : "before");
    EXPECT_TRUE(std::filesystem::is_symlink(row.link));
    if (!row.refused.empty()) {
      EXPECT_NE(written.errorText.find(row.refused), std::string::npos) << written.errorText;
      EXPECT_EQ(written.errorCode, EACCES);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(own / "new"));
  EXPECT_EQ(linkWriteRefusal(file), "");  // no link: nothing to say
}

// Reading a FIFO (no writer: the open itself waited for ever), a device or a folder answers at once: not a
// regular file, saying what it is.
TEST(Fs, ReadersTakeOnlyRegularFilesAndNeverWait) {
  TempFolder folder;
  const auto fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path() / "zero");
  struct Case {
    std::filesystem::path path;
    const char* said;
  };
  for (const Case& c : {Case{fifo, "it is a FIFO, not a regular file"},
                        Case{folder.path() / "zero", "a device, not a regular file"}}) {
    std::string bytes;
    FileResult read = readFile(c.path, bytes);
    EXPECT_EQ(read.errorCode, EINVAL) << c.path;
    EXPECT_NE(read.errorText.find(c.said), std::string::npos) << read.errorText;
    FileStamp stamp;
    EXPECT_EQ(readFileVersion(c.path, bytes, stamp).errorCode, EINVAL) << c.path;
    std::shared_ptr<const MappedFile> mapped;
    EXPECT_FALSE(mapFile(c.path, mapped)) << c.path;
  }
  std::string bytes;
  EXPECT_EQ(readFile(folder.path(), bytes).errorCode, EISDIR);
}

TEST(Fs, FailuresNameTheFileAndTheCause) {
  TempFolder folder;
  std::string out = "kept";
  FileResult missing = readFile(folder.path() / "absent", out);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.errorCode, ENOENT);
  EXPECT_NE(missing.errorText.find("absent"), std::string::npos);
  EXPECT_EQ(out, "kept");

  EXPECT_EQ(readFile(folder.path(), out).errorCode, EISDIR);
  EXPECT_FALSE(writeFileAtomic(folder.path() / "no" / "such" / "dir.txt", "x"));

  ASSERT_TRUE(writeFileAtomic(folder.path() / "big", std::string(100, 'x')));
  EXPECT_EQ(readFile(folder.path() / "big", out, 99).errorCode, EFBIG);
}

TEST(Fs, MappedFileKeepsItsBytesWhenTheFileIsReplaced) {
  TempFolder folder;
  const auto file = folder.path() / "dictionary.bin";
  const std::string bytes("head\0tail", 9);
  ASSERT_TRUE(writeFileAtomic(file, bytes));
  std::shared_ptr<const MappedFile> mapped;
  ASSERT_TRUE(mapFile(file, mapped));
  ASSERT_EQ(mapped->size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), mapped->size()), bytes);
  ASSERT_TRUE(writeFileAtomic(file, "other"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), mapped->size()), bytes);

  ASSERT_TRUE(writeFileAtomic(folder.path() / "empty", ""));
  std::shared_ptr<const MappedFile> empty;
  ASSERT_TRUE(mapFile(folder.path() / "empty", empty));
  EXPECT_EQ(empty->size(), 0u);

  std::shared_ptr<const MappedFile> kept = mapped;
  EXPECT_EQ(mapFile(folder.path() / "absent", kept).errorCode, ENOENT);
  EXPECT_EQ(mapFile(folder.path(), kept).errorCode, EISDIR);
  EXPECT_EQ(mapFile(file, kept, 4).errorCode, EFBIG);
  EXPECT_EQ(kept, mapped);  // unchanged on failure
}

TEST(Fs, AVersionReadWholeIsStampedAsTheFileThatWasOpened) {
  TempFolder folder;
  const auto file = folder.path() / "user.dic";
  ASSERT_TRUE(writeFileAtomic(file, "first version"));
  FileStamp opened, named;
  std::string out;
  ASSERT_TRUE(readFileVersion(file, out, opened));
  EXPECT_EQ(out, "first version");
  ASSERT_TRUE(statFile(file, named));
  EXPECT_EQ(opened, named);
  // A writer replaces the file by a rename: the next read is a version of its own.
  ASSERT_TRUE(writeFileAtomic(file, "second"));
  FileStamp next;
  ASSERT_TRUE(readFileVersion(file, out, next));
  EXPECT_EQ(out, "second");
  EXPECT_NE(next, opened);
  EXPECT_EQ(readFileVersion(folder.path() / "absent", out, next).errorCode, ENOENT);
  EXPECT_EQ(readFileVersion(folder.path(), out, next).errorCode, EISDIR);
  EXPECT_EQ(readFileVersion(file, out, next, 3).errorCode, EFBIG);
}

// The file calls of the dictionary store: a private copy beside a file, changed in place and put over the
// original by a flushed rename; errors come back as errno values.
TEST(Fs, WorkCopyReplacesTheOriginalWhole) {
  TempFolder folder;
  const auto original = folder.path() / "words.dic";
  ASSERT_TRUE(writeFileAtomic(original, "0123456789", 0640));
  std::filesystem::path work;
  ASSERT_EQ(makeTemporaryBeside(original, work), 0);
  EXPECT_EQ(work.parent_path(), folder.path());
  EXPECT_NE(work, original);
  ASSERT_EQ(copyFileInto(original, work), 0);
  struct stat st {};
  ASSERT_EQ(::stat(work.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  File file;
  ASSERT_EQ(file.open(work, File::Mode::readWrite), 0);
  std::int64_t at = 0;
  ASSERT_EQ(file.seek(-4, File::Origin::end, at), 0);
  EXPECT_EQ(at, 6);
  ASSERT_EQ(file.write("ab", 2), 0);
  ASSERT_EQ(file.truncateHere(), 0);
  ASSERT_EQ(file.seek(0, File::Origin::begin, at), 0);
  char buffer[16] = {};
  std::size_t got = 0;
  ASSERT_EQ(file.read(buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "012345ab");
  ASSERT_EQ(file.close(), 0);

  ASSERT_EQ(commitFile(work, original), 0);
  std::string back;
  ASSERT_TRUE(readFile(original, back));
  EXPECT_EQ(back, "012345ab");
  EXPECT_FALSE(std::filesystem::exists(work));

  EXPECT_EQ(file.open(folder.path() / "absent", File::Mode::read), ENOENT);
  EXPECT_EQ(copyFileInto(folder.path() / "absent", original), ENOENT);
  EXPECT_EQ(commitFile(folder.path() / "absent", original), ENOENT);
  EXPECT_EQ(removeFile(folder.path() / "absent"), ENOENT);
  EXPECT_EQ(removeFile(original), 0);
  std::filesystem::path fresh;
  ASSERT_EQ(makeTemporaryBeside(original, fresh, 0644), 0);  // the original is gone: the given mode
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace ferro::platform
