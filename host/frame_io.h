// Raw reads and writes of the native-messaging frame on file descriptors: a 4-byte little-endian length,
// then that many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ferro::host {

inline constexpr std::uint32_t kMaxRequestBytes = 204800;  // a longer request is refused with code 300
inline constexpr std::uint32_t kMaxAnswerBytes = 1048575;  // a longer answer is replaced by code 301
inline constexpr std::size_t kReadPiece = 1000;            // the body is read in pieces of at most this size
inline constexpr int kDiscardIdleMs = 500;  // an over-limit body still arriving is dropped until it pauses this long

// Reads until `count` bytes have arrived, the input ends or a read fails (interrupted reads are retried).
// Returns the number of bytes read, or -1 when a read failed.
long readUpTo(int fd, char* buffer, std::size_t count);

// The 4-byte length of a frame: false when the input fails or ends before 4 bytes.
bool readFrameLength(int fd, std::uint32_t& length);

// Reads the body of `length` bytes into `body` (which has room for them) in pieces of at most kReadPiece bytes
// through a staging buffer cleared before each piece. Returns the number of bytes received; fewer than
// `length` means the input failed or ended early.
std::size_t readFrameBody(int fd, char* body, std::uint32_t length);

// Reads and drops what the sender is still writing of a request that is not read (one over the limit): at most
// `count` bytes, until the input ends or fails, or nothing arrives for `idleMs` milliseconds. A sender that
// writes its whole request before it reads the answer (a browser) would otherwise fail on the closed input and
// lose the answer; a sender that sent less than it declared is not waited for.
void discardInput(int fd, std::uint64_t count, int idleMs);

// Writes all bytes (retrying short and interrupted writes); false when a write fails.
bool writeAll(int fd, const char* data, std::size_t count);

// The frame: the 4-byte length, then, when that was written, the bytes. False when a write failed.
bool writeFrame(int fd, const char* data, std::uint32_t length);

}  // namespace ferro::host
