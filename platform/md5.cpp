/*
 * Computes MD5 digests through libcrypto's function table. Md5 keeps one digest context that is
 * initialised on construction and again after each finish(), so update() always meets a started
 * context unless a step has thrown; the md5() functions run one such object from start to end.
 */
#include "platform/md5.h"

#include <new>
#include <stdexcept>

#include "platform/crypto.h"

namespace ferro::platform {

struct Md5::Impl {
  const LibCrypto& crypto = libCrypto();
  EVP_MD_CTX* context = nullptr;
  void start() {
    if (crypto.EVP_DigestInit_ex(context, crypto.EVP_md5(), nullptr) != 1) {
      throw std::runtime_error("MD5 initialisation failed");
    }
  }
};

Md5::Md5() : impl_(std::make_unique<Impl>()) {
  impl_->context = impl_->crypto.EVP_MD_CTX_new();
  if (!impl_->context) throw std::bad_alloc();
  impl_->start();
}

Md5::~Md5() { impl_->crypto.EVP_MD_CTX_free(impl_->context); }

void Md5::update(const void* data, std::size_t size) {
  // An empty view may carry a null pointer, which is not passed on.
  if (size == 0) return;
  if (impl_->crypto.EVP_DigestUpdate(impl_->context, data, size) != 1) throw std::runtime_error("MD5 update failed");
}

Md5Digest Md5::finish() {
  Md5Digest digest{};
  unsigned int length = 0;
  if (impl_->crypto.EVP_DigestFinal_ex(impl_->context, digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("MD5 final step failed");
  // A finalised context takes no more data until it is initialised again.
  impl_->start();
  return digest;
}

Md5Digest md5(const void* data, std::size_t size) {
  Md5 hasher;
  hasher.update(data, size);
  return hasher.finish();
}

Md5Digest md5(std::string_view bytes) { return md5(bytes.data(), bytes.size()); }

std::string toHex(const Md5Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (std::uint8_t b : digest) {
    // High half first: 0xA7 gives 'a' (10), then '7'.
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

}  // namespace ferro::platform
