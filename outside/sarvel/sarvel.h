// The input-method dictionary library (libsarvel.so): the fourteen entry points through which the user
// dictionary engine lists the words of an input-method user dictionary, and the three through which the
// user-dictionary utility asks which user dictionary the input-method product uses. The engine loads the
// library at run time by file name and resolves the entry points by name.
//
// The dictionaries this build reads are text files of our own (README.md): a header line with the format's
// version, then one word per line with its reading, notation, part-of-speech number, comment and candidates.
//
// Records: every buffer is allocated by the caller with the lengths of the constants record plus one unit for
// the terminating zero; the library never writes past those lengths.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Constants of the library (17 fields, filled by sarvel_getDicConstant).
struct SarvelConstants {
    uint32_t field[17];
};
enum : int {
    kSarvelAttributeText1 = 2,    // lengths (UTF-16 units) of the attribute record's three texts
    kSarvelAttributeText2 = 3,
    kSarvelAttributeText3 = 4,
    kSarvelReadingBytes = 7,      // byte length of the reading (CP932)
    kSarvelNotationUnits = 8,     // UTF-16 units of the notation
    kSarvelEntryCount = 11,       // entries of the entry table
    kSarvelEntryTextUnits = 12,   // UTF-16 units of an entry's text
    kSarvelStringsPerEntry = 14,  // strings per entry
    kSarvelStringUnits = 15,      // UTF-16 units of each string
};

// Attributes of a dictionary (filled by sarvel_getDicAttribute): its format version, and three texts (name,
// comment, maker) into caller buffers of the constants' lengths.
struct SarvelAttributes {
    uint32_t version;
    char16_t* text[3];
    uint32_t reserved[9];
};

// Opening a dictionary: its path (the file system's own bytes), zero-terminated.
struct SarvelDicRequest {
    uint32_t reserved0;
    const char* path;
    uint32_t reserved2;
    uint32_t reserved3;
};

// A word listing's request (the engine passes 0, 0, 2, 0, 1, 0, 0, 0: every word, in file order).
struct SarvelListRequest {
    uint32_t field[8];
};

// One entry of the entry table: a text (the word's comment) and strings (its candidates).
struct SarvelEntry {
    char16_t* text;
    char16_t** strings;
    uint32_t filled;  // strings filled (out)
    uint32_t reserved;
};

// The word record a listing fills.
struct SarvelListWord {
    char* reading;            // CP932, kSarvelReadingBytes
    char16_t* notation;       // kSarvelNotationUnits
    int32_t partOfSpeech;     // out; 0 none
    uint32_t reserved3;
    SarvelEntry* entries;     // the entry table
    int32_t commentCount;     // out; above 0 when entry 0 carries a comment
    uint32_t reserved6;
    uint32_t reserved7;
    SarvelEntry* entriesAgain;
    uint32_t entryCount;      // kSarvelEntryCount
    uint32_t stringsPerEntry; // kSarvelStringsPerEntry
};

// Library error numbers (sarvel_getLastErrorCode).
enum : uint32_t {
    kSarvelBadFormat = 0,
    kSarvelNotFound = 3,
    kSarvelInUse = 5,
    kSarvelNotADictionary = 6,
    kSarvelVersion = 7,
    kSarvelNoMemory = 24,
    kSarvelFolderNotReady = 25,
};

// The interface version the library speaks.
inline constexpr uint32_t kSarvelInterfaceVersion = 2;

// The input-method product's own settings: which user dictionaries it knows and which one is current (read
// from the settings file of README.md at every call). Three entry points, known as ordinals 3, 7 and 6 where
// the library was first made (ordinal 1 is sarvel_notifyInterfaceVersion). Each answers non-zero on success.

// Ordinal 3: whether a user dictionary is in use.
struct SarvelUserDicSetting {
    uint32_t dictionaryCount;  // out: dictionaries the settings name
    uint32_t inUse;            // out: 1 when one of them is the current user dictionary, else 0
    uint32_t reserved;
};
static_assert(sizeof(SarvelUserDicSetting) == 12);

// Ordinal 7: the size of the dictionary list.
struct SarvelDicListInfo {
    uint32_t version;      // out: the settings file's version
    uint32_t reserved1[4];
    uint32_t entryCount;   // out (offset 20): entries of the dictionary list
    uint32_t reserved2[11];
};
static_assert(sizeof(SarvelDicListInfo) == 68);

// One entry of the dictionary list: the dictionary's path (the file system's own bytes), zero-terminated.
inline constexpr std::size_t kSarvelDicPathBytes = 260;
struct SarvelDicEntry {
    uint32_t reserved0;  // the caller sets 0
    uint32_t kind;       // out: 1 user dictionary
    uint32_t reserved2;  // the caller sets 0
    char path[kSarvelDicPathBytes];
};
static_assert(sizeof(SarvelDicEntry) == 272);

// Ordinal 6: fills the dictionary list and names the current entry. The first library kept the entries'
// pointer in the 32-bit word at offset 8 of a 540-byte request; here the pointer has its 8 bytes there, and
// the caller also says how many entries it reserved (the library never writes more).
struct SarvelDicListRequest {
    uint32_t current;          // out: index of the current user dictionary's entry
    uint32_t capacity;         // entries reserved at `entries`
    SarvelDicEntry* entries;   // offset 8
    uint8_t reserved[528];
};
static_assert(offsetof(SarvelDicListRequest, entries) == 8);

int sarvel_notifyInterfaceVersion(uint32_t version);
int sarvel_notifyTermination();
int sarvel_getAvailableNuvikVersionList(uint32_t* versions, uint32_t* count);
int sarvel_setTargetNuvikVersion(uint32_t version);
int sarvel_getDicComposition(void* dictionary, uint32_t* composition);
int sarvel_getDicConstant(SarvelConstants* constants);
void* sarvel_getDicHandle(const SarvelDicRequest* request);
void* sarvel_listTangoInit(void* dictionary, const SarvelListRequest* request);
int sarvel_listTangoNext(void* listing, SarvelListWord* word, uint32_t* progress);
int sarvel_listTangoEnd(void* listing);
int sarvel_releaseDicHandle(void* dictionary);
uint32_t sarvel_getLastErrorCode(void* dictionary);
int sarvel_getDicAttribute(void* dictionary, SarvelAttributes* attributes);
const char16_t* sarvel_convertHinsiNoToName(int32_t number);

int sarvel_getUserDicSetting(SarvelUserDicSetting* setting);     // ordinal 3
int sarvel_getDicListInfo(SarvelDicListInfo* info);              // ordinal 7
int sarvel_getDicList(SarvelDicListRequest* request);            // ordinal 6

}  // extern "C"
