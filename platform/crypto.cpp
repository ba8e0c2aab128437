/*
 * Binds a set of libcrypto functions by name on first use and keeps the outcome, good or bad, for
 * later calls. libCrypto and libCryptoOrNull read that one shared result and differ in how they
 * report a failure: an exception or a null pointer. sha256 builds on the null form, so a library
 * that cannot be loaded becomes a plain false.
 */
#include "platform/crypto.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/library.h"

#ifndef FERRO_LIBCRYPTO_NAME
#error "FERRO_LIBCRYPTO_NAME names the libcrypto the build found (its file name, for the system loader)"
#endif

namespace ferro::platform {

namespace {

struct Loaded {
  Library library;
  LibCrypto functions;
  std::string error;  // empty once every function is bound
};

template <typename F>
void bind(const Library& library, const char* name, F& out, std::string& error) {
  // Once an error is set the remaining binds do nothing, so the message names the first function
  // that was not found.
  if (!error.empty()) return;
  std::string why;
  out = library.function<F>(name, &why);
  if (out == nullptr) error = std::string(FERRO_LIBCRYPTO_NAME ": no ") + name + (why.empty() ? "" : " (" + why + ")");
}

// Kept for the life of the process: digests may be taken as late as static destructors run.
const Loaded& load() {
  // A function-local static is initialised once even when several threads arrive together; the
  // others wait for the result. A failure is kept as well, so loading is not tried again.
  static const Loaded* const loaded = [] {
    auto* l = new Loaded();
    std::string why;
    l->library = Library::loadSystem(FERRO_LIBCRYPTO_NAME, &why);
    if (!l->library) {
      l->error = "cannot load " FERRO_LIBCRYPTO_NAME + (why.empty() ? std::string() : ": " + why);
      return l;
    }
    LibCrypto& f = l->functions;
    bind(l->library, "EVP_MD_CTX_new", f.EVP_MD_CTX_new, l->error);
    bind(l->library, "EVP_MD_CTX_free", f.EVP_MD_CTX_free, l->error);
    bind(l->library, "EVP_DigestInit_ex", f.EVP_DigestInit_ex, l->error);
    bind(l->library, "EVP_DigestUpdate", f.EVP_DigestUpdate, l->error);
    bind(l->library, "EVP_DigestFinal_ex", f.EVP_DigestFinal_ex, l->error);
    bind(l->library, "EVP_Digest", f.EVP_Digest, l->error);
    bind(l->library, "EVP_md5", f.EVP_md5, l->error);
    bind(l->library, "EVP_sha256", f.EVP_sha256, l->error);
    bind(l->library, "PKCS5_PBKDF2_HMAC", f.PKCS5_PBKDF2_HMAC, l->error);
    bind(l->library, "EVP_DecodeBlock", f.EVP_DecodeBlock, l->error);
    return l;
  }();
  return *loaded;
}

}  // namespace

const char* libCryptoName() { return FERRO_LIBCRYPTO_NAME; }

const LibCrypto& libCrypto() {
  const Loaded& loaded = load();
  if (!loaded.error.empty()) throw std::runtime_error(loaded.error);
  return loaded.functions;
}

const LibCrypto* libCryptoOrNull() {
  const Loaded& loaded = load();
  return loaded.error.empty() ? &loaded.functions : nullptr;
}

bool sha256(std::string_view bytes, Sha256Digest& out) {
  // Zeroed before anything can fail, so a caller that ignores the result does not read an old
  // digest.
  out.fill(0);
  const LibCrypto* crypto = libCryptoOrNull();
  unsigned int size = 0;
  return crypto != nullptr &&
         crypto->EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, crypto->EVP_sha256(), nullptr) == 1 &&
         size == out.size();
}

}  // namespace ferro::platform
