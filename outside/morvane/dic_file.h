// The analyser's dictionary file: header (file name, extension name "DIC", application id and
// version, comment, 8 protection bytes), the application data block and word entries sorted by
// notation (notation, reading, code, cost, additional information by number).
//
// Layout (little-endian; every count is checked against the file size when opening):
//   "FLMVDIC\x1a"  magic, 8 bytes
//   u16 format version (5), u8 kind (0 system, 1 user type), u8 application id, u8 application version,
//   u8[3] reserved
//   str8 file name (u16 byte count + UTF-8), str16 extension name, str16 comment (u16 unit count + UTF-16LE)
//   u8[8] protection
//   u32 application data size + bytes
//   u32 entry count, u32 entry offsets (from the start of the entry area, in key order)
//   u32[65537] first-unit index: entry number of the first notation whose first unit is >= u
//   u32 entry area size, entries: str16 notation, str16 reading, u16 code, u16 cost,
//       u16 block count, blocks: u32 number, u16 item count, items: u32 size + bytes
//   u32 forced-word count, u32 entry numbers (ascending): words the analyser takes as one token
//   u32 checksum: the low 32 bits of the XXH3 64-bit hash (libxxhash) of every byte before it; a file whose
//       checksum differs is refused as damaged
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outside/morvane/records.h"

namespace morvane {

inline constexpr uint16_t kDicFormatVersion = 5;
inline constexpr uint8_t kDicKindSystem = 0;
inline constexpr uint8_t kDicKindUser = 1;

struct DicContents {
    std::string fileName;  // narrow name stored in the header ("ZMPRFYR" marks notation variants)
    std::u16string extName = u"DIC";
    uint8_t aplId = 0x10;
    uint8_t aplVersion = 0x10;
    std::u16string comment;
    uint8_t protection[8] = {};
    uint8_t kind = kDicKindSystem;
    std::vector<uint8_t> appData;
    std::vector<WordRecord> entries;  // any order; the writer sorts them
    // Indices into entries of forced words: words MeCab cannot produce whole that the analyser takes
    // as one token where they stand between MeCab's token boundaries.
    std::vector<size_t> forced;
};

// Whether a word can be forced as one token: words that do not conjugate (nouns, adverbs, adnominals,
// conjunctions, interjections, prefixes, suffixes, counters) and the stems of na-/たり-adjectives and
// single-kanji words, whose endings MeCab finds after them; no blanks or commas in the notation.
bool forcibleWord(int code, std::u16string_view notation);

class DicFile {
public:
    // Opens and checks a file; cached per process by path, size and modification time. A system dictionary is
    // mapped read-only and read in place; any other file (a user dictionary, which may be rewritten in place
    // while it is in use) is read into memory, and refused as damaged when it changes while it is read.
    // Throws CMorphException (kErrorFileOpen, kErrorFileRead, kErrorNotDictionary, kErrorVersion).
    static std::shared_ptr<const DicFile> open(const std::string& path);
    // Parses an image (tests and open()).
    static std::shared_ptr<const DicFile> fromBytes(std::vector<uint8_t> bytes, const std::string& what);
    // Writes a dictionary through a temporary file of its own, flushed to disk and renamed into place (a file
    // being read stays whole). Throws CMorphException (kErrorDiskFull when its disk is full, else
    // kErrorFileWrite) on failure.
    static void write(const std::string& path, DicContents contents);
    static void writeImage(const std::string& path, const std::vector<uint8_t>& image);
    // The file image; protectionAt (when given) receives the offset of the 8 protection bytes in it.
    static std::vector<uint8_t> image(DicContents contents, size_t* protectionAt = nullptr);
    // The content check value of an image: the checksum of every byte after the protection bytes up to the
    // image's own checksum (0 for an image too short to hold them).
    static uint32_t contentCheck(std::span<const uint8_t> image, size_t protectionAt);
    // The checksum of a byte range, and an image's checksum made anew over its bytes (for tools and tests that
    // change an image on purpose).
    static uint32_t checksum(const uint8_t* bytes, size_t size);
    static void seal(std::vector<uint8_t>& image);

    const std::string& fileName() const { return fileName_; }
    const std::u16string& extName() const { return extName_; }
    const std::u16string& comment() const { return comment_; }
    uint8_t aplId() const { return aplId_; }
    uint8_t aplVersion() const { return aplVersion_; }
    const uint8_t* protection() const { return protection_; }
    uint8_t kind() const { return kind_; }
    // The application block, in the file's own bytes.
    std::span<const uint8_t> appData() const { return appData_; }
    size_t entryCount() const { return offsets_.size(); }

    // Entries whose notation equals hyoki, decoded.
    std::vector<WordRecord> lookup(std::u16string_view hyoki) const;
    // The longest notation (in units) of the file (found at its first use: only user dictionaries need it).
    size_t maxNotationLength() const;
    // The entry of the longest notation that starts text, among entries whose code passes accept;
    // the notation's length (0: none) and the entry in out.
    template <typename Accept>
    size_t longestMatch(std::u16string_view text, Accept accept, WordRecord& out) const {
        if (text.empty() || firstUnit_[text[0]] == firstUnit_[static_cast<size_t>(text[0]) + 1]) return 0;
        for (size_t n = std::min(text.size(), maxNotationLength()); n > 0; --n) {
            const std::u16string_view key = text.substr(0, n);
            for (size_t i = lowerBound(key); i < offsets_.size() && compareNotation(i, key) == 0; ++i) {
                WordRecord e = entry(i);
                if (accept(e)) {
                    out = std::move(e);
                    return n;
                }
            }
        }
        return 0;
    }
    // Index of the first entry with this notation and code whose reading is empty or equals reading;
    // -1 when there is none. Decodes nothing but the keys.
    long find(std::u16string_view hyoki, int code, std::u16string_view reading) const;
    // The entries [first, second) whose notation equals hyoki (one search; empty when there is none).
    std::pair<size_t, size_t> equalRange(std::u16string_view hyoki) const;
    // find among the entries of equalRange: the first of [range) with this code whose reading is empty or
    // equals reading; -1 when there is none. Reads the readings in place.
    long findIn(std::pair<size_t, size_t> range, int code, std::u16string_view reading) const;
    WordRecord entry(size_t index) const;
    // The additional information of entry index alone (entry(index).addInfo without its texts).
    std::vector<AddInfoBlock> addInfo(size_t index) const;

    // The whole image and the offset of the 8 protection bytes in it.
    std::span<const uint8_t> bytes() const { return bytes_; }
    size_t protectionOffset() const { return protectionOffset_; }
    // Everything the file holds, decoded (entries in key order, forced words by entry number).
    DicContents contents() const;

    // Entry numbers of the forced words, ascending.
    const std::vector<uint32_t>& forcedEntries() const { return forced_; }
    // Whether a forced word may start with unit c (a quick test before forcedMatches).
    bool mayStartForced(char16_t c) const { return !forced_.empty() && forcedFirst_[c]; }
    // The forced words that start text, longest first: (notation length, entry number).
    std::vector<std::pair<size_t, size_t>> forcedMatches(std::u16string_view text) const;

private:
    DicFile() = default;
    // Reads what checking an image needs from another source of the same bytes (the file, read without the
    // mapping): the checksum of the first sealed bytes and the notations (u16 unit count and units, cut at
    // limit) that start at the given offsets, in their order; false when it cannot.
    using ReadOwnBytes = std::function<bool(size_t sealed, std::span<const size_t> notationsAt, size_t limit,
                                            std::vector<std::u16string>& notations, uint32_t& checksum)>;
    // Checks and indexes an image that owner keeps alive (the file's mapping or the bytes of fromBytes); reads
    // the checksum and the forced words' notations through readOwnBytes when it is given and answers, from
    // the image otherwise.
    static std::shared_ptr<const DicFile> fromImage(std::shared_ptr<const void> owner, std::span<const uint8_t> bytes,
                                                    const std::string& what, const ReadOwnBytes& readOwnBytes);
    // Compares the notation of entry index with key (unit by unit, unsigned; shorter first).
    int compareNotation(size_t index, std::u16string_view key) const;
    size_t lowerBound(std::u16string_view key) const;

    std::shared_ptr<const void> owner_;
    std::span<const uint8_t> bytes_;
    std::string fileName_;
    std::u16string extName_;
    std::u16string comment_;
    uint8_t aplId_ = 0;
    uint8_t aplVersion_ = 0;
    uint8_t protection_[8] = {};
    size_t protectionOffset_ = 0;
    uint8_t kind_ = 0;
    std::span<const uint8_t> appData_;
    // A table of little-endian 32-bit numbers read in place from the image.
    class LeU32Table {
    public:
        LeU32Table() = default;
        LeU32Table(const uint8_t* at, size_t count) : at_(at), count_(count) {}
        size_t size() const { return count_; }
        uint32_t operator[](size_t i) const {
            const uint8_t* p = at_ + 4 * i;
            return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
        }

    private:
        const uint8_t* at_ = nullptr;
        size_t count_ = 0;
    };
    LeU32Table offsets_;
    LeU32Table firstUnit_;  // 65537 bounds by first UTF-16 unit
    size_t entryBase_ = 0;
    size_t entryEnd_ = 0;
    mutable std::once_flag maxNotationOnce_;
    mutable size_t maxNotationLength_ = 0;
    std::vector<uint32_t> forced_;
    std::vector<bool> forcedFirst_;  // 65536 flags by first unit, when there are forced words
    std::vector<std::pair<std::u16string, uint32_t>> forcedWords_;  // notation and entry number, sorted
};

}  // namespace morvane
