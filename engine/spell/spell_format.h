// The spelling dictionary file: fixed areas at fixed offsets (header, layout block, word-list directory,
// character set, character code table, key index, block directory, reserved area, word-list area) and
// the data area of up to 511 blocks, each a small double-array trie with a record heap. The constants the
// format leaves to the project (the rotations of scrambled units and the phrase-text transform) are here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zmprf::spell {

// Areas of a file this system writes.
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kLayoutOffset = 128;
inline constexpr std::size_t kLayoutSize = 128;
inline constexpr std::size_t kListDirectoryOffset = 256;
inline constexpr std::size_t kListDirectorySize = 128;
inline constexpr std::size_t kCharSetOffset = 384;
inline constexpr std::size_t kCharSetSize = 128;
inline constexpr std::size_t kCodeTableOffset = 512;
inline constexpr std::size_t kCodeTableSize = 512;
inline constexpr std::size_t kKeyIndexOffset = 1024;
inline constexpr std::size_t kKeyIndexSize = 4096;
inline constexpr std::size_t kBlockDirectoryOffset = 5120;
inline constexpr std::size_t kBlockDirectorySize = 8192;
inline constexpr std::size_t kReservedOffset = 13312;
inline constexpr std::size_t kReservedSize = 4096;
inline constexpr std::size_t kListAOffset = 17408;  // replacement list
inline constexpr std::size_t kListASize = 2048;
inline constexpr std::size_t kListReservedOffset = 19456;
inline constexpr std::size_t kListReservedSize = 2048;
inline constexpr std::size_t kListBOffset = 21504;  // ignore list
inline constexpr std::size_t kListBSize = 1024;
inline constexpr std::size_t kDataStart = 22528;

inline constexpr std::size_t kKeyIndexEntries = 512;
inline constexpr std::size_t kKeyIndexWidth = 8;
inline constexpr std::size_t kDirectoryEntries = 512;
inline constexpr std::size_t kDirectoryWidth = 16;
inline constexpr std::size_t kMaxBlocks = 511;
inline constexpr std::size_t kMaxTrieSlots = 1535;      // slot numbers stay below 1536
inline constexpr std::size_t kTrieAreaCapacity = 6144;  // 1536 pairs of u16
inline constexpr std::size_t kHeapCapacity = 8192;
inline constexpr std::size_t kMaxBlockUsed = 8192;  // trie area plus heap of one block
inline constexpr std::size_t kNewBlockSize = 256;
inline constexpr std::size_t kMaxTailBytes = 67;  // before the key terminator
inline constexpr std::size_t kMaxRecordRest = 2046;
inline constexpr std::size_t kMaxSpellingBytes = 64;
inline constexpr std::size_t kMaxCorrectionBytes = 66;

// The seal of the system dictionaries (the English words and the Japanese names): header bytes 40-47 hold the
// XXH3-64 digest of the whole file with those bytes read as zeros (platform/file_seal.h). Their reader refuses
// a system dictionary whose seal does not hold. User dictionaries, which are edited in place, carry none.
inline constexpr std::size_t kSealOffset = 40;

inline constexpr uint16_t kVersionFormat2 = 0x0202;
inline constexpr uint16_t kProtectedFlag = 0x0001;

// Byte roles in the data area.
inline constexpr unsigned char kKeyEnd = 0x7F;
inline constexpr unsigned char kRecordEnd = 0xFD;
inline constexpr unsigned char kMarkFE = 0xFE;
inline constexpr unsigned char kMarkFC = 0xFC;
inline constexpr unsigned char kListEnd = 0xFF;

// Record flag bits.
inline constexpr unsigned char kFlagUserInvalid = 0x10;
inline constexpr unsigned char kFlagUserValid = 0x20;
inline constexpr unsigned char kFlagTail = 0x40;

// Entry kinds.
enum EntryKind : int {
    kEntryAmerican = 1,
    kEntryBritish = 2,
    kEntryUserValid = 4,
    kEntryUserInvalid = 8,
    kEntryValid = 16,
    kEntryMisspelling = 32,
    kEntryPhraseOnly = 64,
    kEntryValidWithItems = 128,
};

// Identifiers in header bytes 8-15.
inline constexpr std::string_view kKindDss = "DSS";
inline constexpr std::string_view kEnglishId = "ZMENG2";
inline constexpr std::string_view kNamesId = "ZMJPNNM";
inline constexpr std::string_view kUserId = "ZMENG2U";
inline constexpr std::string_view kOldSignature = "ZDSPELL";

// The 60 characters of a new dictionary's character set block.
inline constexpr std::string_view kDefaultCharSet = "abcdefghijklmnopqrstuvwxyz'-./&$:0123456789!\"#%*+,;=?@\\^_`|~";

// The character code table of every file this system writes (codes 1-256, the key terminator 1).
const std::array<uint16_t, 256>& defaultCodeTable();

// Scrambled units of 64 bytes (key index and word lists): 32 big-endian words, each rotated by an amount
// that depends on its place among eight. `size` must be a multiple of 64; a rest is left as it is.
void scrambleUnits(unsigned char* data, std::size_t size);
void unscrambleUnits(unsigned char* data, std::size_t size);

// The reversible transform of phrase-item texts, by byte position. Printable bytes stay printable (so the
// transformed text never holds the item's end byte 0xFF); other bytes are left as they are.
std::string scramblePhraseText(std::string_view text);
std::string unscramblePhraseText(std::string_view text);

// Key of a word: ASCII capitals lowered, then a trailing "'" (of a word of 2 bytes or more) or "'s" (of 3
// or more) removed. The trie appends the terminator 0x7F itself.
std::string spellKeyOf(std::string_view word);
// The same into a buffer the caller keeps (no allocation once it is large enough).
void spellKeyInto(std::string_view word, std::string& key);

// Case class of a word: 1 lower-case letters and no capital; 2 only the first byte is a capital; 4 no
// lower-case letter (also the empty word); 0 any other mixture.
int caseClassOf(std::string_view word);

// Little-endian helpers over a byte buffer.
inline uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void writeU16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void writeU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace zmprf::spell
