/*
 * Checks MD5 digests as lower-case hex, from one call and from a hasher fed in pieces.
 */
#include "platform/md5.h"

#include <gtest/gtest.h>

namespace ferro::platform {
namespace {

// The test suite of RFC 1321, appendix A.5.
const std::pair<std::string, std::string> kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321Vectors) {
  for (const auto& [input, hex] : kVectors) EXPECT_EQ(toHex(md5(input)), hex) << input;
}

TEST(Md5, IncrementalEqualsOneShotAndRestarts) {
  const std::string& input = kVectors[6].first;
  Md5 hasher;
  // The input has 80 bytes: the tenth piece, bytes 63 to 69, crosses MD5's 64-byte block boundary,
  // and the last, from 77, has just 3 bytes.
  for (std::size_t i = 0; i < input.size(); i += 7) hasher.update(std::string_view(input).substr(i, 7));
  EXPECT_EQ(toHex(hasher.finish()), kVectors[6].second);
  // finish has reset the hasher, so this gives the digest of "abc" alone.
  hasher.update("abc");
  EXPECT_EQ(toHex(hasher.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace ferro::platform
