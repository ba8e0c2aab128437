// The postal-code address library (libtolbrin.so), loaded at run time by file name: it opens its address
// dictionary (TOLBRIN.ADR in the data folder: $FERROLINT_DATA_DIR, else share/ferrolint beside the
// library's lib folder), finds the longest address at the start of a text and enumerates the registered
// addresses a text may mean. Texts are NUL-terminated UTF-16; every text is read up to its terminator or
// kMaxSearchText units, whichever comes first. One open dictionary per process; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The address record, 4128 bytes: the prefecture and four parts below it as NUL-terminated UTF-16, then the
// matched length, the match level (1: the text began with its prefecture; 2: with its municipality) and the
// address flags (1 designated city or its ward, 2 seat of the prefecture, 4 the name repeats the
// prefecture's).
struct _ZIPSEARCH_ADDRESS_INFO_def_ {
    uint16_t prefecture[10];
    uint16_t part1[512];
    uint16_t part2[512];
    uint16_t part3[512];
    uint16_t part4[512];
    int32_t matchedLength;
    int32_t level;
    uint32_t flags;
};

// Called for each enumerated address with the two values given to EnumSearchAddress; 0 stops.
typedef int (*TolbrinEnumCallback)(_ZIPSEARCH_ADDRESS_INFO_def_* record, long value1, long value2);

int IsOpenDic();
// 0 when the dictionary is open afterwards; 1 when it cannot be read, 2 when it is damaged.
long OpenDic();
void CloseDic();
// Fills the record (cleared first) with the longest address at the start of text; the matched length, 0
// when none. Nothing is found without an open dictionary.
long ExtractAddressLongestMatch(const uint16_t* text, _ZIPSEARCH_ADDRESS_INFO_def_* record);
// Prepares the addresses that text (a whole address) may mean; non-zero when there is one at least.
int SearchAddress(const uint16_t* text);
// Calls the callback for each address of the last SearchAddress; the number of calls.
int EnumSearchAddress(TolbrinEnumCallback callback, long value1, long value2);
// Writes the prefecture of the address at the start of text into prefecture (10 units); its code (1-47),
// 0 when none.
long GetPrefFromAdr(const uint16_t* text, uint16_t* prefecture);
// The flags of the municipality that text names exactly; -1 when none.
long GetCityType(const uint16_t* text);

}  // extern "C"

namespace tolbrin {
inline constexpr std::size_t kMaxSearchText = 511;
static_assert(sizeof(_ZIPSEARCH_ADDRESS_INFO_def_) == 4128, "the address record is 4128 bytes");
}  // namespace tolbrin
