// The address dictionary file of the postal-code address library: the 47 prefectures in the order of their
// codes and every municipality with its prefecture, its district (for towns and villages in one) and flags.
// The class owns both halves of the format: `compile` turns the lists into the file image, `open` checks an
// image and reads it; the lookups find the longest address at the start of a text and every registered
// address a text may mean.
//
// Image (little-endian):
//   header        "FLADDR01", u32 version (2), u32 prefecture count (47), u32 municipality count, u32 pool units
//   prefectures   per prefecture: u32 offset, u32 length
//   municipalities per municipality: u32 prefecture code (1-47), u32 district offset, u32 district length,
//                 u32 name offset, u32 name length, u32 flags (24 bytes)
//   pool          UTF-16LE units that the offsets (in units) point into
//   seal          8 bytes: the XXH3-64 digest of the whole image with these bytes read as zeros
//                 (platform/file_seal.h)
// The image must end exactly after the seal; a seal that does not hold refuses the image before anything else
// of it is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolbrin {

inline constexpr std::size_t kPrefectureCount = 47;
inline constexpr std::size_t kMaxNameUnits = 32;

// Flags of a municipality (the library's address flags).
inline constexpr uint32_t kFlagDesignatedCity = 1;  // a designated city or one of its wards
inline constexpr uint32_t kFlagCapital = 2;         // the seat of its prefecture's government
inline constexpr uint32_t kFlagSharesName = 4;      // its name repeats its prefecture's name (静岡県静岡市)
inline constexpr uint32_t kKnownFlags = 7;

struct Municipality {
    uint32_t prefecture = 0;  // 1-47
    std::u16string district;  // "虻田郡"; empty for cities, wards and towns outside a district
    std::u16string name;      // "洞爺湖町", "横浜市", "横浜市中区"
    uint32_t flags = 0;
};

// damaged: the seal does not hold (the file was cut or changed after it was written).
enum class AddressStatus { ok, badMagic, badVersion, truncated, badEntry, damaged };
const char* statusText(AddressStatus status);

// One address a text matched: the municipality and how the text wrote it (with or without its district).
struct AddressMatch {
    const Municipality* municipality = nullptr;
    bool withDistrict = false;
    std::u16string written() const {
        return withDistrict ? municipality->district + municipality->name : municipality->name;
    }
};

class AddressDictionary {
public:
    // The image of the lists; badEntry (empty or over-long names, a prefecture code out of range, unknown
    // flags, a municipality given twice) leaves `image` empty.
    static AddressStatus compile(const std::vector<std::u16string>& prefectures,
                                 const std::vector<Municipality>& municipalities, std::string& image);
    // Checks every bound of the image and reads it; on failure the dictionary is left empty.
    AddressStatus open(std::string_view image);

    bool empty() const { return prefectures_.empty(); }
    // The prefecture of a code (1-47); empty for any other.
    std::u16string prefecture(uint32_t code) const;
    // The code of the prefecture that `text` begins with, 0 when none; `length` its units.
    uint32_t prefectureAt(std::u16string_view text, std::size_t& length) const;
    // The longest municipality that `text` begins with, within one prefecture (code) or any (0). The first
    // in file order wins among equal names.
    bool municipalityAt(std::u16string_view text, uint32_t prefecture, AddressMatch& match) const;
    // Every municipality whose written form (with or without district) is exactly `text`, optionally
    // preceded by its prefecture's name; none for a prefecture alone.
    std::vector<AddressMatch> lookup(std::u16string_view text) const;

    const std::vector<Municipality>& municipalities() const { return municipalities_; }

private:
    std::vector<std::u16string> prefectures_;  // index 0: code 1
    std::vector<Municipality> municipalities_;
};

}  // namespace tolbrin
