/*
 * Reads and writes the binary dictionary image, a fixed header followed by a checksummed body. The
 * body holds a table of all keys with their entry counts, then the entries of all keys in the same
 * order. Opening checks the header and digest, sizes the vectors from the key table, fills the
 * entries in a second pass and keeps the result only if everything fits. Building mirrors that
 * layout and applies the same length and structure checks, so both sides must change together.
 * Lookup is a binary search that relies on the strict key order enforced when opening.
 */
#include "outside/kelvis/cooccurrence_dictionary.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "outside/kelvis/kelvis.h"

namespace kelvis {

namespace {

// A bounded reader over the image: every read checks the bytes that remain.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool u8(uint8_t& v) {
        if (pos_ + 1 > bytes_.size()) return false;
        v = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool u16(uint16_t& v) {
        if (pos_ + 2 > bytes_.size()) return false;
        // Low byte first: bytes 34 12 (hex) give 0x1234. The casts to uint8_t keep a byte of 0x80
        // or more from being sign-extended where char is signed.
        v = static_cast<uint16_t>(static_cast<uint8_t>(bytes_[pos_]) | static_cast<uint8_t>(bytes_[pos_ + 1]) << 8);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        uint16_t lo = 0, hi = 0;
        // Checking all four bytes first means a failed read leaves the position where it was,
        // rather than two bytes further on.
        if (pos_ + 4 > bytes_.size() || !u16(lo) || !u16(hi)) return false;
        v = static_cast<uint32_t>(lo) | static_cast<uint32_t>(hi) << 16;
        return true;
    }
    bool take(std::size_t n, std::string& out) {
        // Comparing n with the remainder, not pos_ + n with the size, cannot wrap however large n
        // is.
        if (n > bytes_.size() - pos_) return false;
        out.assign(bytes_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    // Never exceeds bytes_.size(), since each read checks before it advances; the subtraction in
    // take depends on this.
    std::size_t pos_ = 0;
};

// Low byte first, built from the top byte down. There is no bounds check: the caller must ensure
// at + 4 bytes exist, as open does by testing kHeaderSize first.
uint32_t readU32(std::string_view image, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(image[at + i]);
    return v;
}

void putU16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void putU32(std::string& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// A count of the part-1 lists: one byte below 0x80, else two.
bool readCount(std::string_view part, std::size_t& pos, std::size_t& count) {
    if (pos >= part.size()) return false;
    const uint8_t b = static_cast<uint8_t>(part[pos++]);
    if (b < 0x80) {
        count = b;
        return true;
    }
    if (pos >= part.size()) return false;
    // The first byte gives the low seven bits and the second counts in steps of 128: 0x85 0x02 is
    // 5 + 2 * 128 = 261. The largest count is 127 + 255 * 128 = 32767.
    count = (b & 0x7Fu) + 128u * static_cast<uint8_t>(part[pos++]);
    return true;
}

// A direct-example list of part 2: a count byte, then items of reading length + word length + 10 bytes.
bool walkExamples(std::string_view part, std::size_t& pos) {
    if (pos >= part.size()) return false;
    const std::size_t count = static_cast<uint8_t>(part[pos++]);
    for (std::size_t i = 0; i < count; ++i) {
        if (part.size() - pos < 3) return false;
        const std::size_t reading = static_cast<uint8_t>(part[pos + 1]);
        // Reaching the word length byte at pos + 2 + reading needs reading + 3 bytes, so this must
        // pass before that byte is read. With reading 4 and word 6, the length byte is at pos + 6
        // and the whole item takes 20 bytes.
        if (part.size() - pos < reading + 3) return false;
        const std::size_t word = static_cast<uint8_t>(part[pos + 2 + reading]);
        if (part.size() - pos < reading + word + 10) return false;
        pos += reading + word + 10;
    }
    return true;
}

// Fields are read in the order buildDictionary writes them. With a one-unit word and empty parts
// an entry takes 4 + 1 + 2 + 19 + 2 + 2 = 30 bytes, above the lower bound open uses for its count
// check.
bool readEntry(Reader& reader, DictionaryEntry& entry) {
    uint8_t wordLength = 0;
    if (!reader.u32(entry.identifier) || !reader.u8(wordLength)) return false;
    if (wordLength == 0 || wordLength > kKelvisMaxWord) return false;
    std::string raw;
    if (!reader.take(std::size_t{wordLength} * 2, raw)) return false;
    entry.word.resize(wordLength);
    for (std::size_t i = 0; i < wordLength; ++i) {
        entry.word[i] =
            static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) | static_cast<uint8_t>(raw[2 * i + 1]) << 8);
    }
    if (!reader.take(entry.features.size(), raw)) return false;
    std::memcpy(entry.features.data(), raw.data(), entry.features.size());
    uint16_t length = 0;
    if (!reader.u16(length) || length > kMaxPartBytes || !reader.take(length, entry.part1)) return false;
    if (!reader.u16(length) || length > kMaxPartBytes || !reader.take(length, entry.part2)) return false;
    return entryPartsSound(entry);
}

}  // namespace

bool entryPartsSound(const DictionaryEntry& entry) {
    // Part 1: the directory (low byte first) and its fields in directory order: keys of two bytes, lists of
    // a count and items of the list's size, the synonym ids (two bytes each), the rest.
    static constexpr struct {
        // The table order is the order of the fields in the data: bits from high to low in the
        // first directory byte, then likewise in the second. A directory of 0x00C0 therefore means
        // a two-byte key followed by a list of 3-byte items.
        uint16_t bit;
        int size;  // 0 a key; -1 the rest
    } kFields[] = {{0x80, 0},   {0x40, 3},   {0x20, 0},   {0x10, 3},   {0x08, 0},  {0x04, 8},
                   {0x02, 0},   {0x01, 8},   {0x8000, 0}, {0x4000, 5}, {0x2000, 8}, {0x1000, 5},
                   {0x800, 0},  {0x400, 8},  {0x200, 2},  {0x100, -1}};
    const std::string_view part1 = entry.part1;
    if (!part1.empty()) {
        if (part1.size() < 2) return false;
        const uint16_t directory =
            static_cast<uint16_t>(static_cast<uint8_t>(part1[0]) | static_cast<uint8_t>(part1[1]) << 8);
        std::size_t pos = 2;
        for (const auto& field : kFields) {
            if ((directory & field.bit) == 0) continue;
            if (field.size < 0) {
                // Takes whatever is left, which works only because this field is last in the
                // table.
                pos = part1.size();
            } else if (field.size == 0) {
                if (part1.size() - pos < 2) return false;
                pos += 2;
            } else {
                std::size_t count = 0;
                if (!readCount(part1, pos, count)) return false;
                // Dividing the remainder avoids overflow in the multiplication: with 10 bytes left
                // and 3-byte items, at most 3 items pass.
                if (count > (part1.size() - pos) / static_cast<std::size_t>(field.size)) return false;
                pos += count * static_cast<std::size_t>(field.size);
            }
        }
    }
    // Part 2: a flag byte, list 2a (0x80) and list 2b (0x40), then the class codes (two bytes each).
    const std::string_view part2 = entry.part2;
    if (part2.empty()) return true;
    std::size_t pos = 1;
    const uint8_t flags = static_cast<uint8_t>(part2[0]);
    if ((flags & 0x80) != 0 && !walkExamples(part2, pos)) return false;
    if ((flags & 0x40) != 0 && !walkExamples(part2, pos)) return false;
    return (part2.size() - pos) % 2 == 0;
}

uint32_t dictionaryChecksum(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (char c : bytes) {
        // The cast matters for the digest: a sign-extended byte would also flip the upper 24 bits.
        // The multiplication wraps modulo 2^32 as intended.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

DictionaryStatus CooccurrenceDictionary::open(std::string_view image) {
    keys_.clear();
    level_ = kind_ = 0;
    // On an image shorter than 8 bytes substr returns what there is, so the comparison fails
    // without reading past the end.
    if (image.substr(0, 8) != std::string_view(kDictionaryMagic, 8)) return DictionaryStatus::notADictionary;
    if (image.size() < kHeaderSize) return DictionaryStatus::damaged;  // ours, cut inside its header
    level_ = readU32(image, 8);
    kind_ = readU32(image, 12);
    const uint32_t keyCount = readU32(image, 16);
    const uint32_t entryCount = readU32(image, 20);
    const std::string_view body = image.substr(kHeaderSize);
    // The digest covers only the body, so the counts in the header still need the checks below.
    if (readU32(image, 24) != dictionaryChecksum(body)) return DictionaryStatus::damaged;
    // Each key takes at least 4 bytes and each entry at least 28: counts beyond that cannot be right.
    if (keyCount > body.size() / 4 || entryCount > body.size() / 28) return DictionaryStatus::damaged;
    Reader reader(body);
    // Decoding goes into a local vector, so any failure below leaves keys_ empty.
    std::vector<DictionaryKey> keys(keyCount);
    uint64_t entriesSeen = 0;
    for (DictionaryKey& key : keys) {
        uint8_t keyLength = 0;
        uint16_t count = 0;
        if (!reader.u8(keyLength) || keyLength == 0 || keyLength > kKelvisMaxKey || !reader.take(keyLength, key.key) ||
            !reader.u16(count)) {
            return DictionaryStatus::damaged;
        }
        // Strict order rejects duplicates as well as unsorted keys. Stepping back with &key - 1 is
        // valid because the keys are contiguous and the first is excluded.
        if (&key != &keys.front() && !((&key - 1)->key < key.key)) return DictionaryStatus::damaged;
        entriesSeen += count;
        // Tested before the resize, so the entries allocated in total never exceed entryCount,
        // itself bounded by the body size.
        if (count == 0 || entriesSeen > entryCount) return DictionaryStatus::damaged;
        key.entries.resize(count);
    }
    if (entriesSeen != entryCount) return DictionaryStatus::damaged;
    for (DictionaryKey& key : keys) {
        for (DictionaryEntry& entry : key.entries) {
            if (!readEntry(reader, entry)) return DictionaryStatus::damaged;
        }
    }
    if (!reader.atEnd()) return DictionaryStatus::damaged;
    keys_ = std::move(keys);
    return DictionaryStatus::ok;
}

int CooccurrenceDictionary::find(std::string_view key) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                               [](const DictionaryKey& k, std::string_view v) { return std::string_view(k.key) < v; });
    // lower_bound gives the first key not less than the one sought, which may be a different key,
    // so equality is still tested.
    if (it == keys_.end() || it->key != key) return -1;
    return static_cast<int>(it - keys_.begin());
}

std::string buildDictionary(std::vector<DictionaryKey> keys, uint32_t kind, uint32_t level) {
    // The keys are taken by value, so sorting leaves the caller's vector alone. It also puts
    // duplicates next to each other, where the neighbour test below finds them.
    std::sort(keys.begin(), keys.end(), [](const DictionaryKey& a, const DictionaryKey& b) { return a.key < b.key; });
    std::string body;
    uint32_t entryCount = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const DictionaryKey& key = keys[i];
        if (key.key.empty() || key.key.size() > kKelvisMaxKey) throw std::invalid_argument("key length: " + key.key);
        if (i > 0 && keys[i - 1].key == key.key) throw std::invalid_argument("duplicate key: " + key.key);
        if (key.entries.empty() || key.entries.size() > 0xFFFF) throw std::invalid_argument("entry count: " + key.key);
        body.push_back(static_cast<char>(key.key.size()));
        body += key.key;
        putU16(body, static_cast<uint32_t>(key.entries.size()));
        entryCount += static_cast<uint32_t>(key.entries.size());
    }
    // Entries follow only after the whole key table, because open reads them in a separate pass.
    for (const DictionaryKey& key : keys) {
        for (const DictionaryEntry& entry : key.entries) {
            if (entry.word.empty() || entry.word.size() > kKelvisMaxWord) throw std::invalid_argument("word length");
            if (entry.part1.size() > kMaxPartBytes || entry.part2.size() > kMaxPartBytes) {
                throw std::invalid_argument("part length of an entry of " + key.key);
            }
            if (!entryPartsSound(entry)) throw std::invalid_argument("the parts of an entry of " + key.key);
            putU32(body, entry.identifier);
            body.push_back(static_cast<char>(entry.word.size()));
            for (char16_t c : entry.word) putU16(body, c);
            body.append(reinterpret_cast<const char*>(entry.features.data()), entry.features.size());
            putU16(body, static_cast<uint32_t>(entry.part1.size()));
            body += entry.part1;
            putU16(body, static_cast<uint32_t>(entry.part2.size()));
            body += entry.part2;
        }
    }
    std::string image(kDictionaryMagic, 8);
    // Level goes before kind, the reverse of the parameter order. After the 8-byte magic the five
    // words land at offsets 8, 12, 16, 20 and 24, where open reads them.
    putU32(image, level);
    putU32(image, kind);
    putU32(image, static_cast<uint32_t>(keys.size()));
    putU32(image, entryCount);
    putU32(image, dictionaryChecksum(body));
    return image + body;
}

}  // namespace kelvis
