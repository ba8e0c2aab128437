/*
 * Stores an XXH3 64-bit hash of some data inside that data and checks it later. The eight bytes of
 * the seal count as zeros while hashing, so the digest is the same before and after the seal is
 * written. Images in memory and files share the same placing and hashing steps; files are read in
 * chunks, so a seal may be split between two of them. Sealing must be the last change, since
 * altering any other byte afterwards makes the check fail.
 */
#include "platform/file_seal.h"

#include <xxhash.h>
// The same hash through the library's dispatcher, which takes the widest vector unit the processor has.
#include <xxh_x86dispatch.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace ferro::platform {

namespace {

constexpr std::array<std::uint8_t, kSealBytes> kZeros{};

// The place of the seal in a file of `size` bytes; false when eight bytes do not fit there.
bool placeOf(std::uint64_t at, std::uint64_t size, std::uint64_t& place) {
  // A marker, not an offset, so it is handled before the range test. With size 20 the seal sits at
  // 12.
  if (at == kSealAtEnd) {
    if (size < kSealBytes) return false;
    place = size - kSealBytes;
    return true;
  }
  // The first test keeps the unsigned subtraction from wrapping. With size 20, at 12 fits exactly,
  // while 13 leaves seven bytes and is refused.
  if (at > size || size - at < kSealBytes) return false;
  place = at;
  return true;
}

std::uint64_t readLe64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  // Built byte by byte, so the stored form is little-endian on every processor. Each byte is
  // widened before the shift, which reaches 56 bits.
  for (std::size_t k = 0; k < kSealBytes; ++k) v |= std::uint64_t{p[k]} << (8 * k);
  return v;
}

void writeLe64(std::uint8_t* p, std::uint64_t v) {
  for (std::size_t k = 0; k < kSealBytes; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

using HashState = std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)>;

// Null when the state cannot be allocated or reset, so callers must test it before feeding. The
// reset is required before the first update.
HashState newState() {
  HashState state(XXH3_createState(), &XXH3_freeState);
  if (state && XXH3_64bits_reset(state.get()) != XXH_OK) state.reset();
  return state;
}

// Feeds the chunk that starts at file offset `from` to the hash, with the seal's bytes [place, place + 8) as
// zeros; the stored seal's bytes are copied to `stored`.
void feed(XXH3_state_t* state, const std::uint8_t* chunk, std::uint64_t from, std::size_t size, std::uint64_t place,
          std::uint8_t* stored) {
  const std::uint64_t to = from + size;
  const std::uint64_t sealEnd = place + kSealBytes;
  if (to <= place || from >= sealEnd) {
    XXH3_64bits_update_dispatch(state, chunk, size);
    return;
  }
  // The part of the seal inside this chunk. With place 12, chunk [0, 16) hashes 12 bytes and 4
  // zeros and fills stored[0..3]; chunk [16, 32) has cuts 16 and 20, fills stored[4..7], then
  // hashes its last 12 bytes.
  const std::uint64_t cut0 = std::max(from, place);
  const std::uint64_t cut1 = std::min(to, sealEnd);
  if (cut0 > from) XXH3_64bits_update_dispatch(state, chunk, static_cast<std::size_t>(cut0 - from));
  std::memcpy(stored + (cut0 - place), chunk + (cut0 - from), static_cast<std::size_t>(cut1 - cut0));
  XXH3_64bits_update_dispatch(state, kZeros.data(), static_cast<std::size_t>(cut1 - cut0));
  if (to > cut1) XXH3_64bits_update_dispatch(state, chunk + (cut1 - from), static_cast<std::size_t>(to - cut1));
}

// Reads the whole file through the hash: the digest and the stored seal. 0 or the errno value (EILSEQ when
// the file is too short to hold the seal at `at`).
int digestFile(const std::filesystem::path& path, std::uint64_t at, std::uint64_t& digest, std::uint64_t& stored,
               std::uint64_t& place) {
  FileStamp stamp;
  const FileResult stat = statFile(path, stamp);
  if (!stat) return stat.errorCode;
  if (!stamp.regular) return EINVAL;
  // Needs the size from the stamp, because a seal at the end can only be placed once the length is
  // known.
  if (!placeOf(at, stamp.size, place)) return EILSEQ;
  File file;
  if (const int error = file.open(path, File::Mode::read); error != 0) return error;
  HashState state = newState();
  if (!state) return ENOMEM;
  constexpr std::size_t kChunk = std::size_t{256} << 10;
  std::vector<std::uint8_t> buffer(kChunk);
  std::array<std::uint8_t, kSealBytes> seal{};
  std::uint64_t total = 0;
  for (;;) {
    std::size_t done = 0;
    if (const int error = file.read(buffer.data(), kChunk, done); error != 0) return error;
    feed(state.get(), buffer.data(), total, done, place, seal.data());
    total += done;
    // A chunk that is not full marks the end. A file whose size is an exact multiple of the chunk
    // takes one more round with zero bytes, which leaves the hash as it is.
    if (done < kChunk) break;
  }
  // A file that changed size while it was read is judged by what was read.
  if (total != stamp.size && !placeOf(at, total, place)) return EILSEQ;
  // The seal would still fit, but the place was worked out from the old size, so the digest is not
  // used. checkFileSeal reports this as unreadable, not as damaged.
  if (total != stamp.size) return EAGAIN;
  digest = XXH3_64bits_digest(state.get());
  stored = readLe64(seal.data());
  return 0;
}

}  // namespace

// Returns 0 when the seal does not fit or no hash state can be made. The bytes now at the seal's
// place do not affect the result.
std::uint64_t sealDigest(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  std::uint64_t place = 0;
  if (!placeOf(at, bytes.size(), place)) return 0;
  HashState state = newState();
  if (!state) return 0;
  std::array<std::uint8_t, kSealBytes> stored{};
  feed(state.get(), bytes.data(), 0, bytes.size(), place, stored.data());
  return XXH3_64bits_digest(state.get());
}

bool sealImage(std::span<std::uint8_t> image, std::uint64_t at) {
  std::uint64_t place = 0;
  if (!placeOf(at, image.size(), place)) return false;
  // The digest is complete before the write begins, and an old seal counts as zeros, so sealing
  // twice gives the same bytes.
  writeLe64(image.data() + place, sealDigest(image, at));
  return true;
}

// Seals the string's own bytes in place. The length does not change, so room for the seal must
// already be there.
bool sealImage(std::string& image, std::uint64_t at) {
  return sealImage(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(image.data()), image.size()), at);
}

bool sealHolds(std::span<const std::uint8_t> image, std::uint64_t at) {
  std::uint64_t place = 0;
  if (!placeOf(at, image.size(), place)) return false;
  return readLe64(image.data() + place) == sealDigest(image, at);
}

bool sealHolds(std::string_view image, std::uint64_t at) {
  return sealHolds(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()),
                   at);
}

SealCheck checkFileSeal(const std::filesystem::path& path, std::uint64_t at, int* errorCode) {
  std::uint64_t digest = 0, stored = 0, place = 0;
  const int error = digestFile(path, at, digest, stored, place);
  // Too short for a seal is a verdict on the content, not a failure to read, so the caller gets 0
  // along with `damaged`.
  if (errorCode != nullptr) *errorCode = error == EILSEQ ? 0 : error;
  if (error == EILSEQ) return SealCheck::damaged;
  if (error != 0) return SealCheck::unreadable;
  return digest == stored ? SealCheck::intact : SealCheck::damaged;
}

// Hashes the file in one pass, then opens it again and overwrites only the eight seal bytes. The
// file must not change between the two steps, or the seal will not match.
FileResult sealFile(const std::filesystem::path& path, std::uint64_t at) {
  FileResult result;
  auto fail = [&](const char* operation, int error) {
    result.errorCode = error;
    result.errorText = std::string(operation) + " " + path.string() + ": " + std::strerror(error);
    return result;
  };
  std::uint64_t digest = 0, stored = 0, place = 0;
  if (const int error = digestFile(path, at, digest, stored, place); error != 0) return fail("seal", error);
  File file;
  if (const int error = file.open(path, File::Mode::readWrite); error != 0) return fail("open", error);
  std::int64_t position = 0;
  if (const int error = file.seek(static_cast<std::int64_t>(place), File::Origin::begin, position); error != 0) {
    return fail("seek", error);
  }
  std::uint8_t bytes[kSealBytes];
  writeLe64(bytes, digest);
  if (const int error = file.write(bytes, kSealBytes); error != 0) return fail("write", error);
  if (const int error = file.close(); error != 0) return fail("close", error);
  // Set only after close has succeeded, so an error first reported at closing still counts as a
  // failure.
  result.ok = true;
  return result;
}

}  // namespace ferro::platform
