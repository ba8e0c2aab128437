#include "engine/core/ignore_key_archive.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>

namespace zmprf {
namespace {

// The record information's Base64 must stay what libcrypto's encoder wrote for it before: texts written into
// word lists and handed to the extension are read back by the decoder.
TEST(IgnoreKeyBase64, EncodesAsLibcryptoDoesAndReadsBack) {
    std::mt19937 random(20261215);
    for (size_t length = 0; length <= 200; ++length) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        if (length == 7) std::fill(bytes.begin(), bytes.end(), 0xFF);  // every bit set, into the padding
        std::string expected(4 * ((length + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), bytes.data(),
                                      static_cast<int>(length));
        expected.resize(static_cast<size_t>(n));
        const std::string encoded = encodeBase64(bytes);
        ASSERT_EQ(encoded, expected);
        std::vector<uint8_t> back;
        ASSERT_TRUE(decodeRecordInfo(std::u16string(encoded.begin(), encoded.end()), back));
        EXPECT_EQ(back, bytes);
        EXPECT_EQ(decodeBase64Leniently(encoded), bytes);
    }
}

}  // namespace
}  // namespace zmprf
