// The name-change dictionary file of the changed-names library: each old name with its current names, the
// year and month of the change, a kind and a detail code. The class owns both halves of the format: `compile`
// turns entries into the file image, `open` checks an image and reads it, and `longestMatch` finds the
// longest old name at the start of a text.
//
// Image (little-endian):
//   header   "FLNAMECH", u32 version (2), u32 entry count, u32 name count, u32 pool units
//   entries  per entry: u32 key offset, u32 key length, u32 first name, u32 name count, u32 year, u32 month,
//            u32 kind, u32 detail (32 bytes), in strictly ascending key order (UTF-16 units compared unsigned)
//   names    per current name: u32 offset, u32 length (8 bytes)
//   pool     UTF-16LE units that the offsets (in units) point into
//   seal     8 bytes: the XXH3-64 digest of the whole image with these bytes read as zeros (platform/file_seal.h)
// The image must end exactly after the seal; a seal that does not hold refuses the image before anything else
// of it is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dunmere {

struct NameChangeEntry {
    std::u16string oldName;
    std::vector<std::u16string> nowNames;
    int32_t year = 0;   // 0: no year
    int32_t month = 0;  // 0: no month
    int32_t kind = 0;   // 0: municipal change (the detail says which)
    int32_t detail = 0;
};

// Limits that both compile and open enforce.
inline constexpr std::size_t kMaxNameUnits = 64;
inline constexpr std::size_t kMaxNowNames = 16;
inline constexpr int32_t kMaxYear = 9999;

enum class DictionaryStatus {
    ok,
    badMagic,    // not a name-change dictionary
    badVersion,  // a version this library does not read
    truncated,   // the image is shorter or longer than its header says
    badEntry,    // an entry's offsets, lengths or values lie outside their bounds
    badOrder,    // keys are not in strictly ascending order (also: a key given twice when compiling)
    damaged,     // the seal does not hold: the file was cut or changed after it was written
};

// The text of a status, for messages.
const char* statusText(DictionaryStatus status);

class NameChangeDictionary {
public:
    // The file image of the entries (any order); badEntry or badOrder (a key given twice) leave `image` empty.
    static DictionaryStatus compile(std::vector<NameChangeEntry> entries, std::string& image);
    // Checks every bound of the image and reads it; on failure the dictionary is left empty.
    DictionaryStatus open(std::string_view image);

    // The length in UTF-16 units of the longest old name that begins `text` (NUL-terminated), with its entry;
    // 0 and no entry when none does.
    std::size_t longestMatch(const char16_t* text, const NameChangeEntry** entry) const;

    std::size_t size() const { return entries_.size(); }
    const std::vector<NameChangeEntry>& entries() const { return entries_; }

private:
    std::vector<NameChangeEntry> entries_;  // sorted by oldName
    std::size_t longestKey_ = 0;
};

}  // namespace dunmere
