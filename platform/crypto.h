// OpenSSL's libcrypto, loaded on the first call that needs it. Most requests need none of it (digests serve
// data-file signatures, user-dictionary passwords and the decoding of archived ignore keys), and binding the
// library's thousands of symbols at every process start was a noticeable share of a short request's time.
#pragma once

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace ferro::platform {

// The functions the system uses, bound once.
struct LibCrypto {
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
  decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex = nullptr;
  decltype(&::EVP_DigestUpdate) EVP_DigestUpdate = nullptr;
  decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex = nullptr;
  decltype(&::EVP_Digest) EVP_Digest = nullptr;
  decltype(&::EVP_md5) EVP_md5 = nullptr;
  decltype(&::EVP_sha256) EVP_sha256 = nullptr;
  decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC = nullptr;
  decltype(&::EVP_DecodeBlock) EVP_DecodeBlock = nullptr;
};

// Loads the library on the first call (safe from any thread). Throws std::runtime_error naming the library
// and the loader's message when it cannot be loaded or lacks one of the functions; every later call throws
// the same.
const LibCrypto& libCrypto();
// The same, or null when the library cannot be loaded (for callers that treat that as a failed digest).
const LibCrypto* libCryptoOrNull();
// The library's file name, as the system loader is asked for it.
const char* libCryptoName();

// The SHA-256 digest of `bytes`; false (and `out` zeros) when the library cannot be loaded.
using Sha256Digest = std::array<std::uint8_t, 32>;
bool sha256(std::string_view bytes, Sha256Digest& out);

}  // namespace ferro::platform
