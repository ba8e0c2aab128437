/*
 * Translates the engine's internal result codes into two separate status numberings, one for a
 * dictionary slot and one for an edit job. Both functions are plain lookups that share no state
 * and need no call order. The numberings overlap: 23 is code 7 in slot 7 from one, but code 1 from
 * the other, so a status makes sense only with the function that gave it.
 */
#include "engine/spell/spell_codes.h"

namespace zmprf::spell {

uint16_t spellStatusOf(int code, unsigned slot) {
    const unsigned s = slot > 7 ? 7 : slot;
    // Taking the array by reference to exactly eight elements makes a table of another length fail
    // to compile, so the clamped index stays in bounds.
    auto bySlot = [s](const uint16_t(&values)[8]) { return values[s]; };
    switch (code) {
        case 0:
            return 0;
        case 1:
            return 43;
        case 2:
            return 32;
        case 3:
            return 48;
        case 4:
            return 49;
        case 5: {
            static const uint16_t v[8] = {9, 10, 11, 56, 57, 58, 12, 13};
            return bySlot(v);
        }
        case 6: {
            static const uint16_t v[8] = {14, 15, 16, 59, 60, 61, 17, 18};
            return bySlot(v);
        }
        case 7: {
            static const uint16_t v[8] = {19, 20, 21, 62, 63, 64, 22, 23};
            return bySlot(v);
        }
        case 8: {
            // Slots 5, 6 and 7 share 67, so the slot cannot be recovered from this status.
            static const uint16_t v[8] = {24, 25, 26, 65, 66, 67, 67, 67};
            return bySlot(v);
        }
        case 9:
            return 27;
        case 10:
            return 28;
        case 12:
            return 36;
        case 14:
            return 35;
        case 15:
            return 38;
        case 17:
            return 39;
        case 18:
            return 41;
        case 19:
            return 51;
        case 20:
            return 52;
        case 21:
            return 42;
        case 22:
            return 8;
        case 23:
            return 33;
        case 24:
            return 34;
        case 25: {
            // Tests the raw slot, because s is already clamped: slot 9 would otherwise read v[7]
            // and give 6.
            if (slot > 7) return 1;
            static const uint16_t v[8] = {2, 3, 4, 53, 54, 55, 5, 6};
            return bySlot(v);
        }
        case 26: {
            static const uint16_t v[8] = {29, 30, 31, 68, 69, 70, 70, 70};
            return bySlot(v);
        }
        case 27:
            return 7;
        case 28: {
            static const uint16_t v[8] = {45, 46, 47, 71, 72, 73, 44, 44};
            return bySlot(v);
        }
        default:
            // An unlisted code reports the same status as kCodeReadWrite.
            return 32;
    }
}

// Takes an int because it also maps 29 to 31 and 35 to 39, which SpellCode does not define;
// spellStatusOf turns those into 32.
uint16_t sessionStatusOf(int code) {
    switch (code) {
        case 0:
            return 0;
        case 1:
            return 23;
        case 3:
            return 33;
        case 4:
            return 34;
        case 5:
            return 3;
        case 6:
            return 4;
        case 7:
            return 5;
        case 8:
            return 6;
        case 9:
            return 7;
        case 10:
            return 8;
        case 12:
            return 13;
        case 14:
            return 12;
        case 15:
            return 15;
        case 17:
            return 16;
        case 18:
            return 18;
        case 19:
            return 36;
        case 20:
            return 37;
        case 21:
            return 30;
        case 24:
            return 10;
        case 25:
            return 1;
        case 26:
            return 9;
        case 27:
            return 2;
        case 28:
            return 31;
        case 29:
            return 24;
        case 30:
            return 25;
        case 31:
            return 26;
        case 35:
            return 19;
        case 36:
            return 20;
        case 37:
            return 21;
        case 38:
        case 39:
            return 28;
        default:
            // kCodeReadWrite, kCodeNoUserSlot and kCodeNotCreated also end here, though
            // spellStatusOf gives them 32, 8 and 33.
            return 11;
    }
}

}  // namespace zmprf::spell
