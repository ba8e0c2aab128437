// A spelling dictionary opened for a job: the file image in memory with its layout, key index and block
// directory, the records of one block at a time, and the changes the jobs make: a block rebuilt with its
// records (a fresh double array and a compact heap) and placed in the data area, the heap of a block
// compacted in place, a full block split in two, and the data area rewritten without dead space.
//
// Changes are made in memory and then committed: a commit (and a split) writes the whole new image to a
// temporary beside the file, flushes it and renames it over the file, so the file is always one whole version
// (the old one or the new), whoever else writes it and wherever a writer is stopped. When the write fails, the
// file is untouched and the memory image goes back to the last commit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_format.h"
#include "platform/fs.h"
#include "platform/named_lock.h"

namespace zmprf::spell {

// One raw entry of a record: its bytes as stored, its expanded spelling and its kind.
struct RawEntry {
    std::string raw;
    std::string spelling;
    int kind = 16;
};
// Cuts a record's entry area into its entries; false for a malformed area.
bool splitEntries(std::string_view area, std::string_view key, std::vector<RawEntry>& out);
std::string joinEntries(const std::vector<RawEntry>& entries);

struct DirectoryEntry {
    uint32_t offset = 0;
    uint16_t trieBytes = 0;
    uint16_t heapBytes = 0;
    uint32_t freeBytes = 0;
    uint16_t next = 0;
    uint16_t counter = 0;
};

class EditableDictionary {
public:
    enum class Mode { read, update };

    EditableDictionary() = default;
    EditableDictionary(const EditableDictionary&) = delete;
    EditableDictionary& operator=(const EditableDictionary&) = delete;
    ~EditableDictionary() { close(); }

    // Opens a format-2 dictionary (path and header checks of the engine); an internal code.
    int open(const std::string& path, Mode mode);
    // Opens an image already in memory for reading (tests and the fuzz target).
    int openImage(std::string image);
    void close();
    bool isOpen() const { return open_; }
    // Changes made in memory that no commit (nor split) has written yet.
    bool hasChanges() const { return changing_; }
    // How many times a commit or a split has written the dictionary since it was opened.
    std::size_t writesMade() const { return writesMade_; }
    bool isProtected() const { return (flags_ & kProtectedFlagBit) != 0; }
    int format() const { return format_; }
    const std::string& path() const { return path_; }
    std::string_view header() const { return std::string_view(image_).substr(0, kHeaderSize); }

    std::size_t blockCount() const { return count_; }
    std::size_t headBlock() const { return head_; }
    const DirectoryEntry& entry(std::size_t block) const { return directory_[block]; }
    const std::string& indexKey(std::size_t block) const { return indexKeys_[block]; }
    std::size_t fileSize() const { return image_.size(); }
    std::size_t dataStart() const { return dataStart_; }

    // The block whose key range holds the key, or -1.
    int findBlock(std::string_view key) const;
    // The records of a block sorted by key: 0, or 2 for a damaged block.
    int readBlock(std::size_t block, std::vector<BlockRecord>& records) const;
    // The same records, kept decoded until the block changes; null for a damaged block.
    const std::vector<BlockRecord>* blockRecords(std::size_t block) const;

    // Replaces a block's records (sorted by key): rebuilt and placed, in memory. 0, or 17 when they do not
    // fit one block (nothing changed).
    int storeBlock(std::size_t block, std::vector<BlockRecord> records);
    // Writes the dictionary with the changes made since the last commit: 0, or the internal code of the failed
    // write (the file and the image are as they were before the changes).
    int commit();
    // Drops the changes made since the last commit.
    void discard();

    // Splits a full block in two: 0, or 1, 2, 15 or 17 with the file and the image as they were.
    int split(std::size_t block);

    // The optimisation's step on block `block`: compacts its heap, limits its free tail to a tenth of its
    // used size and writes it at `writeAt`, which then moves past it. In memory; commit() writes it.
    int compactBlockTo(std::size_t block, std::size_t& writeAt);
    // Ends the optimisation: the end marker at `end`, the file cut there. In memory; commit() writes it.
    void cutDataAreaAt(std::size_t end);

private:
    static constexpr uint16_t kProtectedFlagBit = 0x0001;
    int parse();
    void put(std::size_t offset, std::string_view bytes);
    void flushDirectory(bool withKeyIndex);
    void resetChanges();
    std::size_t predecessorOf(std::size_t block) const;  // count_ when none
    std::size_t lastBlock() const;
    void placeBlock(std::size_t block, const std::string& bytes, std::size_t trieBytes);

    // An update job holds its dictionary alone: a lock between processes, and the paths held in this one.
    bool holdAlone(const std::string& path);
    void releaseHold();
    std::unique_ptr<ferro::platform::NamedLock> lock_;
    std::string heldPath_;

    std::string path_;
    Mode mode_ = Mode::read;
    bool open_ = false;
    int format_ = 0;
    uint16_t flags_ = 0;
    std::string image_;

    std::size_t layoutOffset_ = kLayoutOffset;
    std::size_t codeTableOffset_ = 0, keyIndexOffset_ = 0, keyIndexSize_ = 0, directoryOffset_ = 0;
    std::size_t directorySize_ = 0, dataStart_ = 0, maxEntries_ = 512;
    std::array<uint16_t, 256> codes_{};
    std::array<int, 257> byteOfCode_{};
    std::vector<std::string> indexKeys_;
    std::vector<DirectoryEntry> directory_;  // count_ entries and the end marker
    std::size_t count_ = 0;
    std::size_t head_ = 0;

    // Decoded records by block number (empty optional = not decoded yet).
    mutable std::vector<std::vector<BlockRecord>> decoded_;
    mutable std::vector<bool> decodedValid_;
    void forgetDecoded() const {
        decoded_.clear();
        decodedValid_.clear();
    }

    // Changes since the last commit: the old bytes of every range written, and the ranges to write.
    std::vector<std::pair<std::size_t, std::string>> undo_;
    std::vector<std::pair<std::size_t, std::size_t>> dirty_;
    std::size_t sizeBeforeChanges_ = 0;
    bool changing_ = false;
    std::size_t writesMade_ = 0;
};

}  // namespace zmprf::spell
