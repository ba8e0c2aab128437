// The co-occurrence dictionary file of the kelvis stand-in (format in outside/kelvis/README.md): reading
// keys in half-width katakana (CP932), each with its example words; every example word carries its feature
// bytes and the two parts of co-occurrence data the engine hands out. The reader checks every length and
// count against the image before it keeps anything; the writer is used by tools/kelvis-dic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvis {

inline constexpr char kDictionaryMagic[8] = {'K', 'L', 'V', 'S', 'C', 'O', 'O', 'C'};
inline constexpr std::size_t kHeaderSize = 28;
inline constexpr uint32_t kKindUser = 0;
inline constexpr uint32_t kKindSystem = 1;
// The most a part of one entry may hold (parts 1 and 2 are written into the caller's window together).
inline constexpr std::size_t kMaxPartBytes = 1536;

enum class DictionaryStatus {
    ok,
    notADictionary,  // another file's magic (an empty file, a text, another kind of file)
    damaged,         // the magic is ours but the header is cut, or the checksum, a length, a count or the key
                     // order is wrong
};

struct DictionaryEntry {
    uint32_t identifier = 0;
    std::u16string word;                 // 1 to 80 units
    std::array<uint8_t, 19> features{};  // the example's feature bytes
    std::string part1;                   // the field directory and its fields (may be empty)
    std::string part2;                   // the direct-example lists (may be empty)
};

struct DictionaryKey {
    std::string key;  // 1 to 32 bytes
    std::vector<DictionaryEntry> entries;
};

class CooccurrenceDictionary {
public:
    // Reads an image; on anything but ok the dictionary stays empty. level and kind are read from the header
    // whenever the magic is ours, so that a sound file of another level or kind can be told apart.
    DictionaryStatus open(std::string_view image);

    uint32_t level() const { return level_; }
    uint32_t kind() const { return kind_; }
    const std::vector<DictionaryKey>& keys() const { return keys_; }
    // The level and kind alone, without the keys.
    CooccurrenceDictionary summary() const {
        CooccurrenceDictionary s;
        s.level_ = level_;
        s.kind_ = kind_;
        return s;
    }
    // The key's index, or -1.
    int find(std::string_view key) const;

private:
    uint32_t level_ = 0;
    uint32_t kind_ = 0;
    std::vector<DictionaryKey> keys_;
};

// Whether the entry's two parts are laid out as the format says (every field, list and item inside its
// part); the reader refuses a dictionary with an entry that is not.
bool entryPartsSound(const DictionaryEntry& entry);

// The FNV-1a digest the header keeps over the bytes after it.
uint32_t dictionaryChecksum(std::string_view bytes);

// The image of a dictionary: keys must be unique (they are sorted here); the lengths are those the reader
// accepts (an entry or key outside them is refused with std::invalid_argument).
std::string buildDictionary(std::vector<DictionaryKey> keys, uint32_t kind, uint32_t level);

}  // namespace kelvis
