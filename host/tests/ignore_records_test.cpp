// The ignore-record file: record layout, lookup of an id, and the private file of one run.
#include "host/ignore_records.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace ferro::host;
namespace fs = std::filesystem;

TEST(IgnoreRecords, KeyLengthAndDataLayout) {
  // The data field holds the data, its NUL and the record's 32-byte digest.
  std::string record = encodeIgnoreRecord(0x01020304, std::u16string(127, u'a'), u"");
  EXPECT_EQ(record.substr(0, 5), std::string("\x04\x03\x02\x01\x7F", 5));
  EXPECT_EQ(record.size(), 4 + 1 + 254 + 4 + 1 + 32 + 2u);
  EXPECT_EQ(record.substr(259, 5), std::string("\x21\x00\x00\x00\x00", 5));  // data size 33: the NUL, the digest
  EXPECT_EQ(record.substr(record.size() - 2), std::string("\x0A\x00", 2));

  record = encodeIgnoreRecord(1, std::u16string(128, u'b'), u"データ");
  EXPECT_EQ(record.substr(4, 2), std::string("\x80\x01", 2));
  EXPECT_EQ(record.substr(4 + 2 + 256, 4), std::string("\x2A\x00\x00\x00", 4));  // 9 bytes of UTF-8, NUL, digest
  EXPECT_EQ(record.substr(4 + 2 + 256 + 4, 10), "データ" + std::string(1, '\0'));
}

// A record whose digest does not hold counts as missing, whatever byte of it was changed (a changed character of
// its data was stored as another ignore); so does a record without a digest. A whole record with the same id
// after a damaged one is found, as are records before and after it.
TEST(IgnoreRecords, ARecordWhoseDigestDoesNotHoldCountsAsMissing) {
  const std::string before = encodeIgnoreRecord(1, u"甲", u"d1"), after = encodeIgnoreRecord(3, u"丙", u"d3");
  const std::string wanted = encodeIgnoreRecord(2, u"こんにちわ", u"AAAAAQB1AHQAZQBzAHQA");
  std::u16string key, data;
  ASSERT_TRUE(findIgnoreRecord(before + wanted + after, 2, key, data));
  EXPECT_EQ(key, u"こんにちわ");
  EXPECT_EQ(data, u"AAAAAQB1AHQAZQBzAHQA");
  for (std::size_t at = 4; at + 2 < wanted.size(); ++at) {
    for (int bit = 0; bit < 8; bit += 3) {
      std::string damaged = wanted;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      EXPECT_FALSE(findIgnoreRecord(before + damaged, 2, key, data)) << "byte " << at << " bit " << bit;
      if (at >= 4 + 1 + 10 + 4) {  // the lengths whole: the records around it still count
        EXPECT_TRUE(findIgnoreRecord(before + damaged + after, 3, key, data)) << "byte " << at;
        EXPECT_TRUE(findIgnoreRecord(damaged + wanted, 2, key, data)) << "byte " << at;
      }
    }
  }
  // As an earlier build wrote it: no digest after the data's NUL.
  const std::string undigested = std::string("\x02\x00\x00\x00\x01\x59\x4E\x03\x00\x00\x00" "d2" "\x00\x0A\x00", 16);
  EXPECT_FALSE(findIgnoreRecord(undigested, 2, key, data));
  EXPECT_TRUE(findIgnoreRecord(undigested + after, 3, key, data));
}

TEST(IgnoreRecords, LookupFindsTheFirstRecordWithTheId) {
  std::string file = encodeIgnoreRecord(7, u"鍵一", u"データ一") + encodeIgnoreRecord(0, u"零", u"") +
                     encodeIgnoreRecord(7, u"鍵二", u"データ二");
  std::u16string key, data;
  ASSERT_TRUE(findIgnoreRecord(file, 7, key, data));
  EXPECT_EQ(key, u"鍵一");
  EXPECT_EQ(data, u"データ一");
  ASSERT_TRUE(findIgnoreRecord(file, 0, key, data));
  EXPECT_EQ(key, u"零");
  EXPECT_EQ(data, u"");
  EXPECT_FALSE(findIgnoreRecord(file, 8, key, data));
}

TEST(IgnoreRecords, ABadRecordEndsTheLookup) {
  std::string good = encodeIgnoreRecord(1, u"甲", u"d1");
  std::string wanted = encodeIgnoreRecord(2, u"乙", u"d2");
  std::u16string key, data;
  struct Case {
    const char* name;
    std::string bytes;
    bool found;
  };
  std::string hugeKey = std::string("\x09\x00\x00\x00", 4) + std::string("\xFF\xFF\xFF\xFF\x0F", 5);
  std::string sixByteLength = std::string("\x09\x00\x00\x00", 4) + std::string("\x80\x80\x80\x80\x80\x01", 6);
  std::string dataPastEnd = encodeIgnoreRecord(9, u"x", u"y");
  dataPastEnd[4 + 1 + 2] = '\x7F';  // data size far beyond the file
  const Case cases[] = {
      {"records before a bad one count", good + wanted + hugeKey, true},
      {"key length over the bound", good + hugeKey + wanted, false},
      {"length of six bytes", good + sixByteLength + wanted, false},
      {"data past the end", good + dataPastEnd + wanted, false},
      {"cut in the wanted record", good + wanted.substr(0, wanted.size() - 1), false},
      {"fewer than four bytes left", good + "\x02\x00", false},
  };
  for (const Case& c : cases) EXPECT_EQ(findIgnoreRecord(c.bytes, 2, key, data), c.found) << c.name;
}

TEST(IgnoreRecords, IgnoreIdIsFnv1aOverKeyAndPart) {
  EXPECT_EQ(ignoreId(u"", u""), 2166136261u);
  // "a" as UTF-16LE is 61 00.
  std::uint32_t expected = ((2166136261u ^ 0x61u) * 16777619u ^ 0x00u) * 16777619u;
  EXPECT_EQ(ignoreId(u"a", u""), expected);
  EXPECT_EQ(ignoreId(u"a", u""), ignoreId(u"", u"a"));
  EXPECT_NE(ignoreId(u"鍵", u"部"), ignoreId(u"部", u"鍵x"));
}

class IgnoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("ignore-file-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(IgnoreFile, EachRunStartsAPrivateFileAndDoesNotFollowALink) {
  fs::path path = folder_ / "ZMFIDCD.tmp";
  fs::path elsewhere = folder_ / "elsewhere";
  std::ofstream(elsewhere) << "keep";
  fs::create_symlink(elsewhere, path);

  IgnoreRecordWriter writer;
  ASSERT_TRUE(writer.create(path));
  ASSERT_TRUE(writer.write(5, u"鍵", u"データ"));
  writer.close();
  EXPECT_FALSE(fs::is_symlink(path));
  std::ifstream kept(elsewhere);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::string bytes;
  ASSERT_TRUE(readIgnoreRecordFile(path, bytes));
  std::u16string key, data;
  EXPECT_TRUE(findIgnoreRecord(bytes, 5, key, data));

  ASSERT_TRUE(writer.create(path));  // a second run empties it
  writer.close();
  ASSERT_TRUE(readIgnoreRecordFile(path, bytes));
  EXPECT_TRUE(bytes.empty());

  fs::remove(path);
  EXPECT_FALSE(readIgnoreRecordFile(path, bytes));
  fs::create_symlink(elsewhere, path);
  EXPECT_FALSE(readIgnoreRecordFile(path, bytes));  // a link is not read
}

TEST_F(IgnoreFile, ARunSweepsTheTemporariesOfKilledRunsButNotOneInTheMaking) {
  const fs::path path = folder_ / "ZMFIDCD.tmp";
  const fs::path abandoned = folder_ / "ZMFIDCD.tmp.Ab12Cd";  // its run was killed: nobody holds it
  const fs::path inTheMaking = folder_ / "ZMFIDCD.tmp.Ef34Gh";
  std::ofstream(abandoned) << "";
  std::ofstream(inTheMaking) << "";
  const int held = ::open(inTheMaking.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as a run at work holds its temporary
  const fs::path unrelated = folder_ / "ZMFIDCD.tmp.notes.txt";
  std::ofstream(unrelated) << "";

  IgnoreRecordWriter writer;
  ASSERT_TRUE(writer.create(path));
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(inTheMaking));
  EXPECT_TRUE(fs::exists(unrelated));
  ASSERT_TRUE(writer.write(7, u"鍵", u"データ"));
  writer.close();
  ::close(held);

  std::size_t temporaries = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    temporaries += entry.path().filename().string().size() == std::string("ZMFIDCD.tmp.XXXXXX").size();
  }
  EXPECT_EQ(temporaries, 1u);  // only the held one; the run's own went into place
  std::string bytes;
  std::u16string key, data;
  ASSERT_TRUE(readIgnoreRecordFile(path, bytes));
  EXPECT_TRUE(findIgnoreRecord(bytes, 7, key, data));
}

}  // namespace
