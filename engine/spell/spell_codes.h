// The internal result codes of the spell engine's file, dictionary and word layers, and the two tables
// that turn them into the statuses its callers see.
#pragma once

#include <cstdint>

namespace zmprf::spell {

// Internal codes (the engine's own; callers see statuses, below).
enum SpellCode : int {
    kCodeOk = 0,
    kCodeNoMemory = 1,
    kCodeReadWrite = 2,       // read or write failure, empty or damaged file, any other failure
    kCodeNotReady = 3,        // drive not ready
    kCodeWriteProtected = 4,  // medium write-protected
    kCodeNotFound = 5,        // file not found
    kCodeNotSpellDic = 6,     // not a spelling dictionary
    kCodeBadKind = 7,         // kind or version not usable
    kCodeNotUpdatable = 8,    // a system dictionary where a user one is needed, or a protected one
    kCodeEnglishSlot = 9,     // the English words slot holds another dictionary
    kCodeNamesSlot = 10,      // the Japanese names slot holds another dictionary
    kCodeBadChar = 12,        // word holds a character that is not allowed
    kCodeTooLong = 14,        // word longer than 64 bytes
    kCodeDiskFull = 15,
    kCodeBlockFull = 17,
    kCodeRegistered = 18,  // word already registered
    kCodeInEnglish = 19,
    kCodeInNames = 20,
    kCodeNotRegistered = 21,
    kCodeNoUserSlot = 22,  // the user slot is not configured
    kCodeNotCreated = 23,
    kCodeNotClosed = 24,
    kCodeBadFileName = 25,
    kCodeReadOnly = 26,  // the file can be read but not updated
    kCodeSameFile = 27,  // two slots name the same file
    kCodeSharing = 28,   // sharing violation
};

// Reported status of an internal code for a slot (0-7; a larger slot number gives the value of slot 7,
// except that an invalid file name then gives 1).
uint16_t spellStatusOf(int code, unsigned slot);
// Status of an edit job for an internal code.
uint16_t sessionStatusOf(int code);

}  // namespace zmprf::spell
