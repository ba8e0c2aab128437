/*
 * Answers two lookups over fixed tables: whether a string is exactly one of the half-width
 * katakana particles, and which attribute bits belong to a direct-example item's word code. The
 * second expands the code into a zeroed 20-byte record in two steps: a chain of ranges sets bytes
 * 12 to 16, then a row table adds bytes 17 and 18 for the codes that share a group bit in byte 15
 * or 16. Neither lookup keeps state, and the caller owns the record.
 */
#include "engine/rules/homophone/particle_codes.h"

#include <cstring>

namespace zmprf {

bool isParticleCode(const std::string& s) {
    // Whole strings are compared, so a tail of two particles such as ニハ (C6 CA) is no match
    // although both are in the table.
    for (const ParticleCode& p : kParticleCodes) {
        if (s == p.text) return true;
    }
    return false;
}

namespace {

// Bytes 17 and 18 of the verb codes 23-32 and of the codes with byte 16 & 0xC0.
void rowBytes(uint8_t code, uint8_t c[20]) {
    struct Row {
        uint8_t code;
        uint8_t b17;
        uint8_t b18;
    };
    static constexpr Row kRows[] = {
        {23, 0x40, 0x10}, {24, 0x20, 0}, {25, 0x10, 0}, {26, 0x08, 0}, {27, 0x04, 0}, {28, 0x02, 0},
        {29, 0x01, 0},    {30, 0, 0x88}, {31, 0x80, 0}, {32, 0, 0x40}, {67, 0x80, 0}, {46, 0x40, 0},
        {55, 0x40, 0},    {47, 0x20, 0}, {56, 0x20, 0}, {57, 0x10, 0}, {48, 0x08, 0}, {59, 0x08, 0},
        {61, 0x04, 0},    {51, 0x02, 0}, {63, 0x02, 0}, {52, 0x01, 0}, {64, 0x01, 0}, {54, 0, 0x80},
        {66, 0, 0x80},    {50, 0, 0x40}, {62, 0, 0x40}, {58, 0, 0x04}, {49, 0, 0x02}, {60, 0, 0x02},
        {53, 0, 0x01},    {65, 0, 0x01},
    };
    // A code without a row leaves both bytes as they are. Codes 49 and 60 both put 0x02 in byte
    // 18; byte 16 (0x80 or 0x40) tells them apart.
    for (const Row& row : kRows) {
        if (row.code == code) {
            c[17] = row.b17;
            c[18] = row.b18;
            return;
        }
    }
}

}  // namespace

// Codes 3 to 8 move one bit down byte 12: code 5 gives 0x40 >> 2 = 0x10, with 0x80 in byte 13.
// Code 0 and codes above 70 fall to the last branch and return false with the record all zero.
bool codeAttributes(uint8_t code, uint8_t c[20]) {
    // The branches assign just the bytes they need, so a reused record would keep bits of its
    // previous code without this.
    std::memset(c, 0, 20);
    if (code == 1)
        c[13] = 0x80;
    else if (code == 2)
        c[12] = 0x80, c[13] = 0x80;
    else if (code >= 3 && code <= 8)
        c[12] = static_cast<uint8_t>(0x40 >> (code - 3)), c[13] = 0x80;
    else if (code == 9)
        c[13] = 0x40, c[15] = 0x20;
    else if (code == 10)
        c[13] = 0x80, c[15] = 0x10;
    else if (code == 11)
        c[13] = 0x80, c[14] = 0x02;
    else if (code == 12)
        c[13] = 0x40, c[14] = 0x02, c[15] = 0x20;
    else if (code == 13)
        c[13] = 0x20;
    else if (code >= 14 && code <= 18)
        c[14] = static_cast<uint8_t>(code == 18 ? 0x10 : 0x80 >> (code - 14));
    else if (code == 19)
        c[13] = 0x02;
    else if (code == 20)
        c[13] = 0x01;
    else if (code == 21)
        c[13] = 0x08;
    else if (code == 22)
        c[13] = 0x04;
    else if (code >= 23 && code <= 32)
        c[15] = 0x80;
    else if (code == 33)
        c[15] = 0x40;
    else if (code == 34)
        c[15] = 0x04;
    else if (code == 35)
        c[15] = 0x28;
    else if (code == 36)
        c[15] = 0x10;
    else if (code == 37)
        c[15] = 0x02;
    else if (code == 38)
        c[15] = 0x01;
    else if (code == 39)
        c[14] = 0x02;
    else if (code == 40)
        c[14] = 0x01;
    else if (code == 41)
        c[14] = 0x08;
    else if (code == 42)
        c[14] = 0x04;
    else if (code == 43)
        c[16] = 0x20;
    else if (code == 44)
        c[16] = 0x10;
    else if (code == 45)
        c[16] = 0x08;
    else if (code >= 46 && code <= 54)
        c[16] = 0x80;
    else if (code >= 55 && code <= 67)
        c[16] = 0x40;
    else if (code == 68)
        c[16] = 0x02;
    else if (code == 69)
        c[16] = 0x01;
    else if (code == 70)
        c[15] = 0x40, c[16] = 0x10;
    else
        return false;
    rowBytes(code, c);
    return true;
}
}  // namespace zmprf
