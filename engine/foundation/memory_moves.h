// Moves and clears with a signed 16-bit count: a count that is not positive does nothing, so a negative
// difference computed by a caller is harmless. Overlapping ranges are safe.
#pragma once

#include <cstdint>

namespace zmprf {

void moveBytes(int16_t count, uint8_t* destination, const uint8_t* source);
// moveBytes with the pointers in the other order.
void moveBytesReversed(int16_t count, const uint8_t* source, uint8_t* destination);
void moveWords(int16_t count, const uint16_t* source, uint16_t* destination);
// Writes zeros when 0 < count < 32768.
void clearBytes(uint8_t* buffer, uint16_t count);

}  // namespace zmprf
