// MD5 digests (OpenSSL libcrypto underneath, loaded on first use: platform/crypto.h; a digest throws
// std::runtime_error when it cannot be loaded). Used for data-file signatures and keyword digests, not for
// security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ferro::platform {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest md5(const void* data, std::size_t size);
Md5Digest md5(std::string_view bytes);

// Lower-case hexadecimal text of a digest (32 characters).
std::string toHex(const Md5Digest& digest);

// Incremental form.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;
  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  // Returns the digest of everything given so far and starts over.
  Md5Digest finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ferro::platform
