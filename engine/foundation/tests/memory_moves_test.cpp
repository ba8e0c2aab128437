/*
 * Checks byte and word moves between overlapping ranges of one array, and that counts of zero or
 * below change nothing.
 */
#include "engine/foundation/memory_moves.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zmprf {
namespace {

TEST(MemoryMoves, OverlappingMovesKeepTheSource) {
    uint8_t text[] = "abcd";
    // Destination second, source third: a plain forward copy would smear the first byte into
    // "aaaa".
    moveBytes(3, text + 1, text);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "aabc");

    uint8_t back[] = "abcd";
    // Here, as in moveWords below, the source comes second, so the data moves down one place and
    // the last element stays.
    moveBytesReversed(3, back + 1, back);
    EXPECT_STREQ(reinterpret_cast<char*>(back), "bcdd");

    uint16_t units[] = {1, 2, 3};
    moveWords(2, units + 1, units);
    EXPECT_EQ(units[0], 2);
    EXPECT_EQ(units[1], 3);
    EXPECT_EQ(units[2], 3);
}

TEST(MemoryMoves, NonPositiveCountsDoNothing) {
    for (int16_t count : {int16_t(0), int16_t(-1), static_cast<int16_t>(0x8000)}) {
        uint8_t text[] = "abcd";
        moveBytes(count, text + 1, text);
        EXPECT_STREQ(reinterpret_cast<char*>(text), "abcd") << count;
        uint16_t units[] = {1, 2, 3};
        moveWords(count, units + 1, units);
        EXPECT_EQ(units[0], 1);
    }
    uint8_t buffer[4] = {1, 1, 1, 1};
    // 32768 is one more than a signed 16-bit count can hold.
    clearBytes(buffer, 32768);
    EXPECT_EQ(buffer[0], 1);
    clearBytes(buffer, 3);
    EXPECT_EQ(std::memcmp(buffer, "\0\0\0\1", 4), 0);
}

}  // namespace
}  // namespace zmprf
