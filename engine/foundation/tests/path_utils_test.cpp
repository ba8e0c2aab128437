/*
 * Tests the path helpers against real files in a temporary folder: judging whether a path can be
 * used, spotting reserved device names, finding two paths to the same file, and reading or writing
 * bytes at an offset. Paths are built as UTF-8 and widened by one helper, since the functions
 * under test take UTF-16. The path check needs the folders and files made first, because several
 * results depend on what exists on disk.
 */
#include "engine/foundation/path_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/codec.h"
#include "temp_folder.h"

namespace zmprf {
namespace {

std::u16string wide(const std::string& utf8) { return ferro::platform::fromUtf8(utf8); }

TEST(PathUtils, CheckFilePath) {
    testing::TempFolder folder;
    const std::string dir = folder.path().string();
    std::filesystem::create_directory(folder.path() / "sub");
    folder.write("there.dic", "x");
    struct Case {
        std::string path;
        bool expectFile;
        PathCheck result;
    };
    // The result names the kind of fault, so each path has one fault. A file need not exist to be
    // usable, but its folder must, and the flag decides whether an existing entry has to be a file
    // or a folder.
    const Case cases[] = {
        {"", true, kPathEmpty},
        {"/" + std::string(259, 'a'), true, kPathTooLong},
        {"/" + std::string(258, 'a'), true, kPathUsable},  // 259 bytes: fits
        {"dic/x.dic", true, kPathUnusable},                // relative
        {dir + "/a,b/x.dic", true, kPathInvalidCharacter},
        {dir + "/x?.dic", true, kPathInvalidCharacter},
        {dir + "/x.d|c", true, kPathInvalidCharacter},
        {dir + "/a\\b.dic", true, kPathInvalidCharacter},
        {dir + "/COM1.txt", true, kPathReservedName},
        {dir + "/con", true, kPathReservedName},
        {dir + "/Lpt9.dic", true, kPathReservedName},
        {dir + "//x.dic", true, kPathUnusable},
        {dir + "/new.dic", true, kPathUsable},  // not there yet, folder exists
        {dir + "/there.dic", true, kPathUsable},
        {dir + "/missing/x.dic", true, kPathUnusable},
        {dir + "/sub", true, kPathUnusable},  // a folder where a file is expected
        {dir + "/sub", false, kPathUsable},
        {dir + "/there.dic", false, kPathUnusable},  // a file where a folder is expected
        {dir + "/there.dic/x.dic", true, kPathUnusable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkFilePath(wide(c.path), c.expectFile), c.result) << c.path;
    }
    // The limit counts CP932 bytes: "/" and 130 kanji are 261 bytes.
    EXPECT_EQ(checkFilePath(u"/" + std::u16string(130, u'漢'), true), kPathTooLong);
    // Two bytes for each kanji: 1 + 128 * 2 + 2 = 259 bytes, the longest length that fits.
    EXPECT_EQ(checkFilePath(u"/" + std::u16string(128, u'漢') + u".x", true), kPathUsable);
}

TEST(PathUtils, ReservedDeviceNames) {
    // The last component alone is judged, without its extension and ignoring case. COM takes a
    // single digit, so COM10 is an ordinary name, and a folder called con does not matter.
    EXPECT_TRUE(isReservedDeviceName(u"/dic/aux.dic"));
    EXPECT_TRUE(isReservedDeviceName(u"/dic/CLOCK$"));
    EXPECT_TRUE(isReservedDeviceName(u"XMSXXXX0"));
    EXPECT_FALSE(isReservedDeviceName(u"/dic/COM10.dic"));
    EXPECT_FALSE(isReservedDeviceName(u"/con/x.dic"));
}

TEST(PathUtils, FindSamePathPair) {
    testing::TempFolder folder;
    const std::string a = folder.write("a.dic", "a");
    folder.write("b.dic", "b");
    std::filesystem::create_symlink(a, folder.file("link.dic"));
    const std::u16string wa = wide(a);
    const std::u16string other = wide(folder.file("b.dic"));
    // There is no x on disk, so the file system could not follow this path; it matches a.dic only
    // if the dots are resolved in the text.
    const std::u16string viaDots = wide(folder.path().string() + "/./x/../a.dic");
    const std::u16string link = wide(folder.file("link.dic"));
    const std::u16string upper = wide(folder.file("A.DIC"));

    int i = -1, j = -1;
    // Null and empty entries are passed over but keep their places, so the pair is reported as 3
    // and 4, counted in the whole array.
    const char16_t* withNulls[] = {other.c_str(), nullptr, u"", wa.c_str(), viaDots.c_str()};
    EXPECT_TRUE(findSamePathPair(withNulls, 5, &i, &j));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, 4);

    // The symbolic link is followed to its target, which makes entries 0 and 2 the same file.
    EXPECT_TRUE(findSamePathPair(std::vector<std::u16string>{link, other, wa}, &i, &j));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 2);
    // Names differing only in case are different files here.
    EXPECT_FALSE(findSamePathPair(std::vector<std::u16string>{wa, upper}, nullptr, nullptr));
    // A count of zero looks at no entry, though the array holds a pair. The call above also shows
    // that both index pointers may be null.
    EXPECT_FALSE(findSamePathPair(withNulls, 0, &i, &j));
}

TEST(PathUtils, BytesAtOffsetReportWhatWasTransferred) {
    testing::TempFolder folder;
    const std::u16string path = wide(folder.write("data.bin", "0123456789"));
    char buffer[8] = {};
    bool opened = false;
    EXPECT_EQ(readFileBytesAt(path, buffer, 2, 3, &opened), 3u);
    EXPECT_TRUE(opened);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(readFileBytesAt(path, buffer, 8, 8, &opened), 2u);  // short at the end
    // An offset past the end reads nothing from a file that did open; only the opened flag tells
    // this from the missing file below, which also returns 0.
    EXPECT_EQ(readFileBytesAt(path, buffer, 100, 8, &opened), 0u);
    EXPECT_TRUE(opened);
    EXPECT_EQ(readFileBytesAt(wide(folder.file("none")), buffer, 0, 4, &opened), 0u);
    EXPECT_FALSE(opened);

    EXPECT_EQ(writeFileBytesAt(path, "ab", 4, 2), 2u);
    EXPECT_EQ(testing::readAll(folder.file("data.bin")), "0123ab6789");
    EXPECT_EQ(writeFileBytesAt(wide(folder.file("none")), "ab", 0, 2), 0u);  // existing files only
    EXPECT_FALSE(std::filesystem::exists(folder.file("none")));
    EXPECT_EQ(writeFileBytesAt(wide(folder.path().string()), "ab", 0, 2), 0u);  // a folder
    // On Linux this device can be opened but its writes fail for lack of space, so success at
    // opening must not be taken for a written byte. The guard skips platforms without it.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(writeFileBytesAt(u"/dev/full", "ab", 0, 2), 0u);  // a failed write is a failure
    }
}

}  // namespace
}  // namespace zmprf
