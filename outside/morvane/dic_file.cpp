#include "outside/morvane/dic_file.h"

#include <xxhash.h>
// The same hash through the library's dispatcher, which takes the widest vector unit the processor has.
#include <xxh_x86dispatch.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <tuple>

#include "outside/morvane/morvane.h"
#include "platform/fs.h"

namespace morvane {

namespace {

constexpr char kMagic[8] = {'F', 'L', 'M', 'V', 'D', 'I', 'C', 0x1a};

class Writer {
public:
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void str16(std::u16string_view s) {
        u16(static_cast<uint16_t>(std::min<size_t>(s.size(), 0xFFFF)));
        for (size_t i = 0; i < s.size() && i < 0xFFFF; ++i) u16(s[i]);
    }
    void str8(std::string_view s) {
        u16(static_cast<uint16_t>(std::min<size_t>(s.size(), 0xFFFF)));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(s.size(), 0xFFFF)));
    }
    void bytes(const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }
    std::vector<uint8_t> out;
};

// Bounds-checked reader; any overrun sets failed and yields zeros.
class Reader {
public:
    Reader(std::span<const uint8_t> b, size_t pos, size_t end) : data(b), at(pos), limit(end) {}
    bool take(size_t n) {
        if (failed || n > limit - at) {
            failed = true;
            return false;
        }
        return true;
    }
    uint8_t u8() {
        if (!take(1)) return 0;
        return data[at++];
    }
    uint16_t u16() {
        if (!take(2)) return 0;
        uint16_t v = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        return v;
    }
    uint32_t u32() {
        uint32_t lo = u16();
        uint32_t hi = u16();
        return lo | (hi << 16);
    }
    std::u16string str16() {
        const uint16_t n = u16();
        std::u16string s;
        if (!take(size_t{n} * 2)) return s;
        s.resize(n);
        for (uint16_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
        at += size_t{n} * 2;
        return s;
    }
    std::string str8() {
        const uint16_t n = u16();
        if (!take(n)) return {};
        std::string s(reinterpret_cast<const char*>(data.data() + at), n);
        at += n;
        return s;
    }
    std::span<const uint8_t> span(size_t n) {
        if (!take(n)) return {};
        std::span<const uint8_t> s = data.subspan(at, n);
        at += n;
        return s;
    }
    std::vector<uint8_t> bytes(size_t n) {
        const std::span<const uint8_t> s = span(n);
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    std::span<const uint8_t> data;
    size_t at;
    size_t limit;
    bool failed = false;
};

// Little-endian 32-bit numbers read in place, eight at a time where the compiler makes vector code of it.
inline uint32_t leU32(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    }
}

// Four 32-bit numbers side by side (the compiler's vector extension: SSE2 on x86-64, plain code elsewhere),
// compared as signed numbers: the checks below take numbers with the top bit set apart, so that one signed
// compare per lane decides (x86-64 has no unsigned one before SSE4.1).
typedef int32_t I32x4 __attribute__((vector_size(16)));

inline I32x4 loadLeI32x4(const uint8_t* p) {
    I32x4 v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        for (int k = 0; k < 4; ++k) v[k] = static_cast<int32_t>(leU32(p + 4 * k));
    }
    return v;
}

inline bool anyLane(I32x4 v) { return (v[0] | v[1] | v[2] | v[3]) != 0; }

// Whether any of count little-endian 32-bit numbers at p is above limit.
bool anyAbove(const uint8_t* p, size_t count, uint32_t limit) {
    size_t i = 0;
    if (limit < 0x80000000u) {
        const I32x4 bound = {static_cast<int32_t>(limit), static_cast<int32_t>(limit), static_cast<int32_t>(limit),
                             static_cast<int32_t>(limit)};
        I32x4 above = {0, 0, 0, 0};
        I32x4 top = {0, 0, 0, 0};  // numbers of 2^31 or more are above limit too
        for (; i + 4 <= count; i += 4) {
            const I32x4 v = loadLeI32x4(p + 4 * i);
            above |= v > bound;
            top |= v;
        }
        if (anyLane(above) || anyLane(top < 0)) return true;
    }
    for (; i < count; ++i) {
        if (leU32(p + 4 * i) > limit) return true;
    }
    return false;
}

// Whether count little-endian 32-bit numbers at p never decrease and none is above limit.
bool ascendingTo(const uint8_t* p, size_t count, uint32_t limit) {
    if (count == 0) return true;
    if (leU32(p + 4 * (count - 1)) > limit) return false;
    size_t i = 0;
    if (limit < 0x80000000u) {
        // Ascending to the last, which is at most limit: no number has the top bit set and every step is a
        // signed step up.
        I32x4 down = {0, 0, 0, 0};
        I32x4 top = {0, 0, 0, 0};
        for (; i + 5 <= count; i += 4) {
            const I32x4 v = loadLeI32x4(p + 4 * i);
            down |= v > loadLeI32x4(p + 4 * i + 4);
            top |= v;
        }
        if (anyLane(down) || anyLane(top < 0)) return false;
    }
    for (; i + 1 < count; ++i) {
        if (leU32(p + 4 * i) > leU32(p + 4 * i + 4)) return false;
    }
    return true;
}

bool keyLess(const WordRecord& a, const WordRecord& b) {
    return std::tie(a.hyoki, a.code, a.yomi) < std::tie(b.hyoki, b.code, b.yomi);
}

void writeEntry(Writer& w, const WordRecord& e) {
    w.str16(e.hyoki);
    w.str16(e.yomi);
    w.u16(static_cast<uint16_t>(e.code));
    w.u16(e.cost);
    w.u16(static_cast<uint16_t>(e.addInfo.size()));
    for (const auto& block : e.addInfo) {
        w.u32(static_cast<uint32_t>(block.number));
        w.u16(static_cast<uint16_t>(block.items.size()));
        for (const auto& item : block.items) {
            w.u32(static_cast<uint32_t>(item.size()));
            w.bytes(item);
        }
    }
}

}  // namespace

bool forcibleWord(int code, std::u16string_view notation) {
    if (!((code >= 1 && code <= 134) || code == 204 || code == 205 || code == 210)) return false;
    for (char16_t c : notation) {
        if (c <= 0x20 || c == 0x3000 || c == u',') return false;  // blanks; the comma separates MeCab's fields
    }
    return !notation.empty();
}

std::vector<uint8_t> DicFile::image(DicContents c, size_t* protectionAt) {
    // Entries in key order; forced words follow their entries to their new numbers.
    std::vector<size_t> order(c.entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&c](size_t a, size_t b) { return keyLess(c.entries[a], c.entries[b]); });
    std::vector<uint32_t> number(order.size());
    std::vector<WordRecord> sorted;
    sorted.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        number[order[k]] = static_cast<uint32_t>(k);
        sorted.push_back(std::move(c.entries[order[k]]));
    }
    c.entries = std::move(sorted);
    std::vector<uint32_t> forced;
    for (size_t i : c.forced) {
        if (i >= number.size()) throw CMorphException(kErrorUnexpected, -1, 0, "forced word out of range");
        forced.push_back(number[i]);
    }
    std::sort(forced.begin(), forced.end());
    forced.erase(std::unique(forced.begin(), forced.end()), forced.end());
    Writer w;
    for (char m : kMagic) w.u8(static_cast<uint8_t>(m));
    w.u16(kDicFormatVersion);
    w.u8(c.kind);
    w.u8(c.aplId);
    w.u8(c.aplVersion);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.str8(c.fileName);
    w.str16(c.extName);
    w.str16(c.comment);
    if (protectionAt) *protectionAt = w.out.size();
    for (uint8_t b : c.protection) w.u8(b);
    w.u32(static_cast<uint32_t>(c.appData.size()));
    w.bytes(c.appData);
    Writer entries;
    std::vector<uint32_t> offsets;
    offsets.reserve(c.entries.size());
    for (const auto& e : c.entries) {
        offsets.push_back(static_cast<uint32_t>(entries.out.size()));
        writeEntry(entries, e);
    }
    w.u32(static_cast<uint32_t>(offsets.size()));
    for (uint32_t o : offsets) w.u32(o);
    size_t next = 0;
    for (uint32_t u = 0; u <= 0x10000; ++u) {
        while (next < c.entries.size() &&
               (c.entries[next].hyoki.empty() ? 0u : uint32_t{c.entries[next].hyoki[0]}) < u) {
            ++next;
        }
        w.u32(static_cast<uint32_t>(next));
    }
    w.u32(static_cast<uint32_t>(entries.out.size()));
    w.bytes(entries.out);
    w.u32(static_cast<uint32_t>(forced.size()));
    for (uint32_t f : forced) w.u32(f);
    w.u32(0);  // the checksum, sealed below
    seal(w.out);
    return std::move(w.out);
}

uint32_t DicFile::checksum(const uint8_t* bytes, size_t size) {
    return static_cast<uint32_t>(XXH3_64bits_dispatch(bytes, size));
}

void DicFile::seal(std::vector<uint8_t>& image) {
    if (image.size() < 4) return;
    const uint32_t crc = checksum(image.data(), image.size() - 4);
    for (size_t k = 0; k < 4; ++k) image[image.size() - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
}

uint32_t DicFile::contentCheck(std::span<const uint8_t> image, size_t protectionAt) {
    const size_t from = protectionAt + 8;
    if (image.size() < from + 4 + 1) return 0;
    return checksum(image.data() + from, image.size() - 4 - from);
}

void DicFile::writeImage(const std::string& path, const std::vector<uint8_t>& bytes) {
    const ferro::platform::FileResult written = ferro::platform::writeFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (written) return;
    const bool full = written.errorCode == ENOSPC || written.errorCode == EDQUOT || written.errorCode == EFBIG;
    throw CMorphException(full ? kErrorDiskFull : kErrorFileWrite, -1, 0, written.errorText);
}

void DicFile::write(const std::string& path, DicContents contents) { writeImage(path, image(std::move(contents))); }

std::shared_ptr<const DicFile> DicFile::fromBytes(std::vector<uint8_t> bytes, const std::string& what) {
    auto owner = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return fromImage(owner, std::span<const uint8_t>(*owner), what, nullptr);
}

namespace {

// A notation gathered while the file is read: the unit count (u16) and the units of the entry that starts at
// `at`, cut at `limit` (the end of the entry area) the way the bounds-checked reader cuts it.
struct NotationWanted {
    size_t at = 0;
    size_t limit = 0;
    std::string bytes;  // gathered so far
    size_t needed = 2;
    bool done = false;
    bool broken = false;
};

// Takes what the wanted notations need from the chunk [c0, c1) of the file (wanted in the order of `order`,
// by position; `next` is the first not yet begun, `active` those begun and not done).
void gatherNotations(std::vector<NotationWanted>& wanted, const std::vector<size_t>& order, size_t& next,
                     std::vector<size_t>& active, const uint8_t* chunk, size_t c0, size_t c1) {
    while (next < order.size() && wanted[order[next]].at < c1) active.push_back(order[next++]);
    for (size_t k = 0; k < active.size();) {
        NotationWanted& w = wanted[active[k]];
        for (;;) {
            const size_t from = w.at + w.bytes.size();
            const size_t to = std::min(w.at + w.needed, c1);
            if (to > from) w.bytes.append(reinterpret_cast<const char*>(chunk + (from - c0)), to - from);
            if (w.bytes.size() < w.needed) break;  // continues in the next chunk
            if (w.needed == 2) {
                const size_t n = static_cast<uint8_t>(w.bytes[0]) | (static_cast<size_t>(static_cast<uint8_t>(w.bytes[1])) << 8);
                if (n > (w.limit - w.at - 2) / 2) {
                    w.broken = true;
                    w.done = true;
                    break;
                }
                w.needed = 2 + 2 * n;
                if (n > 0) continue;
            }
            w.done = true;
            break;
        }
        if (w.done) {
            active[k] = active.back();
            active.pop_back();
        } else {
            ++k;
        }
    }
}

// Reads the file at path in chunks into one buffer (the page cache holds them, not this process: hashing the
// mapping would bring every page of it in): the checksum of its first sealed bytes and the notations that
// start at notationsAt (entries that end at limit). False when the file cannot be read, is not size bytes
// long, or was replaced while it was read (its stamp is no longer stamp).
bool readOwnBytes(const std::string& path, const ferro::platform::FileStamp& stamp, size_t size, size_t sealed,
                  std::span<const size_t> notationsAt, size_t limit, std::vector<std::u16string>& notations,
                  uint32_t& checksum) {
    ferro::platform::File file;
    if (file.open(path, ferro::platform::File::Mode::read) != 0) return false;
    constexpr size_t kChunk = size_t{256} << 10;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return false;
    std::vector<NotationWanted> wanted(notationsAt.size());
    std::vector<size_t> order(notationsAt.size());
    for (size_t k = 0; k < notationsAt.size(); ++k) {
        if (notationsAt[k] > limit || limit - notationsAt[k] < 2 || limit > sealed) return false;
        wanted[k].at = notationsAt[k];
        wanted[k].limit = limit;
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wanted[a].at < wanted[b].at; });
    size_t next = 0;
    std::vector<size_t> active;
    size_t total = 0;
    for (;;) {
        size_t done = 0;
        if (file.read(buffer.get(), kChunk, done) != 0) return false;
        if (total < sealed) {
            const size_t hashed = std::min(done, sealed - total);
            if (XXH3_64bits_update_dispatch(state.get(), buffer.get(), hashed) != XXH_OK) return false;
        }
        gatherNotations(wanted, order, next, active, buffer.get(), total, total + done);
        total += done;
        if (total > size) return false;
        if (done < kChunk) break;
    }
    ferro::platform::FileStamp after;
    if (total != size || !ferro::platform::statFile(path, after) || after != stamp) return false;
    notations.assign(wanted.size(), std::u16string());
    for (size_t k = 0; k < wanted.size(); ++k) {
        const NotationWanted& w = wanted[k];
        if (!w.done) return false;
        if (w.broken) continue;
        std::u16string& n = notations[k];
        n.resize((w.bytes.size() - 2) / 2);
        for (size_t i = 0; i < n.size(); ++i) {
            n[i] = static_cast<char16_t>(static_cast<uint8_t>(w.bytes[2 + 2 * i]) |
                                         (static_cast<uint8_t>(w.bytes[3 + 2 * i]) << 8));
        }
    }
    checksum = static_cast<uint32_t>(XXH3_64bits_digest(state.get()));
    return true;
}

}  // namespace

std::shared_ptr<const DicFile> DicFile::fromImage(std::shared_ptr<const void> owner, std::span<const uint8_t> bytes,
                                                  const std::string& what, const ReadOwnBytes& readOwnBytes) {
    std::shared_ptr<DicFile> dic(new DicFile());
    dic->owner_ = std::move(owner);
    dic->bytes_ = bytes;
    const auto& b = dic->bytes_;
    if (b.size() < 16 || std::memcmp(b.data(), kMagic, 8) != 0) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + " is not a dictionary file");
    }
    Reader r(b, 8, b.size());
    const uint16_t version = r.u16();
    if (version != kDicFormatVersion) {
        throw CMorphException(kErrorVersion, -1, 0,
                              what + ": unsupported dictionary format " + std::to_string(version));
    }
    // Every count and offset is checked against the size first (a cut-off file is refused at once); damage
    // inside that leaves the structure plausible (a flipped bit, a zeroed part) is found by the checksum.
    const size_t sealed = b.size() - 4;
    r.limit = sealed;
    dic->kind_ = r.u8();
    dic->aplId_ = r.u8();
    dic->aplVersion_ = r.u8();
    r.u8();
    r.u8();
    r.u8();
    dic->fileName_ = r.str8();
    dic->extName_ = r.str16();
    dic->comment_ = r.str16();
    dic->protectionOffset_ = r.at;
    for (uint8_t& p : dic->protection_) p = r.u8();
    const uint32_t appSize = r.u32();
    dic->appData_ = r.span(appSize);
    const uint32_t count = r.u32();
    if (!r.take(size_t{count} * 4)) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": truncated entry index");
    }
    const uint8_t* const offsetsAt = b.data() + r.at;
    dic->offsets_ = LeU32Table(offsetsAt, count);
    r.at += size_t{count} * 4;
    if (!r.take(size_t{0x10001} * 4)) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": truncated first-unit index");
    }
    const uint8_t* const firstUnitAt = b.data() + r.at;
    dic->firstUnit_ = LeU32Table(firstUnitAt, 0x10001);
    r.at += size_t{0x10001} * 4;
    if (!ascendingTo(firstUnitAt, 0x10001, count)) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": broken first-unit index");
    }
    const uint32_t areaSize = r.u32();
    if (r.failed || !r.take(areaSize)) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": truncated dictionary");
    }
    dic->entryBase_ = r.at;
    dic->entryEnd_ = r.at + areaSize;
    // Every offset is checked here; the entries themselves are read (bounds-checked) when they are looked up.
    // (an offset o is in range when o + 2 <= areaSize: the notation's unit count fits)
    if (count > 0 && (areaSize < 2 || anyAbove(offsetsAt, count, areaSize - 2))) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": entry offset out of range");
    }
    r.at = dic->entryEnd_;
    const uint32_t forcedCount = r.u32();
    if (r.failed || !r.take(size_t{forcedCount} * 4)) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": truncated forced-word index");
    }
    dic->forced_.resize(forcedCount);
    for (uint32_t k = 0; k < forcedCount; ++k) {
        const uint32_t index = r.u32();
        if (index >= count || (k > 0 && index <= dic->forced_[k - 1])) {
            throw CMorphException(kErrorNotDictionary, -1, 0, what + ": broken forced-word index");
        }
        dic->forced_[k] = index;
    }
    if (r.at != sealed) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": bytes after the forced-word index");
    }
    const uint32_t stored = static_cast<uint32_t>(b[sealed]) | (static_cast<uint32_t>(b[sealed + 1]) << 8) |
                            (static_cast<uint32_t>(b[sealed + 2]) << 16) | (static_cast<uint32_t>(b[sealed + 3]) << 24);
    // The checksum and the notations of the forced words from the file's own bytes where the caller can read
    // them without the mapping (so that opening brings no more of the mapping in than the indexes); from the
    // image otherwise.
    std::vector<size_t> forcedAt(dic->forced_.size());
    for (size_t k = 0; k < forcedAt.size(); ++k) forcedAt[k] = dic->entryBase_ + dic->offsets_[dic->forced_[k]];
    std::vector<std::u16string> forcedNotations;
    uint32_t computed = 0;
    const bool ownBytes = readOwnBytes && readOwnBytes(sealed, forcedAt, dic->entryEnd_, forcedNotations, computed);
    if (!ownBytes) computed = checksum(b.data(), sealed);
    if (stored != computed) {
        throw CMorphException(kErrorNotDictionary, -1, 0, what + ": damaged dictionary (checksum mismatch)");
    }
    if (!dic->forced_.empty()) {
        dic->forcedFirst_.assign(0x10000, false);
        for (size_t k = 0; k < dic->forced_.size(); ++k) {
            const uint32_t index = dic->forced_[k];
            std::u16string notation = ownBytes ? std::move(forcedNotations[k]) : dic->entry(index).hyoki;
            if (notation.empty()) continue;
            dic->forcedFirst_[notation[0]] = true;
            dic->forcedWords_.emplace_back(std::move(notation), index);
        }
        // Entries are sorted by notation and the forced words come by ascending entry number, so a sound
        // file gives them in order already; sorted only when they are not.
        if (!std::is_sorted(dic->forcedWords_.begin(), dic->forcedWords_.end())) {
            std::sort(dic->forcedWords_.begin(), dic->forcedWords_.end());
        }
    }
    return dic;
}

namespace {

// Whether a file's header says it is a system dictionary (read through the file, not a mapping).
bool holdsSystemDictionary(const std::string& path) {
    ferro::platform::File file;
    uint8_t head[11] = {};
    size_t done = 0;
    if (file.open(path, ferro::platform::File::Mode::read) != 0 || file.read(head, sizeof head, done) != 0) return false;
    return done == sizeof head && std::memcmp(head, kMagic, 8) == 0 && head[10] == kDicKindSystem;
}

// The largest user-type dictionary read into memory (a user's dictionary is some megabytes at most).
constexpr size_t kMaxCopiedBytes = size_t{1} << 30;

}  // namespace

std::shared_ptr<const DicFile> DicFile::open(const std::string& path) {
    ferro::platform::FileStamp stamp;
    if (!ferro::platform::statFile(path, stamp) || !stamp.regular) {
        throw CMorphException(kErrorFileOpen, -1, 0, "cannot open " + path);
    }
    static std::mutex mutex;
    static std::map<std::tuple<std::string, ferro::platform::FileStamp>, std::weak_ptr<const DicFile>> cache;
    const auto key = std::make_tuple(path, stamp);
    std::lock_guard<std::mutex> lock(mutex);
    if (auto existing = cache[key].lock()) return existing;
    if (!holdsSystemDictionary(path)) {
        // User dictionaries (and anything that is not a system dictionary) are read into memory: the user, a
        // backup tool or a sync program may rewrite such a file in place while it is in use, and the pages of a
        // mapping cut short that way would end the process (SIGBUS) when touched. A file that changes while it
        // is read is refused like a damaged one. A new version renamed over the path meanwhile (how every
        // writer of ours replaces it) is no change: the version opened is read whole, and cached as itself.
        auto image = std::make_shared<std::string>();
        ferro::platform::FileStamp version;
        const ferro::platform::FileResult read =
            ferro::platform::readFileVersion(path, *image, version, kMaxCopiedBytes);
        if (!read && read.errorCode == ESTALE) {
            throw CMorphException(kErrorNotDictionary, -1, 0, path + ": changed while it was read");
        }
        if (!read) {
            throw CMorphException(read.errorCode == ENOENT || read.errorCode == EACCES ? kErrorFileOpen : kErrorFileRead,
                                  -1, 0, read.errorText);
        }
        const auto versionKey = std::make_tuple(path, version);
        if (auto existing = cache[versionKey].lock()) return existing;
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(image->data()), image->size());
        auto dic = fromImage(image, bytes, path, nullptr);
        cache[versionKey] = dic;
        return dic;
    }
    std::shared_ptr<const ferro::platform::MappedFile> mapped;
    const ferro::platform::FileResult opened = ferro::platform::mapFile(path, mapped);
    if (!opened) {
        throw CMorphException(
            opened.errorCode == ENOENT || opened.errorCode == EACCES ? kErrorFileOpen : kErrorFileRead, -1, 0,
            opened.errorText);
    }
    const size_t size = mapped->size();
    auto dic = fromImage(mapped, mapped->bytes(), path,
                         [&](size_t sealed, std::span<const size_t> notationsAt, size_t limit,
                             std::vector<std::u16string>& notations, uint32_t& checksum) {
                             return readOwnBytes(path, stamp, size, sealed, notationsAt, limit, notations, checksum);
                         });
    cache[key] = dic;
    return dic;
}

DicContents DicFile::contents() const {
    DicContents c;
    c.fileName = fileName_;
    c.extName = extName_;
    c.aplId = aplId_;
    c.aplVersion = aplVersion_;
    c.comment = comment_;
    std::copy(std::begin(protection_), std::end(protection_), std::begin(c.protection));
    c.kind = kind_;
    c.appData.assign(appData_.begin(), appData_.end());
    c.entries.reserve(entryCount());
    for (size_t i = 0; i < entryCount(); ++i) c.entries.push_back(entry(i));
    c.forced.assign(forced_.begin(), forced_.end());
    return c;
}

size_t DicFile::maxNotationLength() const {
    std::call_once(maxNotationOnce_, [this] {
        for (size_t i = 0; i < offsets_.size(); ++i) {
            const uint8_t* p = bytes_.data() + entryBase_ + offsets_[i];
            maxNotationLength_ = std::max<size_t>(maxNotationLength_, static_cast<size_t>(p[0] | (p[1] << 8)));
        }
    });
    return maxNotationLength_;
}

int DicFile::compareNotation(size_t index, std::u16string_view key) const {
    const size_t at = entryBase_ + offsets_[index];
    if (entryEnd_ - at < 2) return -1;
    const uint8_t* p = bytes_.data() + at;
    const size_t n = static_cast<size_t>(p[0] | (p[1] << 8));
    if ((entryEnd_ - at - 2) / 2 < n) return -1;
    p += 2;
    const size_t common = std::min(n, key.size());
    for (size_t i = 0; i < common; ++i) {
        const char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (c != key[i]) return c < key[i] ? -1 : 1;
    }
    if (n == key.size()) return 0;
    return n < key.size() ? -1 : 1;
}

size_t DicFile::lowerBound(std::u16string_view key) const {
    size_t lo = 0, hi = offsets_.size();
    if (!key.empty()) {
        lo = firstUnit_[key[0]];
        hi = firstUnit_[static_cast<size_t>(key[0]) + 1];
    }
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (compareNotation(mid, key) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

long DicFile::find(std::u16string_view hyoki, int code, std::u16string_view reading) const {
    return findIn(equalRange(hyoki), code, reading);
}

std::pair<size_t, size_t> DicFile::equalRange(std::u16string_view hyoki) const {
    const size_t first = lowerBound(hyoki);
    size_t last = first;
    while (last < offsets_.size() && compareNotation(last, hyoki) == 0) ++last;
    return {first, last};
}

long DicFile::findIn(std::pair<size_t, size_t> range, int code, std::u16string_view reading) const {
    for (size_t i = range.first; i < range.second && i < offsets_.size(); ++i) {
        Reader r(bytes_, entryBase_ + offsets_[i], entryEnd_);
        const uint16_t hyokiLength = r.u16();
        if (!r.take(size_t{hyokiLength} * 2)) return -1;
        r.at += size_t{hyokiLength} * 2;
        const uint16_t yomiLength = r.u16();
        if (!r.take(size_t{yomiLength} * 2)) return -1;
        const uint8_t* yomi = bytes_.data() + r.at;
        r.at += size_t{yomiLength} * 2;
        const int entryCode = r.u16();
        if (r.failed) return -1;
        if (entryCode != code) continue;
        bool same = yomiLength == 0 || yomiLength == reading.size();
        for (size_t k = 0; same && yomiLength != 0 && k < yomiLength; ++k) {
            same = static_cast<char16_t>(yomi[2 * k] | (yomi[2 * k + 1] << 8)) == reading[k];
        }
        if (same) return static_cast<long>(i);
    }
    return -1;
}

namespace {

// The additional-information blocks of an entry, read at r (none when any of them is cut short).
void readAddInfo(Reader& r, std::vector<AddInfoBlock>& blocks) {
    const uint16_t count = r.u16();
    for (uint16_t k = 0; k < count && !r.failed; ++k) {
        AddInfoBlock block;
        block.number = static_cast<int>(r.u32());
        const uint16_t items = r.u16();
        for (uint16_t j = 0; j < items && !r.failed; ++j) {
            const uint32_t size = r.u32();
            block.items.push_back(r.bytes(size));
        }
        blocks.push_back(std::move(block));
    }
    if (r.failed) blocks.clear();
}

}  // namespace

std::vector<AddInfoBlock> DicFile::addInfo(size_t index) const {
    std::vector<AddInfoBlock> blocks;
    if (index >= offsets_.size()) return blocks;
    Reader r(bytes_, entryBase_ + offsets_[index], entryEnd_);
    for (int text = 0; text < 2; ++text) {  // the notation and the reading, passed over
        const uint16_t length = r.u16();
        if (!r.take(size_t{length} * 2)) return blocks;
        r.at += size_t{length} * 2;
    }
    r.u16();  // code
    r.u16();  // cost
    readAddInfo(r, blocks);
    return blocks;
}

WordRecord DicFile::entry(size_t index) const {
    WordRecord e;
    if (index >= offsets_.size()) return e;
    Reader r(bytes_, entryBase_ + offsets_[index], entryEnd_);
    e.hyoki = r.str16();
    e.yomi = r.str16();
    e.code = r.u16();
    e.cost = r.u16();
    readAddInfo(r, e.addInfo);
    return e;
}

std::vector<std::pair<size_t, size_t>> DicFile::forcedMatches(std::u16string_view text) const {
    std::vector<std::pair<size_t, size_t>> out;
    if (text.empty() || !mayStartForced(text[0])) return out;
    // The words (sorted) that share the text's first k units form one run; narrowed unit by unit, the
    // words of exactly k units at the run's start are the matches of length k.
    auto lo = forcedWords_.begin();
    auto hi = forcedWords_.end();
    for (size_t k = 0; k < text.size() && lo != hi; ++k) {
        // Every word of [lo, hi) is longer than k and starts with text's first k units.
        const char16_t c = text[k];
        lo = std::lower_bound(lo, hi, c, [k](const auto& w, char16_t u) { return w.first[k] < u; });
        hi = std::upper_bound(lo, hi, c, [k](char16_t u, const auto& w) { return u < w.first[k]; });
        for (; lo != hi && lo->first.size() == k + 1; ++lo) out.emplace_back(lo->first.size(), lo->second);
    }
    // Longest first; among words of one notation, in entry order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return out;
}

std::vector<WordRecord> DicFile::lookup(std::u16string_view hyoki) const {
    std::vector<WordRecord> out;
    for (size_t i = lowerBound(hyoki); i < offsets_.size() && compareNotation(i, hyoki) == 0; ++i) {
        out.push_back(entry(i));
    }
    return out;
}

}  // namespace morvane
