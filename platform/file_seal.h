// The whole-file check of the data files the build writes (dictionaries, tables): an 8-byte seal, the XXH3-64
// digest of every byte of the file with the seal's own eight bytes read as zeros, stored little-endian at a place
// the file's format fixes (a field of its header, or its last eight bytes). A cut, a flipped bit or a zeroed
// block anywhere in the file, the seal itself included, makes the digest differ; a format that keeps its seal
// in a header field also finds a file cut before the field (it is then too short).
//
// Writers seal the complete image (or the complete file, before it is renamed into place); readers check it
// before they trust any count or offset of the file, and refuse a file whose seal does not hold with the error
// they use for an invalid file. The check reads every byte once: about 1 ms per 10 MB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/fs.h"

namespace ferro::platform {

inline constexpr std::size_t kSealBytes = 8;
// The place of a seal that takes the last eight bytes of the file.
inline constexpr std::uint64_t kSealAtEnd = ~std::uint64_t{0};

// The digest of `bytes` with the eight bytes at `at` read as zeros (kSealAtEnd: the last eight). 0 when the
// seal does not fit the bytes.
std::uint64_t sealDigest(std::span<const std::uint8_t> bytes, std::uint64_t at);

// Stores the seal of the image at `at`; false (nothing changed) when it does not fit.
bool sealImage(std::span<std::uint8_t> image, std::uint64_t at);
bool sealImage(std::string& image, std::uint64_t at);

// Whether the image holds its seal at `at`; false when it is too short to hold one there.
bool sealHolds(std::span<const std::uint8_t> image, std::uint64_t at);
bool sealHolds(std::string_view image, std::uint64_t at);

// The same for a file, read in chunks (nothing of it is kept).
enum class SealCheck {
  intact,
  damaged,     // the seal does not hold, or the file is too short to hold one at `at`
  unreadable,  // the file cannot be opened or read (errorCode tells why)
};
SealCheck checkFileSeal(const std::filesystem::path& path, std::uint64_t at, int* errorCode = nullptr);

// Seals a file in place (a writer's own temporary, before it renames it over the file it replaces).
FileResult sealFile(const std::filesystem::path& path, std::uint64_t at);

}  // namespace ferro::platform
