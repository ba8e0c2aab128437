// Compiles spelling dictionaries: words with their entries go into data blocks of at most 1535 trie slots
// and 8192 used bytes, one double-array trie and record heap per block, and the file is written to a
// temporary name and renamed into place.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/spell/spell_dictionary.h"

namespace zmprf::spell {

// One entry to store: the spelling, its kind (spell_format.h EntryKind), the error class of a known
// misspelling, the other convention's spellings (kinds 1 and 2) or the corrections (kind 32), and the
// phrase items (kinds 64 and 128).
struct NewEntry {
    std::string spelling;
    int kind = 16;
    uint8_t tag = 0;
    std::vector<std::string> others;
    std::vector<PhraseItem> items;
};

// One record of a data block as the block builder takes it: the whole key (without the terminator), the
// user flag bits (0x10, 0x20), the extra bytes and the encoded entries (without the record's final 0xFD).
struct BlockRecord {
    std::string key;
    unsigned char flags = 0;
    std::string extra;
    std::string entries;
};

// Builds the double-array trie area and the record heap of one block over records sorted by key; false
// when they do not fit one block (1535 trie slots, 8192 used bytes).
bool buildBlock(const std::vector<BlockRecord>& records, const std::array<uint16_t, 256>& codes, std::string& trie,
                std::string& heap);
// The stored form of a spelling under its own key: a case code byte, or the spelling itself.
std::string storedSpellingOf(const std::string& spelling);

enum class DictionaryKind { english, names, user };

class SpellDictionaryWriter {
public:
    SpellDictionaryWriter(DictionaryKind kind, std::string title) : kind_(kind), title_(std::move(title)) {}

    // Adds an entry under the key of its spelling; false (and `error` set) for a spelling the format
    // cannot hold. An entry equal to one already there (same spelling and kind) is not added twice.
    bool add(const NewEntry& entry, std::string& error);
    std::size_t keyCount() const { return records_.size(); }

    // The whole file image; false with `error` when the words do not fit the format's limits.
    bool build(std::string& image, std::string& error) const;
    // Builds and writes the file atomically.
    bool write(const std::string& path, std::string& error) const;
    // Blocks used by the last build.
    std::size_t blocksUsed() const { return blocksUsed_; }

private:
    DictionaryKind kind_;
    std::string title_;
    std::map<std::string, std::vector<NewEntry>> records_;
    mutable std::size_t blocksUsed_ = 0;
};

// The image of a new, empty user dictionary (27 empty blocks, 29440 bytes). With `protect` the header
// carries the keyword form of the identifier.
std::string newUserDictionaryImage(std::string_view title, bool protect = false);

}  // namespace zmprf::spell
