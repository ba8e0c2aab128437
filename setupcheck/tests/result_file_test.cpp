/*
 * Checks the result file byte for byte and the default product family by its counts and name
 * lengths. The expected texts are spelled out here and encoded by a local helper, so a change in a
 * message or in the writer's encoding shows up as a difference. The write tests use a temporary
 * folder and also cover an empty path and a folder that does not exist.
 */
#include "setupcheck/result_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/tests/temp_folder.h"
#include "setupcheck/product_family.h"

namespace ferro::setupcheck {
namespace {

using platform::testing::TempFolder;

// The expected file bytes, spelled out: byte-order mark, UTF-16LE, CR LF line ends.
std::string littleEndian(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    // Low byte first: 次 is U+6B21 and becomes 21 6B.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(ResultFile, BothMessagesAreWrittenExactly) {
  TempFolder temp;
  const std::u16string busy =
      u"次のアプリケーションが起動中です。\r\n\r\n・ベルモラ製アプリケーション\r\n・ベルモラ製品の文書が表示されたWebブ"
      u"ラウザ\r\n\r\n"
      u"これらのアプリケーションを終了してください。";
  const std::u16string idle =
      u"アップデートの実行が完了するまで、以下の操作を行わないでください。\r\n\r\n・ベルモラ製アプリケーションの実行\r"
      u"\n"
      u"・Webブラウザでのベルモラ製アプリケーションの表示";
  std::string path = temp.file("result.txt");
  ASSERT_TRUE(WriteResultFile(platform::fromUtf8(path), CheckResultMessage(true)));
  std::string bytes = platform::testing::readAll(path);
  EXPECT_EQ(bytes, littleEndian(busy));
  // Literal bytes check the order without littleEndian, which could otherwise share a mistake with
  // the writer.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFE\x21\x6B\x6E\x30", 6));          // BOM, 次, の
  ASSERT_TRUE(WriteResultFile(platform::fromUtf8(path), CheckResultMessage(false)));  // replaces the file
  EXPECT_EQ(platform::testing::readAll(path), littleEndian(idle));
}

TEST(ResultFile, NoPathWritesNothingAndAFailureIsReported) {
  TempFolder temp;
  // An empty path counts as success, not as a failed write.
  EXPECT_TRUE(WriteResultFile(u"", CheckResultMessage(false)));
  std::string error;
  EXPECT_FALSE(WriteResultFile(platform::fromUtf8(temp.file("missing/result.txt")), CheckResultMessage(true), &error));
  EXPECT_FALSE(error.empty());
}

// The names of the family keep to the sizes the installers were built around.
TEST(ProductFamily, NamesFitTheirSlots) {
  const ProductFamily& family = defaultProductFamily();
  ASSERT_EQ(family.residentTitles.size(), 4u);
  // The limit counts CP932 bytes, not characters: 15 two-byte characters (30) pass, 16 (32) do
  // not.
  for (const std::u16string& title : family.residentTitles) EXPECT_LT(platform::cp932ByteLength(title), 32u);
  EXPECT_EQ(family.firstProductPrograms.size(), 1u);
  EXPECT_EQ(family.secondProductPrograms.size(), 2u);
  // An assertion that stops the test, because the lines below index groups 0 to 2.
  ASSERT_EQ(family.sharedFileGroups.size(), 3u);
  EXPECT_EQ(family.sharedFileGroups[0].files.size(), 1u);
  EXPECT_EQ(family.sharedFileGroups[1].files.size(), 2u);
  EXPECT_EQ(family.sharedFileGroups[2].files.size(), 2u);
  EXPECT_EQ(family.editionFolderValues.size(), 2u);
  EXPECT_EQ(family.editionPrograms.size(), 2u);
  std::vector<std::u16string> programs = family.firstProductPrograms;
  programs.insert(programs.end(), family.secondProductPrograms.begin(), family.secondProductPrograms.end());
  // Here the limit counts UTF-16 units, and a name of exactly 12 passes.
  for (const std::u16string& program : programs) EXPECT_LE(program.size(), 12u) << platform::toUtf8(program);
}

}  // namespace
}  // namespace ferro::setupcheck
