// The co-occurrence example library (libkelvis.so): the four entry points the engine reaches (known as
// ordinals 5 to 8 where the library was first made; named here) and the records they exchange. The engine
// reads co-occurrence dictionaries in the format of outside/kelvis/README.md (compiled by tools/kelvis-dic
// from data/cooccurrence/examples.tsv) and answers, for a reading key, the example words of that reading
// with their co-occurrence examples.
//
// The engine object lives in a block of kKelvisObjectSize bytes that the caller obtains and frees; the block
// holds a handle, the engine's state lives in the library. The records below are this library's 64-bit
// layout (the first library kept pointers in 32-bit words): every pointer has a field of its own.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kKelvisObjectSize = 4;
inline constexpr std::size_t kKelvisCommandBlockSize = 112;

// Commands of kelvisCommand.
inline constexpr int32_t kKelvisInit = 1;
inline constexpr int32_t kKelvisSetDictionaryNames = 3;
inline constexpr int32_t kKelvisCheckFile = 22;
inline constexpr int32_t kKelvisSetActiveDictionary = 28;
inline constexpr int32_t kKelvisFileStatus = 34;
inline constexpr int32_t kKelvisSetFlag = 63;
// The status word command 34 writes when the file is no co-occurrence dictionary at all (or cannot be read);
// any other status (kKelvisStatusDamaged) means a dictionary whose contents are damaged.
inline constexpr uint32_t kKelvisStatusUnreadable = 5;
inline constexpr uint32_t kKelvisStatusDamaged = 1;

// Queries of kelvisQuery.
inline constexpr int32_t kKelvisFindWord = 0x101;
inline constexpr int32_t kKelvisFirstWordEntry = 0x102;
inline constexpr int32_t kKelvisNextWordEntry = 0x103;
inline constexpr int32_t kKelvisFirstCooccurrence = 0x104;
inline constexpr int32_t kKelvisNextCooccurrence = 0x105;

// The longest key (CP932 half-width katakana bytes) and the longest example word (UTF-16 units).
inline constexpr std::size_t kKelvisMaxKey = 32;
inline constexpr std::size_t kKelvisMaxWord = 80;
inline constexpr std::size_t kKelvisFeatureBytes = 19;

// The dictionary set of command 3: a count and 21 path slots (the file system's own bytes, NUL-terminated).
// Slot 0 is the user dictionary (null or empty: none); slots 1 to count hold the system dictionary and the extension
// dictionaries in order; the rest are null.
struct KelvisDictionaryList {
    uint32_t count = 0;
    const char* paths[21] = {};
};

// The five words command 22 answers for a file: a0 the file could be read; a1 reserved (0); a2 its header
// and contents are sound (else command 34 tells what is wrong); a3 the format level (16); a4 1 for a
// system or extension dictionary, 0 for a user dictionary.
inline constexpr uint32_t kKelvisFormatLevel = 16;

// The command block (kKelvisCommandBlockSize bytes, zeroed by the caller before use).
struct KelvisCommandBlock {
    uint32_t status = 0;                         // out, command 34
    uint32_t flag = 0;                           // in, command 63
    const char* path = nullptr;                  // in, commands 22 and 34
    const KelvisDictionaryList* list = nullptr;  // in, command 3
    uint32_t listCount = 0;                      // in, command 3: the list's first word
    uint32_t reserved = 0;
    uint32_t* checkAnswer = nullptr;     // in, command 22: five words
    const char16_t* userName = nullptr;  // in, command 1 (80 units); the library neither keeps nor logs it
    const char16_t* domain = nullptr;    // in, command 1 (40 units); likewise
};
static_assert(sizeof(KelvisCommandBlock) <= kKelvisCommandBlockSize);

// The search block of the word queries (the input of a request record).
struct KelvisSearch {
    uint32_t status = 0;                   // out: 1 when a result was delivered
    char key[kKelvisMaxKey + 1] = {};      // in: the key, NUL-terminated
    const uint8_t* keyFeatures = nullptr;  // out (0x101): the key's 19 feature bytes
    const uint8_t* featureMask = nullptr;  // in: the caller's 20-byte mask (not used by this library)
    const uint8_t* features = nullptr;     // out (0x102/0x103): the result's 19 feature bytes
    const char16_t* word = nullptr;        // out: the example word (valid until the next command)
    uint32_t wordLength = 0;               // out: its length in UTF-16 units
    uint32_t identifier = 0;               // out: the result identifier
    uint8_t area1[36] = {};                // out: first output area (case-code bytes)
    uint32_t area1Length = 0;
    uint8_t area2[18] = {};  // out: second output area
    uint32_t area2Length = 0;
    uint8_t* window = nullptr;  // in: where parts 1 and 2 are written
    uint32_t windowSize = 0;    // in: room at window
    uint32_t part1Length = 0;   // out
    uint32_t part2Length = 0;   // out
    uint32_t first = 0;         // in: 1 on the first call of an enumeration
    // The library's position in the enumeration.
    uint32_t dictionary = 0;
    uint32_t keyIndex = 0;
    uint32_t entry = 0;
    uint32_t found = 0;
};

// The request record of every query.
struct KelvisRequest {
    uint32_t mode = 0;                  // 1 selects the caller's fix-up of the result block
    KelvisSearch* search = nullptr;     // the search (required by 0x101 to 0x103)
    void* answerArea = nullptr;         // written by the caller
    const uint8_t* keyBlock = nullptr;  // 19 bytes (required by 0x104 and 0x105)
    uint8_t* resultBlock = nullptr;     // 19 bytes, written by the caller
    uint32_t savedBits = 0;             // written by the caller
    uint16_t field40 = 0;               // cleared by the caller
};

// The argument area of kelvisQuery: a word the library leaves alone, the request, two further arguments.
struct KelvisQueryArguments {
    void* reserved = nullptr;
    KelvisRequest* request = nullptr;
    const void* second = nullptr;
    const void* third = nullptr;
};

extern "C" {
// Ordinal 5: builds the engine object in `block` and gives it (null for a null block or when no engine can
// be made).
void* kelvisConstruct(void* block);
// Ordinal 6: ends the engine object (the caller frees the block).
void kelvisDestruct(void* engine);
// Ordinal 7: runs a command over a command block; non-zero means success.
int32_t kelvisCommand(void* engine, int32_t command, void* block);
// Ordinal 8: runs a query over a KelvisQueryArguments; non-zero means success.
int32_t kelvisQuery(void* engine, int32_t query, void* arguments);
}
