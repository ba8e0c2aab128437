#include "platform/fs.h"

#include <sys/stat.h>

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

}  // namespace
}  // namespace ferro::platform
