// One open spelling dictionary: the header checks, the loading of the layout, code table, key index and
// block directory, and the lookup of a key through the key index, the block's double-array trie and its
// record. The whole file is read at open and every offset and length taken from it is checked before use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::platform {
class MappedFile;
}

namespace zmprf::spell {

// One item of a phrase entry: the word that may follow, the error class of the pair (0: a correct
// phrase) and its corrections.
struct PhraseItem {
    uint8_t tag = 0;
    std::string text;
    std::vector<std::string> corrections;
};

// One decoded entry of a record: the spelling (case codes expanded against the key), the kind, the error
// class of a known misspelling, the spellings of the other convention (kinds 1 and 2) or the corrections
// (kind 32), and the phrase items (kinds 64 and 128).
struct SpellEntry {
    std::string spelling;
    int kind = 16;
    uint8_t tag = 0;
    std::vector<std::string> others;
    std::vector<PhraseItem> items;
};

struct SpellRecord {
    unsigned char flags = 0;
    std::string extra;
    std::string tail;  // the rest of the key after the trie path, without the terminator
    std::vector<SpellEntry> entries;
};

// The word lists stored in a user or extension dictionary, as the engine holds them in memory.
struct StoredWordLists {
    std::string replacements;  // list A: pairs "source 0xFE destination NUL", newest first
    std::string ignores;       // list B: words, NUL after each, oldest first
};

class SpellDictionary;

// What a run of lookups of related keys (the edits of one word) keeps between them: the block of the
// previous key with the range of keys that fall into it, and the trie nodes its walk passed, so that the
// next key is walked only from where the two keys part. Answers stay those of the lookup without it.
struct LookupTrail {
    static constexpr std::size_t kDepth = 72;  // nodes kept (keys of candidates are at most 64 bytes)
    const SpellDictionary* dictionary = nullptr;
    uint64_t generation = 0;
    bool haveBlock = false;
    int block = -1;
    uint64_t low = 0, high = 0;  // packed keys from low up to (not including) high fall into the block
    bool bounded = false;        // false: no high end
    int blockCode = 0;           // 0 the walk decides; else the answer of every key of the block
    std::size_t offset = 0, trieBytes = 0, heapBytes = 0;
    std::array<char, kDepth> key{};  // the bytes of the previous key walked (its terminator as 0x7F)
    std::array<uint16_t, kDepth + 1> nodes{};  // nodes[i]: the node after i bytes
    std::size_t walked = 0;                    // nodes[0..walked] hold
    // The previous walk ended with no way on at byte `walked` (as key[walked]): with `deadCode`. A key that
    // shares those bytes ends the same way.
    bool dead = false;
    int deadCode = -1;
};

class SpellDictionary {
public:
    enum class Mode { read, update };

    SpellDictionary() = default;
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

    // How a dictionary opened for reading is held: mapped (only the parts looked up are read in; for the
    // installed dictionaries) or copied into memory (for user dictionaries, which may be rewritten in place
    // while they are in use: a mapping cut short that way ends the process when its pages are touched).
    enum class Holding { mapped, copied };

    // Checks the path and the header for the mode, then loads the file. An internal code (0 success). For
    // reading, a regular file is held as `holding` says; for updating it is copied.
    int open(const std::string& path, Mode mode, Holding holding = Holding::mapped);
    // Opens an image already in memory (tests and the fuzz target).
    int openImage(std::string image, Mode mode);
    void close();
    bool isOpen() const { return open_; }

    // The header check of a slot (0 user, 6 English words, 7 Japanese names) on a file image; a system
    // dictionary's seal is checked too (kCodeReadWrite when it does not hold).
    static int checkHeaderForSlot(std::string_view image, unsigned slot);
    // The open-time header check, with a system dictionary's seal; the format (1 or 2) on success.
    static int checkHeaderForOpen(std::string_view image, Mode mode, int& format);
    // The protected flag of a format-2 image (layout block +94 bit 0); false when it cannot be read.
    static bool imageIsProtected(std::string_view image);

    bool isProtected() const { return (flags_ & 0x0001) != 0; }
    int format() const { return format_; }
    std::size_t blockCount() const { return blockCount_; }
    const std::string& path() const { return path_; }
    std::string_view image() const { return bytes_; }
    // A number that changes whenever the dictionary is opened, closed or rewritten (unique across all
    // dictionaries of the process): what was derived from its contents holds while it stays the same.
    uint64_t generation() const { return generation_; }

    // The data block whose key range holds the key, or -1 when the key is below every index key.
    int findBlock(std::string_view key) const;
    // Looks a key up: 0 found (`record` filled), -1 not found, 2 damaged block or record.
    int findRecord(std::string_view key, SpellRecord& record) const;

    // How many bytes of the key (its terminator not counted) the block's search tree holds as a path or as
    // the tail of a record met on the way: where the key leaves the dictionary. -1 for a damaged block.
    int mismatchDepth(std::string_view key) const;
    // Whether the block that the key falls into holds no records.
    bool keyBlockIsEmpty(std::string_view key) const;
    // A candidate's lookup: -1 when the key's block is missing, unreadable or empty (as keyBlockIsEmpty
    // says), else what findRecord answers; the block is found once.
    int findRecordInFilledBlock(std::string_view key, SpellRecord& record) const;
    // The same, walking on from the trail of the previous key of a run. `keyPadded`: eight bytes from
    // key.data() may be read even when the key is shorter (they are read in one load).
    int findRecordInFilledBlock(std::string_view key, SpellRecord& record, LookupTrail& trail,
                                bool keyPadded = false) const;

    // Loads the two stored word lists (user and extension dictionaries): 0 or 2.
    int loadWordLists(StoredWordLists& lists) const;
    // Writes the lists back into the file (a new image renamed into place): 0 or an internal code.
    int writeWordLists(const StoredWordLists& lists);

private:
    int load();
    // Points the trail at the block of a key (packed as findBlock packs it) and checks the block's sizes.
    void enterBlock(std::string_view key, LookupTrail& trail) const;
    bool blockBounds(std::size_t block, std::size_t& offset, std::size_t& trieBytes, std::size_t& heapBytes) const;
    // findRecord in a block whose bounds were read and which is not empty.
    int findRecordIn(std::size_t offset, std::size_t trieBytes, std::size_t heapBytes, std::string_view key,
                     SpellRecord& record) const;
    // 0, 2 for a damaged record, -1 when the record's tail is not `expectedTail` (another key's record).
    int decodeRecord(const unsigned char* heap, std::size_t heapLength, std::size_t offset, bool keyEnded,
                     std::string_view key, SpellRecord& record, std::string_view expectedTail) const;

    // Finishes an open: the header check, then the load of bytes_.
    int openBytes(Mode mode);

    std::string path_;
    std::string image_;  // the dictionary's bytes when they are held here (updates, images given in memory)
    std::shared_ptr<const ferro::platform::MappedFile> mapped_;  // or the mapping that holds them (reading)
    std::string_view bytes_;  // the bytes looked up: image_'s or the mapping's
    bool open_ = false;
    Mode mode_ = Mode::read;
    int format_ = 0;
    uint16_t flags_ = 0;
    std::size_t blockCount_ = 0;
    std::array<uint16_t, 256> codes_{};
    std::vector<std::string> indexKeys_;
    std::vector<uint64_t> packedIndexKeys_;  // the index keys as big-endian numbers, for findBlock
    bool indexAscending_ = false;            // each packed index key above the one before
    uint64_t generation_ = 0;
    std::size_t directoryOffset_ = 0;
    std::size_t listDirectoryOffset_ = 0;
    std::size_t listDirectorySize_ = 0;
};

// Decodes the entries of a record's entry area (after the flag, extra bytes and tail, up to but not
// including the record's final 0xFD) against the searched key. 0, or 2 for a malformed entry.
int decodeEntries(std::string_view area, std::string_view key, std::vector<SpellEntry>& entries);

// Expands a stored spelling (a case code below 16, or the full spelling) against a key.
std::string expandSpelling(std::string_view stored, std::string_view key);
// Case code of a spelling for its key, or 0 when it must be stored in full.
unsigned char caseCodeOf(std::string_view spelling);

// Rebuilds one compressed correction list (kind 32 entries and phrase items) against the misspelling.
// Returns the position after the list, or npos for a malformed list.
std::size_t decodeCorrections(std::string_view data, std::size_t pos, std::string_view misspelling,
                              std::vector<std::string>& corrections);
// The compressed form of corrections of a misspelling (at most four).
std::string encodeCorrections(std::string_view misspelling, const std::vector<std::string>& corrections);

}  // namespace zmprf::spell

namespace zmprf::spell {

// Checks a dictionary path: 0, or kCodeBadFileName for an empty path, one over 255 bytes, one that is not
// absolute, names a folder or a reserved device name, or whose folder does not exist.
int checkSpellFileName(std::string_view path);

}  // namespace zmprf::spell
