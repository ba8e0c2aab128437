/*
 * Moves length-prefixed messages through plain file descriptors with read, write and poll. The
 * only state between calls is the descriptor's position, so the length has to be taken before the
 * body. No size limit is applied here: the caller compares the length with its limit, then either
 * provides a buffer for readFrameBody or drops the body with discardInput.
 */
#include "host/frame_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ferro::host {

long readUpTo(int fd, char* buffer, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    ssize_t got = ::read(fd, buffer + total, count - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Bytes already stored stay in the buffer, but their number is lost to the caller.
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<long>(total);
}

bool readFrameLength(int fd, std::uint32_t& length) {
  unsigned char bytes[4] = {};
  if (readUpTo(fd, reinterpret_cast<char*>(bytes), sizeof bytes) != static_cast<long>(sizeof bytes)) return false;
  // Low byte first: 00 20 03 00 gives 0x00032000, or 204800. Widening before the shift keeps a
  // high byte of 0x80 or more out of the sign bit of an int.
  length = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

std::size_t readFrameBody(int fd, char* body, std::uint32_t length) {
  char staging[kReadPiece];
  std::size_t received = 0;
  while (received < length) {
    std::memset(staging, 0, sizeof staging);
    // Never asks past the frame's end: 2500 bytes are requested as 1000, 1000 and 500 if no read
    // falls short.
    std::size_t want = length - received < kReadPiece ? length - received : kReadPiece;
    ssize_t got = ::read(fd, staging, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::memcpy(body + received, staging, static_cast<std::size_t>(got));
    received += static_cast<std::size_t>(got);
  }
  return received;
}

void discardInput(int fd, std::uint64_t count, int idleMs) {
  char scratch[65536];
  while (count > 0) {
    // The idle time starts anew on each pass, so it limits a pause, not the whole call.
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, idleMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return;  // failed, or nothing more arrived
    const std::size_t want = count < sizeof scratch ? static_cast<std::size_t>(count) : sizeof scratch;
    const ssize_t got = ::read(fd, scratch, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    count -= static_cast<std::uint64_t>(got);
  }
}

bool writeAll(int fd, const char* data, std::size_t count) {
  std::size_t written = 0;
  while (written < count) {
    ssize_t put = ::write(fd, data + written, count - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(put);
  }
  return true;
}

bool writeFrame(int fd, const char* data, std::uint32_t length) {
  const unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                   static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  // A length of 0 sends the header alone and succeeds.
  if (!writeAll(fd, reinterpret_cast<const char*>(header), sizeof header)) return false;
  return writeAll(fd, data, length);
}

}  // namespace ferro::host
