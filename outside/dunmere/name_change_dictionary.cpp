/*
 * Converts a list of entries to one flat byte image and back, and looks up the longest key at the
 * start of a text. Compiling checks and sorts the entries, lays them out and seals last; opening
 * verifies the image from the outside in and publishes its entries only when all have passed. The
 * search does no checks of its own on the keys: it depends on the strict order and the longest key
 * length that opening established. Parsed names are copies, so the image may be released after
 * opening.
 */
#include "outside/dunmere/name_change_dictionary.h"

#include <algorithm>
#include <cstring>

#include "platform/file_seal.h"

namespace dunmere {

namespace {

constexpr char kMagic[8] = {'F', 'L', 'N', 'A', 'M', 'E', 'C', 'H'};
constexpr uint32_t kVersion = 2;
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kEntryBytes = 32;
constexpr std::size_t kNameBytes = 8;

// Built byte by byte, so neither alignment nor the machine's byte order matters. Widening before
// the shift keeps a top byte of 0x80 or more out of an int's sign bit.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void appendU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A NUL inside a key could never match, because the search stops at the first NUL of the text.
bool validName(const std::u16string& name) {
    return !name.empty() && name.size() <= kMaxNameUnits && name.find(u'\0') == std::u16string::npos;
}

// The 64-bit parameters take compile's signed values and open's unsigned ones without wrapping: -1
// is refused as negative, and a stored 0xFFFFFFFF as 4294967295.
bool validValues(int64_t year, int64_t month, int64_t kind, int64_t detail) {
    return year >= 0 && year <= kMaxYear && month >= 0 && month <= 12 && kind >= 0 && kind <= 255 && detail >= 0 &&
           detail <= 255;
}

}  // namespace

const char* statusText(DictionaryStatus status) {
    switch (status) {
        case DictionaryStatus::ok:
            return "ok";
        case DictionaryStatus::badMagic:
            return "not a name-change dictionary";
        case DictionaryStatus::badVersion:
            return "unsupported dictionary version";
        case DictionaryStatus::truncated:
            return "dictionary size does not match its header";
        case DictionaryStatus::badEntry:
            return "dictionary entry out of bounds";
        case DictionaryStatus::badOrder:
            return "dictionary keys out of order or repeated";
        case DictionaryStatus::damaged:
            return "damaged dictionary (its seal does not hold)";
    }
    return "unknown status";
}

// Takes the entries by value because it sorts them. All checks come before the first byte is
// written, so a refusal leaves the image empty.
DictionaryStatus NameChangeDictionary::compile(std::vector<NameChangeEntry> entries, std::string& image) {
    image.clear();
    for (const NameChangeEntry& e : entries) {
        if (!validName(e.oldName) || e.nowNames.empty() || e.nowNames.size() > kMaxNowNames ||
            !validValues(e.year, e.month, e.kind, e.detail)) {
            return DictionaryStatus::badEntry;
        }
        for (const auto& name : e.nowNames) {
            if (!validName(name)) return DictionaryStatus::badEntry;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const NameChangeEntry& a, const NameChangeEntry& b) { return a.oldName < b.oldName; });
    // Sorting has put equal keys side by side, so comparing neighbours finds every repeat.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].oldName == entries[i].oldName) return DictionaryStatus::badOrder;
    }
    std::u16string pool;
    std::string entryBytes;
    std::string nameBytes;
    uint32_t nameCount = 0;
    for (const NameChangeEntry& e : entries) {
        // Offsets count units, not bytes, and are taken before the text is appended. A first entry
        // with a 3-unit key and one 5-unit current name gives key offset 0, name offset 3, and the
        // next key starts at 8.
        appendU32(entryBytes, static_cast<uint32_t>(pool.size()));
        appendU32(entryBytes, static_cast<uint32_t>(e.oldName.size()));
        pool += e.oldName;
        // An entry's name records are contiguous, so the index of the first and a count are enough
        // to find them.
        appendU32(entryBytes, nameCount);
        appendU32(entryBytes, static_cast<uint32_t>(e.nowNames.size()));
        for (const auto& name : e.nowNames) {
            appendU32(nameBytes, static_cast<uint32_t>(pool.size()));
            appendU32(nameBytes, static_cast<uint32_t>(name.size()));
            pool += name;
            ++nameCount;
        }
        appendU32(entryBytes, static_cast<uint32_t>(e.year));
        appendU32(entryBytes, static_cast<uint32_t>(e.month));
        appendU32(entryBytes, static_cast<uint32_t>(e.kind));
        appendU32(entryBytes, static_cast<uint32_t>(e.detail));
    }
    image.assign(kMagic, sizeof kMagic);
    appendU32(image, kVersion);
    appendU32(image, static_cast<uint32_t>(entries.size()));
    appendU32(image, nameCount);
    appendU32(image, static_cast<uint32_t>(pool.size()));
    image += entryBytes;
    image += nameBytes;
    for (char16_t unit : pool) {
        image.push_back(static_cast<char>(unit & 0xFF));
        image.push_back(static_cast<char>(unit >> 8));
    }
    // The seal's bytes must be in place before sealing, which comes last because it covers
    // everything before it.
    image.append(ferro::platform::kSealBytes, '\0');
    ferro::platform::sealImage(image, ferro::platform::kSealAtEnd);
    return DictionaryStatus::ok;
}

DictionaryStatus NameChangeDictionary::open(std::string_view image) {
    // Emptied first, so no early return can leave entries of an earlier image behind.
    entries_.clear();
    longestKey_ = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    if (image.size() < kHeaderBytes) {
        // Ten bytes that start with the magic count as truncated, ten others as bad magic; fewer
        // than eight are truncated whatever they hold.
        return image.size() >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) != 0
                   ? DictionaryStatus::badMagic
                   : DictionaryStatus::truncated;
    }
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return DictionaryStatus::badMagic;
    // Checked ahead of the seal, so that another version is reported as such and not as damage.
    if (readU32(bytes + 8) != kVersion) return DictionaryStatus::badVersion;
    // The seal first: no count of a damaged file is trusted. The entries end where the seal begins.
    if (!ferro::platform::sealHolds(image, ferro::platform::kSealAtEnd)) return DictionaryStatus::damaged;
    // Only the view shrinks. At least 24 bytes were present, so the header reads below stay inside
    // the buffer even if fewer remain in the view.
    image.remove_suffix(ferro::platform::kSealBytes);
    const uint64_t entryCount = readU32(bytes + 12);
    const uint64_t nameCount = readU32(bytes + 16);
    const uint64_t poolUnits = readU32(bytes + 20);
    // 64-bit arithmetic: no count read from the file can overflow the expected size.
    const uint64_t expected = kHeaderBytes + entryCount * kEntryBytes + nameCount * kNameBytes + poolUnits * 2;
    // One entry with one current name and 8 pool units needs 24 + 32 + 8 + 16 = 80 bytes before
    // the seal. Equality here keeps the three areas inside the image and bounds the reserve below
    // by the real file size.
    if (expected != image.size()) return DictionaryStatus::truncated;

    const unsigned char* entryArea = bytes + kHeaderBytes;
    const unsigned char* nameArea = entryArea + entryCount * kEntryBytes;
    const unsigned char* poolArea = nameArea + nameCount * kNameBytes;
    auto poolString = [&](uint64_t offset, uint64_t length, std::u16string& out) {
        // With the offset checked first, the subtraction cannot go below zero. In a pool of 8
        // units, offset 6 with length 3 is refused, as only 2 units remain.
        if (length == 0 || length > kMaxNameUnits || offset > poolUnits || length > poolUnits - offset) return false;
        out.resize(static_cast<std::size_t>(length));
        for (uint64_t i = 0; i < length; ++i) {
            const unsigned char* p = poolArea + (offset + i) * 2;
            out[static_cast<std::size_t>(i)] = static_cast<char16_t>(p[0] | (p[1] << 8));
        }
        return out.find(u'\0') == std::u16string::npos;
    };

    std::vector<NameChangeEntry> entries;
    entries.reserve(static_cast<std::size_t>(entryCount));
    for (uint64_t i = 0; i < entryCount; ++i) {
        const unsigned char* p = entryArea + i * kEntryBytes;
        NameChangeEntry e;
        if (!poolString(readU32(p), readU32(p + 4), e.oldName)) return DictionaryStatus::badEntry;
        const uint64_t first = readU32(p + 8);
        const uint64_t count = readU32(p + 12);
        // A first index equal to nameCount passes its own test but fails the last one, since count
        // is at least 1.
        if (count == 0 || count > kMaxNowNames || first > nameCount || count > nameCount - first) {
            return DictionaryStatus::badEntry;
        }
        const uint32_t year = readU32(p + 16), month = readU32(p + 20), kind = readU32(p + 24),
                       detail = readU32(p + 28);
        if (!validValues(year, month, kind, detail)) return DictionaryStatus::badEntry;
        e.year = static_cast<int32_t>(year);
        e.month = static_cast<int32_t>(month);
        e.kind = static_cast<int32_t>(kind);
        e.detail = static_cast<int32_t>(detail);
        for (uint64_t k = 0; k < count; ++k) {
            const unsigned char* n = nameArea + (first + k) * kNameBytes;
            std::u16string name;
            if (!poolString(readU32(n), readU32(n + 4), name)) return DictionaryStatus::badEntry;
            e.nowNames.push_back(std::move(name));
        }
        // Equal keys fail this test too. The search needs strict order, and comparing with the
        // previous key proves it for the whole list.
        if (!entries.empty() && !(entries.back().oldName < e.oldName)) return DictionaryStatus::badOrder;
        entries.push_back(std::move(e));
    }
    // Must run before the move empties the local list.
    for (const auto& e : entries) longestKey_ = std::max(longestKey_, e.oldName.size());
    entries_ = std::move(entries);
    return DictionaryStatus::ok;
}

// The entry handed out points into entries_, so it is valid only until the dictionary is opened
// again or destroyed.
std::size_t NameChangeDictionary::longestMatch(const char16_t* text, const NameChangeEntry** entry) const {
    if (entry != nullptr) *entry = nullptr;
    if (text == nullptr || entries_.empty()) return 0;
    // One walk down the sorted keys: [first, last) holds the keys that begin with the units read so far. Among
    // them a key of exactly that length sorts first, so each step narrows the range by the next unit and a
    // range led by a key of the length read is a match; the last one found is the longest.
    auto first = entries_.begin();
    auto last = entries_.end();
    std::size_t length = 0;
    const NameChangeEntry* found = nullptr;
    for (std::size_t i = 0; i < longestKey_ && text[i] != u'\0'; ++i) {
        const char16_t unit = text[i];
        // A key of exactly i units has no unit left to compare, so it counts as smaller and drops
        // out. The keys that remain are longer than i, which lets the upper bound index them
        // without a length check.
        first = std::lower_bound(first, last, unit, [i](const NameChangeEntry& e, char16_t u) {
            return e.oldName.size() <= i || e.oldName[i] < u;
        });
        last = std::upper_bound(first, last, unit,
                                [i](char16_t u, const NameChangeEntry& e) { return u < e.oldName[i]; });
        // With keys 浦和 and 浦和市, the text 浦和駅 keeps both for two units and records length 2; the
        // third unit empties the range, and the recorded match stands.
        if (first == last) break;
        if (first->oldName.size() == i + 1) {
            length = i + 1;
            found = &*first;
        }
    }
    if (entry != nullptr) *entry = found;
    return length;
}

}  // namespace dunmere
