/*
 * Turns the prefecture and municipality lists into one sealed binary image, reads such an image
 * back and matches addresses against it. compile validates its input and writes the bytes; open
 * checks the bounds again on the bytes and fills the two member lists, which the lookups scan from
 * front to back. A match holds a pointer into the municipality list, so it is valid only while the
 * dictionary lives and until the next open, which clears that list. Without a successful open both
 * lists are empty and the lookups find nothing. Record sizes and field order must stay in step
 * between compile and open.
 */
#include "outside/tolbrin/address_dictionary.h"

#include <cstring>
#include <set>
#include <utility>

#include "platform/file_seal.h"

namespace tolbrin {

namespace {

constexpr char kMagic[8] = {'F', 'L', 'A', 'D', 'D', 'R', '0', '1'};
constexpr uint32_t kVersion = 2;
// The magic and four 32-bit numbers: 8 + 4 * 4 = 24.
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kPrefectureBytes = 8;
// Six 32-bit fields; the flags come last, at byte 20.
constexpr std::size_t kMunicipalityBytes = 24;

// Assembles the number byte by byte, so neither the alignment of p nor the host's byte order
// matters. Each byte is widened to unsigned before its shift, because shifting a promoted int by
// 24 could reach the sign bit.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void appendU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The limit applies to district and name separately, so a written form of both can reach 64 units.
// A zero unit inside a name is refused.
bool validName(const std::u16string& name, bool mayBeEmpty) {
    if (name.empty()) return mayBeEmpty;
    return name.size() <= kMaxNameUnits && name.find(u'\0') == std::u16string::npos;
}

// An empty prefix counts as no match, so an empty name can never win a lookup.
bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return !prefix.empty() && text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

const char* statusText(AddressStatus status) {
    switch (status) {
        case AddressStatus::ok:
            return "ok";
        case AddressStatus::badMagic:
            return "not an address dictionary";
        case AddressStatus::badVersion:
            return "unsupported dictionary version";
        case AddressStatus::truncated:
            return "dictionary size does not match its header";
        case AddressStatus::badEntry:
            return "dictionary entry out of bounds";
        case AddressStatus::damaged:
            return "damaged dictionary (its seal does not hold)";
    }
    // Reached only by a value outside the enumerators; the switch has no default, which lets a
    // compiler warn when a new status lacks its text.
    return "unknown status";
}

AddressStatus AddressDictionary::compile(const std::vector<std::u16string>& prefectures,
                                         const std::vector<Municipality>& municipalities, std::string& image) {
    image.clear();
    if (prefectures.size() != kPrefectureCount) return AddressStatus::badEntry;
    for (const auto& name : prefectures) {
        if (!validName(name, false)) return AddressStatus::badEntry;
    }
    std::set<std::pair<uint32_t, std::u16string>> seen;
    for (const Municipality& m : municipalities) {
        // The duplicate key joins district and name, so two entries of one prefecture that read
        // the same when written out collide even if they divide the text differently. The same
        // name in two prefectures is allowed.
        if (m.prefecture < 1 || m.prefecture > kPrefectureCount || !validName(m.name, false) ||
            !validName(m.district, true) || (m.flags & ~kKnownFlags) != 0 ||
            !seen.emplace(m.prefecture, m.district + m.name).second) {
            return AddressStatus::badEntry;
        }
    }
    std::u16string pool;
    std::string body;
    for (const auto& name : prefectures) {
        // The offset is the pool's size before the name is added: after a first name of 3 units,
        // the second gets offset 3.
        appendU32(body, static_cast<uint32_t>(pool.size()));
        appendU32(body, static_cast<uint32_t>(name.size()));
        pool += name;
    }
    for (const Municipality& m : municipalities) {
        appendU32(body, m.prefecture);
        appendU32(body, static_cast<uint32_t>(pool.size()));
        appendU32(body, static_cast<uint32_t>(m.district.size()));
        pool += m.district;
        appendU32(body, static_cast<uint32_t>(pool.size()));
        appendU32(body, static_cast<uint32_t>(m.name.size()));
        pool += m.name;
        appendU32(body, m.flags);
    }
    image.assign(kMagic, sizeof kMagic);
    appendU32(image, kVersion);
    appendU32(image, static_cast<uint32_t>(prefectures.size()));
    appendU32(image, static_cast<uint32_t>(municipalities.size()));
    appendU32(image, static_cast<uint32_t>(pool.size()));
    image += body;
    // Low byte first: 北 (U+5317) is stored as 17 53.
    for (char16_t unit : pool) {
        image.push_back(static_cast<char>(unit & 0xFF));
        image.push_back(static_cast<char>(unit >> 8));
    }
    // The seal's bytes must exist as zeros before sealing, since the digest covers the whole image
    // with them read as zeros.
    image.append(ferro::platform::kSealBytes, '\0');
    ferro::platform::sealImage(image, ferro::platform::kSealAtEnd);
    return AddressStatus::ok;
}

AddressStatus AddressDictionary::open(std::string_view image) {
    prefectures_.clear();
    municipalities_.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    // Magic and version are tested before the seal, so a foreign file or another format version
    // gets its own status instead of damaged. An image too short to hold the magic falls through
    // to truncated.
    if (image.size() >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return AddressStatus::badMagic;
    if (image.size() < kHeaderBytes) return AddressStatus::truncated;
    if (readU32(bytes + 8) != kVersion) return AddressStatus::badVersion;
    // The seal first: no count of a damaged file is trusted. The pool ends where the seal begins.
    if (!ferro::platform::sealHolds(image, ferro::platform::kSealAtEnd)) return AddressStatus::damaged;
    // Only the view shrinks; the size comparison and the pool below then leave the seal out.
    image.remove_suffix(ferro::platform::kSealBytes);
    const uint64_t prefectureCount = readU32(bytes + 12);
    const uint64_t municipalityCount = readU32(bytes + 16);
    const uint64_t poolUnits = readU32(bytes + 20);
    // 64-bit arithmetic: no count read from the file can overflow the expected size.
    const uint64_t expected =
        kHeaderBytes + prefectureCount * kPrefectureBytes + municipalityCount * kMunicipalityBytes + poolUnits * 2;
    // This equality also bounds the allocation below: a municipality count is accepted only if the
    // image really holds 24 bytes for each.
    if (expected != image.size()) return AddressStatus::truncated;
    if (prefectureCount != kPrefectureCount) return AddressStatus::badEntry;

    const unsigned char* prefectureArea = bytes + kHeaderBytes;
    const unsigned char* municipalityArea = prefectureArea + prefectureCount * kPrefectureBytes;
    const unsigned char* poolArea = municipalityArea + municipalityCount * kMunicipalityBytes;
    auto poolString = [&](uint64_t offset, uint64_t length, bool mayBeEmpty, std::u16string& out) {
        // The offset is checked before the subtraction, which therefore cannot wrap. With a pool
        // of 10 units, offset 8 and length 3 are refused because only 2 units remain.
        if (length > kMaxNameUnits || offset > poolUnits || length > poolUnits - offset) return false;
        out.resize(static_cast<std::size_t>(length));
        for (uint64_t i = 0; i < length; ++i) {
            const unsigned char* p = poolArea + (offset + i) * 2;
            out[static_cast<std::size_t>(i)] = static_cast<char16_t>(p[0] | (p[1] << 8));
        }
        return validName(out, mayBeEmpty);
    };

    std::vector<std::u16string> prefectures(kPrefectureCount);
    for (uint64_t i = 0; i < prefectureCount; ++i) {
        const unsigned char* p = prefectureArea + i * kPrefectureBytes;
        if (!poolString(readU32(p), readU32(p + 4), false, prefectures[i])) return AddressStatus::badEntry;
    }
    std::vector<Municipality> municipalities(static_cast<std::size_t>(municipalityCount));
    for (uint64_t i = 0; i < municipalityCount; ++i) {
        const unsigned char* p = municipalityArea + i * kMunicipalityBytes;
        Municipality& m = municipalities[static_cast<std::size_t>(i)];
        m.prefecture = readU32(p);
        m.flags = readU32(p + 20);
        if (m.prefecture < 1 || m.prefecture > kPrefectureCount || (m.flags & ~kKnownFlags) != 0 ||
            !poolString(readU32(p + 4), readU32(p + 8), true, m.district) ||
            !poolString(readU32(p + 12), readU32(p + 16), false, m.name)) {
            return AddressStatus::badEntry;
        }
    }
    // The members are replaced only after every entry has passed, so a failure midway leaves them
    // cleared, not half filled.
    prefectures_ = std::move(prefectures);
    municipalities_ = std::move(municipalities);
    return AddressStatus::ok;
}

std::u16string AddressDictionary::prefecture(uint32_t code) const {
    if (code < 1 || code > prefectures_.size()) return std::u16string();
    return prefectures_[code - 1];
}

// Keeps the longest name that fits; the strict comparison lets the lower code win a tie.
uint32_t AddressDictionary::prefectureAt(std::u16string_view text, std::size_t& length) const {
    length = 0;
    uint32_t found = 0;
    for (std::size_t i = 0; i < prefectures_.size(); ++i) {
        if (startsWith(text, prefectures_[i]) && prefectures_[i].size() > length) {
            length = prefectures_[i].size();
            found = static_cast<uint32_t>(i + 1);
        }
    }
    return found;
}

// Tries each municipality with its district and by name alone, and keeps the longest form: for
// 横浜市中区山下町, 横浜市 scores 3 and 横浜市中区 replaces it with 5. When nothing fits, match is left as the
// caller passed it.
bool AddressDictionary::municipalityAt(std::u16string_view text, uint32_t prefecture, AddressMatch& match) const {
    std::size_t best = 0;
    for (const Municipality& m : municipalities_) {
        if (prefecture != 0 && m.prefecture != prefecture) continue;
        // The district test must come first: it guarantees that substr starts within the text,
        // where it would otherwise throw.
        if (!m.district.empty() && startsWith(text, m.district) && startsWith(text.substr(m.district.size()), m.name) &&
            m.district.size() + m.name.size() > best) {
            best = m.district.size() + m.name.size();
            match = AddressMatch{&m, true};
        }
        if (startsWith(text, m.name) && m.name.size() > best) {
            best = m.name.size();
            match = AddressMatch{&m, false};
        }
    }
    return best > 0;
}

// For 東京都府中市 the prefecture 13 and its 3 units are split off, and 府中市 is then compared only within
// that prefecture. Without a prefecture in front, all of them are searched.
std::vector<AddressMatch> AddressDictionary::lookup(std::u16string_view text) const {
    std::vector<AddressMatch> matches;
    std::size_t prefixLength = 0;
    const uint32_t prefecture = prefectureAt(text, prefixLength);
    const std::u16string_view rest = text.substr(prefixLength);
    if (rest.empty()) return matches;
    for (const Municipality& m : municipalities_) {
        if (prefecture != 0 && m.prefecture != prefecture) continue;
        if (rest == m.name) {
            // Equal total length makes this an exact match and keeps substr in range. As the
            // alternative to the name test, it gives a municipality at most one match.
            matches.push_back(AddressMatch{&m, false});
        } else if (!m.district.empty() && rest.size() == m.district.size() + m.name.size() &&
                   startsWith(rest, m.district) && rest.substr(m.district.size()) == m.name) {
            matches.push_back(AddressMatch{&m, true});
        }
    }
    return matches;
}

}  // namespace tolbrin
