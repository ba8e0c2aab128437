// Base library strings, file and the dictionary-file exception codes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/dicstore/dic_file_exception.h"

using namespace zmprf;

// A lead byte joins the next byte only when that byte can be a trail byte: 82 A0 becomes one unit,
// while 82 0A stays two. ToBytes must restore the input in either case.
TEST(KPSJisString, UnitsFromShiftJisBytes) {
    struct Case {
        std::string bytes;
        std::vector<uint16_t> units;
    };
    const std::vector<Case> cases = {
        {"\x82\xA0\x41", {0x82A0, 0x41}},
        {"\x82\x0A", {0x82, 0x0A}},
        {"A\x82", {0x41, 0x82}},  // lone lead byte at the end
        {"\x82\x0A\x82\xA0", {0x82, 0x0A, 0x82A0}},
    };
    for (const auto& c : cases) {
        CKPSJisString s(c.bytes.c_str());
        ASSERT_EQ(s.Length(), static_cast<int32_t>(c.units.size()));
        for (size_t i = 0; i < c.units.size(); ++i) EXPECT_EQ(s.At(static_cast<int32_t>(i)), c.units[i]);
        EXPECT_EQ(s.ToBytes(), c.bytes);
    }
    EXPECT_EQ(CKPSJisString("A").GetByteLength(), 1);
    // One unit, two bytes: the byte length is not the unit count returned by Length.
    EXPECT_EQ(CKPSJisString("\x82\xA0").GetByteLength(), 2);
}

TEST(KPStrings, ComparisonsFindAndIntegers) {
    // A string that is a prefix of another sorts before it.
    EXPECT_TRUE(CKPSJisString("AB") < CKPSJisString("ABC"));
    EXPECT_TRUE(CKPSJisString("\x82\xA0") > CKPSJisString("Z"));
    EXPECT_TRUE(CKPSJisString("AB") == CKPAnkString("AB"));
    EXPECT_FALSE(CKPAnkString("AB") == CKPAnkString("ABC"));
    EXPECT_TRUE(CKPAnkString("AB") < "AC");
    EXPECT_TRUE(CKPAnkString("\xF0") > "A");  // unsigned bytes

    CKPAnkString hay("abcabc");
    // The search starts at 3, so the "c" at index 2 is passed over and the result still counts
    // from the start of the string.
    EXPECT_EQ(hay.Find("c", 3), 5);
    // An empty pattern matches at the starting index itself.
    EXPECT_EQ(hay.Find("", 2), 2);
    EXPECT_EQ(hay.Find("a", 6), -1);
    EXPECT_EQ(hay.Find("x", 0), -1);
    // The literal is split because a hex escape takes in every hex digit that follows; "\xA0b"
    // would be read as one escape.
    CKPSJisString sj(
        "a\x82\xA0"
        "b");
    // Positions count units, not bytes: "a" is 0, the two-byte character 1 and "b" 2. Start 3 is
    // already the end.
    EXPECT_EQ(sj.Find("b", 0), 2);
    EXPECT_EQ(sj.Find("\x82\xA0", 0), 1);
    EXPECT_EQ(sj.Find("b", 3), -1);

    // Conversion stops at the first non-digit, so the 3 after the "a" is not used; a sign without
    // digits gives 0.
    EXPECT_EQ(CKPAnkString("-12a3").ToInteger(), -12);
    EXPECT_EQ(CKPAnkString("-").ToInteger(), 0);
    EXPECT_EQ(CKPAnkString("").ToInteger(), 0);
    EXPECT_EQ(CKPSJisString("345").ToInteger(), 345);
}

// Capacity follows the content in both directions: 130 characters take three steps, and assigning
// ten afterwards brings it back to one.
TEST(KPAnkString, CapacityInSteps) {
    CKPAnkString s;
    s = std::string(130, 'x').c_str();
    EXPECT_EQ(s.CapacitySteps(), 3u);
    s = "0123456789";
    EXPECT_EQ(s.CapacitySteps(), 1u);
    CKPSJisString sj;
    s = sj;  // assignment from any string
    EXPECT_EQ(s.Length(), 0);
}

TEST(KPFile, OpenModesSeekAndErrors) {
    // The process number in the name keeps test processes running at the same time from sharing
    // the file.
    std::string path = ::testing::TempDir() + "kpfile_" + std::to_string(::getpid());
    CKPFile f;
    f.Open(path.c_str(), kOpenCreate, 0);
    EXPECT_EQ(f.Write("hello", 5), 5u);
    f.Close();
    f.Close();  // closing a closed file does nothing
    f.Open(path.c_str(), kOpenAppend, 0);
    f.Write("!", 1);
    f.Close();
    f.Open(path.c_str(), kOpenRead, 0);
    EXPECT_EQ(f.Seek(0, kSeekEnd), 6);
    EXPECT_EQ(f.Seek(1, kSeekBegin), 1);
    try {
        // An unknown origin is refused with no operating-system error, hence the 0. The read below
        // also proves that the refused seek did not move the position.
        f.Seek(0, 3);
        FAIL();
    } catch (const CKPFileException& e) {
        EXPECT_EQ(e.Code(), kFileOpSeek);
        EXPECT_EQ(e.OsError(), 0u);
    }
    // Zero-filled and larger than the five bytes read, so the buffer is still terminated when it
    // is turned into a string.
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 5u);  // the position stayed at 1
    EXPECT_EQ(std::string(buf), "ello!");
    f.Close();
    // Removing the file sets up both failures below: first the file itself is missing, then it is
    // missing as the parent folder of another path. The two map to different dictionary codes.
    std::remove(path.c_str());
    try {
        f.Open(path.c_str(), kOpenRead, 0);
        FAIL();
    } catch (const CKPFileException& e) {
        EXPECT_EQ(e.Code(), kFileOpOpen);
        EXPECT_EQ(CDicFileException(e).ErrorCode(), kDicErrNotFound);
    }
    try {
        f.Open((path + "/missing").c_str(), kOpenRead, 0);  // a missing folder on the way
        FAIL();
    } catch (const CKPFileException& e) {
        EXPECT_EQ(CDicFileException(e).ErrorCode(), kDicErrFileName);
    }
}

TEST(DicFileException, CodeNormalisationAndWindowsErrors) {
    // Negative, zero and small positive values are each mapped to a code of the 0x1000 range,
    // while a value already in that range passes through unchanged.
    const std::vector<std::pair<int32_t, int32_t>> codes = {{-1, 0x1001}, {0, 0x1003}, {5, 0x1002}, {0x1010, 0x1010}};
    for (auto [in, out] : codes) EXPECT_EQ(CDicFileException(in).ErrorCode(), out) << in;
    const std::vector<std::pair<uint32_t, int32_t>> win = {
        {2, 0x1003},  {3, 0x1010},  {15, 0x1010}, {53, 0x1010},  {67, 0x1010}, {4, 0x1004},  {19, 0x1009},
        {21, 0x1008}, {28, 0x1007}, {39, 0x1007}, {112, 0x1007}, {32, 0x1005}, {65, 0x100A}, {5, 0x1002},
    };
    // The error travels inside a file exception, so this exercises the converting constructor
    // rather than the integer one, for which 2 would be a dictionary code.
    for (auto [err, code] : win)
        EXPECT_EQ(CDicFileException(CKPFileException(kFileOpRead, err)).ErrorCode(), code) << err;
    // A file failure without an operating-system error is still a failure.
    EXPECT_EQ(CDicFileException(CKPFileException(kFileOpSeek, 0)).ErrorCode(), 0x1002);
    EXPECT_EQ(CDicFileException(CKPMemException()).ErrorCode(), 0x1001);
    const std::vector<std::pair<int, int32_t>> errnos = {
        {ENOENT, 0x1003}, {ENOTDIR, 0x1010}, {EMFILE, 0x1004}, {EROFS, 0x1009},
        {ENOSPC, 0x1007}, {EBUSY, 0x1005},   {EACCES, 0x1002},
    };
    // The conversion takes two steps, errno to a Windows error and then to a dictionary code, so a
    // wrong entry in either mapping shows up here.
    for (auto [e, code] : errnos) EXPECT_EQ(CDicFileException::fromWinError(winErrorFromErrno(e)), code) << e;
    // The texts are compared byte by byte, so this literal needs the same encoding as the text
    // returned.
    EXPECT_STREQ(dicErrorText(0x100C), "辞書のバージョンが違う");
}

// The base class reports a stored size of 0 even for non-empty bytes, whereas DataLength follows
// what SetData was given.
TEST(DicRecord, BaseStoredSizeIsZero) {
    CDicRecord r;
    uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(r.StoredSize(bytes, 4), 0u);
    r.SetData(bytes, 4);
    EXPECT_EQ(r.DataLength(), 4u);
    EXPECT_EQ(r.ClassId(), 0x2823u);
}
