/*
 * Signs a generated file, changes it and verifies it again. A signature depends on a fixed range
 * of the file and on a keyword, and is stored in the file itself. The calls leave their outcome in
 * layout_.status, which the tests share through the fixture, so a status must be read before the
 * next call. The remaining tests fix the digest bytes and the answers for missing, unsigned and
 * short files.
 */
#include "engine/foundation/file_signature.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codec.h"
#include "temp_folder.h"

namespace zmprf {
namespace {

class FileSignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string bytes(16384, '\0');
        // The pattern repeats after 256 bytes. It leaves the eight stored bytes other than all
        // zero, so the fresh file does not look unsigned.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
        path_ = ferro::platform::fromUtf8(folder_.write("spell.dss", bytes));
    }
    // Rewrites the whole file with one byte replaced; the offset must lie inside the file.
    void poke(uint64_t offset, char value) {
        std::string bytes = testing::readAll(ferro::platform::toUtf8(path_));
        bytes[offset] = value;
        folder_.write("spell.dss", bytes);
    }
    // Seven digest bytes and a last byte that is 1 for a signature with a keyword and 0 for one
    // without. They lie at offsets 32 to 39, before the signed range, so storing them does not
    // change what they cover.
    std::string stored() { return testing::readAll(ferro::platform::toUtf8(path_)).substr(32, 8); }

    testing::TempFolder folder_;
    std::u16string path_;
    SignatureLayout layout_ = kSpellDictionarySignatureLayout;
};

TEST_F(FileSignatureTest, KeywordSignatureVerifiesOnlyWithItsKeyword) {
    ASSERT_TRUE(writeFileSignature(layout_, path_, u"ferrolint"));
    EXPECT_EQ(layout_.status, kSignatureOk);
    EXPECT_EQ(stored()[7], 1);
    EXPECT_TRUE(verifyFileSignature(layout_, path_, u"ferrolint"));
    EXPECT_FALSE(verifyFileSignature(layout_, path_, u"other"));
    EXPECT_EQ(layout_.status, kSignatureDiffers);
    // An empty keyword does not open a file signed with one; the reverse, in the next test, does
    // verify.
    EXPECT_FALSE(verifyFileSignature(layout_, path_, u""));
    EXPECT_TRUE(isKeywordSigned(layout_, path_, false));
}

TEST_F(FileSignatureTest, UnkeyedSignatureVerifiesWithAnyKeyword) {
    ASSERT_TRUE(writeFileSignature(layout_, path_, u""));
    EXPECT_EQ(stored()[7], 0);
    EXPECT_TRUE(verifyFileSignature(layout_, path_, u"whatever"));
    EXPECT_FALSE(isKeywordSigned(layout_, path_, false));
    EXPECT_FALSE(isKeywordSigned(layout_, path_, true));  // signed: its bytes are not all zero
}

TEST_F(FileSignatureTest, OneChangedByteInTheRangeIsDetected) {
    ASSERT_TRUE(writeFileSignature(layout_, path_, u"k"));
    poke(100, 'x');    // outside the range
    poke(15000, 'x');  // outside the range
    EXPECT_TRUE(verifyFileSignature(layout_, path_, u"k"));
    // The range covers offsets 4096 to 12287. The pattern has 252 at the last one, so writing 'x'
    // (120) is a real change.
    poke(4096 + 8191, 'x');  // the last byte of the range
    EXPECT_FALSE(verifyFileSignature(layout_, path_, u"k"));
    EXPECT_EQ(layout_.status, kSignatureDiffers);
}

TEST_F(FileSignatureTest, DigestMatchesTheMessageLayout) {
    // A file whose range is all zeros past its end: the CRC-32 of 8192 zero bytes.
    std::u16string shortFile = ferro::platform::fromUtf8(folder_.write("short.dss", std::string(64, '\0')));
    // Golden values: MD5 over {~CRC-32 little-endian, keyword UTF-16LE, zeros to 64 bytes}, first 7 bytes.
    auto hex = [](const uint8_t* bytes) {
        std::string text;
        for (int i = 0; i < 7; ++i)
            text += "0123456789abcdef"[bytes[i] >> 4], text += "0123456789abcdef"[bytes[i] & 15];
        return text;
    };
    uint8_t sig[7];
    // The file ends at 64 bytes, well before the range starts, yet the digest can still be
    // computed.
    ASSERT_TRUE(computeFileSignature(layout_, sig, shortFile, u""));
    EXPECT_EQ(hex(sig), "31a6bff845fb22");
    ASSERT_TRUE(computeFileSignature(layout_, sig, shortFile, u"ab"));
    EXPECT_EQ(hex(sig), "aa6545ee2bd5a7");
    ASSERT_TRUE(writeFileSignature(layout_, shortFile, u""));
    EXPECT_TRUE(verifyFileSignature(layout_, shortFile, u""));
    // The keyword is cut to its unit count: a longer keyword with the same first 30 units signs alike.
    uint8_t a[7], b[7];
    const std::u16string thirty(30, u'語');
    ASSERT_TRUE(computeFileSignature(layout_, a, path_, thirty));
    ASSERT_TRUE(computeFileSignature(layout_, b, path_, thirty + u"more"));
    EXPECT_EQ(std::string(a, a + 7), std::string(b, b + 7));
    // With 29 units the digest differs, so unit 30 still counts and the limit is exactly 30: 4
    // bytes of CRC and 60 of keyword fill the 64.
    ASSERT_TRUE(computeFileSignature(layout_, b, path_, thirty.substr(0, 29)));
    EXPECT_NE(std::string(a, a + 7), std::string(b, b + 7));
}

TEST_F(FileSignatureTest, FailuresAndUnsignedFiles) {
    const std::u16string missing = ferro::platform::fromUtf8(folder_.file("missing.dss"));
    EXPECT_FALSE(writeFileSignature(layout_, missing, u"k"));
    // A file that cannot be read has its own status, distinct from a signature that differs.
    EXPECT_EQ(layout_.status, kSignatureCannotCompute);
    EXPECT_FALSE(verifyFileSignature(layout_, missing, u"k"));
    EXPECT_EQ(layout_.status, kSignatureCannotCompute);
    EXPECT_FALSE(isKeywordSigned(layout_, missing, true));

    std::u16string zeros = ferro::platform::fromUtf8(folder_.write("zeros.dss", std::string(64, '\0')));
    // The last argument decides whether eight zero bytes, a file never signed, count as signed
    // with a keyword.
    EXPECT_TRUE(isKeywordSigned(layout_, zeros, true));
    EXPECT_FALSE(isKeywordSigned(layout_, zeros, false));
    std::u16string tiny = ferro::platform::fromUtf8(folder_.write("tiny.dss", std::string(20, '\0')));
    EXPECT_FALSE(isKeywordSigned(layout_, tiny, true));  // fewer than 8 stored bytes
}

}  // namespace
}  // namespace zmprf
