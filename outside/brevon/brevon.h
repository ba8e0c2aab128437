// The older dictionary converter (libbrevon.so): turns a user dictionary of the older proofreading product into
// a word-list file that the user-dictionary engine registers. One conversion runs at a time: begin, step until
// the work record's progress reaches 100, end. The engine loads the library at run time by file name.
//
// The dictionaries this build reads are text files of our own format (README.md); the output is a short word
// list ("!!POMEK2") in CP932.
#pragma once

#include <cstdint>

extern "C" {

// The work record: seven caller buffers (six of 65 bytes, one of 9) the converter fills with the current word's
// texts, then three numbers; the low 16 bits of the first carry the progress in percent.
struct BrevonWork {
    char* text[7];
    uint32_t number[3];
};
inline constexpr unsigned kBrevonLongBuffer = 65;
inline constexpr unsigned kBrevonShortBuffer = 9;

// Status of a conversion that could not begin.
enum : int16_t {
    kBrevonWrongKind = 1,    // the source is no dictionary of the older product
    kBrevonOutputFailed = 2, // the output file could not be made
    kBrevonStartWord = 3,    // the start word failed
    kBrevonEndWord = 4,      // the end word failed
};

// Begins a conversion of `source` into `output` (both paths in the file system's own bytes, zero-terminated);
// non-zero when it began, else status tells why.
uint16_t brevon_beginConversion(const char* source, const char* output, uint32_t reserved, BrevonWork* work,
                                int16_t* status);
// One step: 0 failure; 1 a word was done and the progress is current (100 when complete).
int16_t brevon_convertStep(BrevonWork* work);
// Ends the conversion and closes the output; zero when that failed.
uint16_t brevon_endConversion();
// The error code of the last failure (a user-dictionary message code).
uint16_t brevon_lastError();

}  // extern "C"
