// The seal of the data files: an image and a file sealed at a header field or at their end hold their seal,
// and any cut, flipped bit (the seal's own included) or added byte breaks it; the file check streams large files
// in chunks and agrees with the image check.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_seal.h"
#include "platform/tests/temp_folder.h"

namespace {

using ferro::platform::checkFileSeal;
using ferro::platform::kSealAtEnd;
using ferro::platform::SealCheck;
using ferro::platform::sealFile;
using ferro::platform::sealHolds;
using ferro::platform::sealImage;

std::string sample(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
  return bytes;
}

TEST(FileSeal, AnyChangeOfASealedImageBreaksItsSeal) {
  for (const std::uint64_t at : {std::uint64_t{40}, kSealAtEnd}) {
    std::string image = sample(1000);
    ASSERT_TRUE(sealImage(image, at));
    EXPECT_TRUE(sealHolds(image, at));
    for (std::size_t i = 0; i < image.size(); ++i) {
      std::string flipped = image;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
      EXPECT_FALSE(sealHolds(flipped, at)) << at << " " << i;
    }
    EXPECT_FALSE(sealHolds(image.substr(0, 999), at));
    EXPECT_FALSE(sealHolds(image + '\0', at));
    std::string zeroed = image;
    zeroed.replace(100, 200, 200, '\0');
    EXPECT_FALSE(sealHolds(zeroed, at));
  }
  // Too short to hold a seal at the place: never holds, and sealing changes nothing.
  for (const std::string& tooShort : {std::string(), std::string(7, 'x'), std::string(47, 'x')}) {
    std::string image = tooShort;
    EXPECT_FALSE(sealImage(image, 40));
    EXPECT_EQ(image, tooShort);
    EXPECT_FALSE(sealHolds(image, 40));
  }
  EXPECT_FALSE(sealHolds(std::string(7, 'x'), kSealAtEnd));
  EXPECT_FALSE(sealHolds(std::string(8, '\0'), kSealAtEnd));  // eight zero bytes are no seal of nothing
}

TEST(FileSeal, AFileIsSealedAndCheckedInPlaceAsItsImageIs) {
  ferro::platform::testing::TempFolder folder;
  // Over one read chunk (256 KiB), with the seal straddling no chunk border and one straddling it.
  for (const std::uint64_t at : {std::uint64_t{364}, std::uint64_t{(256u << 10) - 4}, kSealAtEnd}) {
    const std::string path = folder.write("data.dic", sample(600000));
    EXPECT_EQ(checkFileSeal(path, at), SealCheck::damaged);
    ASSERT_TRUE(sealFile(path, at)) << at;
    EXPECT_EQ(checkFileSeal(path, at), SealCheck::intact);
    std::string image = sample(600000);
    ASSERT_TRUE(sealImage(image, at));
    EXPECT_EQ(folder.write("image.dic", image), folder.file("image.dic"));
    EXPECT_EQ(checkFileSeal(folder.file("image.dic"), at), SealCheck::intact);
    image[599999] = static_cast<char>(image[599999] ^ 1);
    EXPECT_EQ(checkFileSeal(folder.write("image.dic", image), at), SealCheck::damaged);
  }
  EXPECT_EQ(checkFileSeal(folder.write("empty.dic", ""), 0), SealCheck::damaged);
  int error = 0;
  EXPECT_EQ(checkFileSeal(folder.file("missing.dic"), 0, &error), SealCheck::unreadable);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(checkFileSeal(folder.path(), 0), SealCheck::unreadable);
  EXPECT_FALSE(sealFile(folder.file("missing.dic"), 0));
}

}  // namespace
