/*
 * Block moves and clears behind one guard each: an unusable count or a null pointer makes the call
 * do nothing.
 */
#include "engine/foundation/memory_moves.h"

#include <cstring>

namespace zmprf {

void moveBytes(int16_t count, uint8_t* destination, const uint8_t* source) {
    if (count <= 0 || destination == nullptr || source == nullptr) return;
    std::memmove(destination, source, static_cast<size_t>(count));
}

void moveBytesReversed(int16_t count, const uint8_t* source, uint8_t* destination) {
    moveBytes(count, destination, source);
}

void moveWords(int16_t count, const uint16_t* source, uint16_t* destination) {
    if (count <= 0 || destination == nullptr || source == nullptr) return;
    // Widened before doubling: 32767 words make 65534 bytes.
    std::memmove(destination, source, static_cast<size_t>(count) * sizeof(uint16_t));
}

void clearBytes(uint8_t* buffer, uint16_t count) {
    // Counts from 32768 up would be negative as int16_t, so 65535 (-1) clears nothing.
    if (count == 0 || count >= 32768 || buffer == nullptr) return;
    std::memset(buffer, 0, count);
}

}  // namespace zmprf
