/*
 * Stores text keys in a double-array trie and finds the longest key that starts a given text,
 * together with that key's value bytes. Each UTF-16 unit takes two steps through base_ and check_,
 * high byte first, and an end marker leads to a cell whose negated base is a 1-based number into
 * values_. The build step lays out the cells, save and load carry them as a flat image, and the
 * table class wraps that image in an offset/size frame and decodes the value bytes into a
 * candidate group.
 */
#include "engine/dicstore/idiom_table.h"

#include <algorithm>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

// Cell 0 is a header holding the highest index in use, and cell 1 is the root. Every other cell is
// free, shown by base 0 and a negative check. A highest index of 2 means an empty trie, because a
// key's first code is at least 2 and the root's base at least 1, so its first cell is 3 or higher.
void DoubleArrayTrie::reset(int32_t cells) {
    if (cells < 3) cells = 3;
    base_.assign(static_cast<size_t>(cells), 0);
    check_.assign(static_cast<size_t>(cells), 0);
    base_[0] = 2;
    check_[0] = 2;
    base_[1] = 1;
    check_[1] = 0;
    for (int32_t i = 2; i < cells; ++i) check_[static_cast<size_t>(i)] = -(i + 1);
    maxIndex_ = 2;
    values_.clear();
}

// A child sits at base plus code and belongs to s only if its check names s, since children of
// different parents are interleaved in the same arrays. The sum is 64-bit so that a large base
// from a loaded image cannot overflow before the range test.
int64_t DoubleArrayTrie::step(int64_t s, int32_t code) const {
    if (!inUse(s)) return -1;
    int64_t t = static_cast<int64_t>(base_[static_cast<size_t>(s)]) + code;
    if (!inUse(t) || check_[static_cast<size_t>(t)] != s) return -1;
    return t;
}

int32_t DoubleArrayTrie::lookup(const char16_t* text, int32_t length) const {
    if (maxIndex_ <= 2 || text == nullptr) return 0;
    int64_t s = 1;
    for (int32_t i = 0; i < length; ++i) {
        uint16_t u = static_cast<uint16_t>(text[i]);
        // Adding 2 to each byte keeps code 1 for the end marker. The unit 0x3042, for example,
        // steps by 50 and then by 68.
        int64_t t = step(s, (u >> 8) + 2);
        if (t < 0 || base_[static_cast<size_t>(t)] == 0) return 0;
        int64_t w = step(t, (u & 0xFF) + 2);
        if (w < 0 || base_[static_cast<size_t>(w)] == 0) return 0;
        s = w;
    }
    int64_t e = step(s, 1);
    // An end cell must have a negative base; base -3 gives value number 3.
    if (e < 0 || base_[static_cast<size_t>(e)] >= 0) return 0;
    return -base_[static_cast<size_t>(e)];
}

// The walk goes on after a match, so a longer key replaces a shorter one. When it falls off the
// trie, best still holds the last length at which an end cell was met, or 0 if there was none.
int32_t DoubleArrayTrie::longestPrefix(const char16_t* text) const {
    if (maxIndex_ <= 2 || text == nullptr) return 0;
    int64_t s = 1;
    int32_t best = 0;
    for (int32_t i = 0; text[i] != 0; ++i) {
        uint16_t u = static_cast<uint16_t>(text[i]);
        int64_t t = step(s, (u >> 8) + 2);
        if (t < 0 || base_[static_cast<size_t>(t)] == 0) return best;
        int64_t w = step(t, (u & 0xFF) + 2);
        if (w < 0 || base_[static_cast<size_t>(w)] == 0) return best;
        s = w;
        int64_t e = step(s, 1);
        if (e >= 0 && base_[static_cast<size_t>(e)] != 0) best = i + 1;
    }
    return best;
}

int32_t DoubleArrayTrie::search(const char16_t* text, std::vector<uint8_t>& out) const {
    out.clear();
    int32_t n = longestPrefix(text);
    if (n == 0) return 0;
    int32_t v = lookup(text, n);
    // Value numbers start at 1, so number v lies at index v - 1. The length is returned even if v
    // has no stored value.
    if (v >= 1 && static_cast<size_t>(v) <= values_.size()) out = values_[static_cast<size_t>(v - 1)];
    return n;
}

bool DoubleArrayTrie::load(const std::vector<uint8_t>& bytes) {
    // Nothing is kept from before: success replaces every member below, failure resets them.
    size_t pos = 0;
    auto u32 = [&](uint32_t& v) {
        if (pos > bytes.size() || bytes.size() - pos < 4) return false;
        v = le::getU32(&bytes[pos]);
        pos += 4;
        return true;
    };
    auto fail = [this] {
        reset(kDefaultCells);
        return false;
    };
    uint32_t n;
    // Proving here that both arrays fit, at 4 + 4 bytes per cell, lets the two loops below ignore
    // the result of u32 and keeps a bad count from causing a huge allocation.
    if (!u32(n) || n < 1 || static_cast<uint64_t>(n) * 8 > bytes.size() - pos) return fail();
    std::vector<int32_t> b(n), c(n);
    for (auto& x : b) {
        uint32_t v = 0;
        u32(v);
        x = static_cast<int32_t>(v);
    }
    for (auto& x : c) {
        uint32_t v = 0;
        u32(v);
        x = static_cast<int32_t>(v);
    }
    // At least the header, the root and one more cell, and no more cells than were written.
    if (b[0] < 2 || static_cast<uint32_t>(b[0]) + 1 > n) return fail();
    // Cell 0 names the highest used index, so cells past it are dropped: with b[0] = 9 and n = 20,
    // ten cells are kept.
    size_t cells = static_cast<size_t>(b[0]) + 1;
    std::vector<std::vector<uint8_t>> values;
    uint32_t m;
    if (!u32(m)) return fail();
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t length;
        if (!u32(length) || length > bytes.size() - pos) return fail();
        values.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                            bytes.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
    }
    base_.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(cells));
    check_.assign(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(cells));
    maxIndex_ = base_[0];
    values_ = std::move(values);
    return true;
}

void DoubleArrayTrie::save(std::vector<uint8_t>& out) const {
    out.clear();
    auto put = [&](uint32_t v) {
        uint8_t b[4];
        le::putU32(b, v);
        out.insert(out.end(), b, b + 4);
    };
    // Only cells up to the highest used one are written. Cell 0 is rewritten as n - 1 to satisfy
    // load's check that the header fits the written count; an empty trie gives n = 3 and header 2.
    uint32_t n = static_cast<uint32_t>(std::min<int64_t>(maxIndex_ + 1, static_cast<int64_t>(base_.size())));
    put(n);
    for (uint32_t i = 0; i < n; ++i) put(static_cast<uint32_t>(i == 0 ? static_cast<int32_t>(n - 1) : base_[i]));
    for (uint32_t i = 0; i < n; ++i) put(static_cast<uint32_t>(check_[i]));
    put(static_cast<uint32_t>(values_.size()));
    for (const auto& v : values_) {
        put(static_cast<uint32_t>(v.size()));
        out.insert(out.end(), v.begin(), v.end());
    }
}

bool DoubleArrayTrie::build(std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries) {
    // Sorting puts keys with a common prefix next to each other, so each trie node is one
    // contiguous range, and orders the children of a node by ascending code. Bad keys are refused
    // before the reset, which leaves the present trie untouched on failure.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.empty() || entries[i].first.find(u'\0') != std::u16string::npos) return false;
        if (i > 0 && entries[i].first == entries[i - 1].first) return false;
    }
    reset(kDefaultCells);
    // Each key as codes: high byte + 2, low byte + 2 per unit, then the end marker 1.
    std::vector<std::vector<int32_t>> codes;
    for (const auto& e : entries) {
        std::vector<int32_t> c;
        for (char16_t u : e.first) {
            c.push_back((static_cast<uint16_t>(u) >> 8) + 2);
            c.push_back((static_cast<uint16_t>(u) & 0xFF) + 2);
        }
        c.push_back(1);
        codes.push_back(std::move(c));
        values_.push_back(e.second);
    }
    // Cells beyond the arrays count as free, because ensure doubles the arrays once a position has
    // been chosen.
    auto isFree = [this](size_t t) { return t >= 2 && (t >= base_.size() || (base_[t] == 0 && check_[t] < 0)); };
    auto ensure = [this](size_t t) {
        while (t >= base_.size()) {
            size_t old = base_.size();
            base_.resize(old * 2, 0);
            check_.resize(old * 2, 0);
            for (size_t i = old; i < base_.size(); ++i) check_[i] = -static_cast<int32_t>(i + 1);
        }
    };
    int32_t highest = 2;
    // Depth-first over ranges of keys sharing a prefix of `depth` codes, rooted at cell `s`.
    struct Job {
        size_t from, to, depth;
        int32_t cell;
    };
    std::vector<Job> jobs{{0, entries.size(), 0, 1}};
    int32_t nextFree = 2;
    while (!jobs.empty()) {
        Job job = jobs.back();
        jobs.pop_back();
        std::vector<std::pair<int32_t, std::pair<size_t, size_t>>> children;
        for (size_t i = job.from; i < job.to;) {
            int32_t c = codes[i][job.depth];
            size_t j = i;
            while (j < job.to && codes[j][job.depth] == c) ++j;
            children.push_back({c, {i, j}});
            i = j;
        }
        if (children.empty()) continue;
        // No cell below nextFree is free, so the search starts where the smallest code would land
        // on it. The minimum of 1 keeps children off cells 0 and 1: with nextFree 2 and first code
        // 50 the search starts at b = 1, cell 51.
        int32_t b = std::max(1, nextFree - children.front().first);
        for (;; ++b) {
            bool fits = true;
            for (const auto& ch : children)
                if (!isFree(static_cast<size_t>(b + ch.first))) {
                    fits = false;
                    break;
                }
            if (fits) break;
        }
        base_[static_cast<size_t>(job.cell)] = b;
        for (const auto& ch : children) {
            size_t t = static_cast<size_t>(b + ch.first);
            ensure(t);
            check_[t] = job.cell;
            base_[t] = 1;  // marked in use; set below
            highest = std::max<int32_t>(highest, static_cast<int32_t>(t));
            if (ch.first == 1) {
                // Keys are unique, so an end-marker range holds exactly one key. The key at sorted
                // index 2 gets base -3, matching the order in which values_ was filled.
                base_[t] = -static_cast<int32_t>(ch.second.first + 1);  // value number
            } else {
                jobs.push_back({ch.second.first, ch.second.second, job.depth + 1, static_cast<int32_t>(t)});
            }
        }
        while (nextFree < static_cast<int32_t>(base_.size()) && !isFree(static_cast<size_t>(nextFree))) ++nextFree;
    }
    maxIndex_ = highest;
    base_[0] = maxIndex_;
    return true;
}

// ---- the table ----

std::vector<uint8_t> serialiseIdiomValue(const CommonReplaceData& data) {
    ByteArchive ar;
    ar.writeString(data.getComment());
    writeCandidates(ar, data);
    return ar.bytes();
}

// Of the two offset/size pairs only the second is used, as the place of the trie image. Any
// failure leaves an empty trie.
bool TblInfoKanyouAyamari::read(ByteArchive& ar) {
    uint32_t o0, s0, o1, s1;
    std::vector<uint8_t> bytes;
    if (!ar.readUInt32(o0) || !ar.readUInt32(s0) || !ar.readUInt32(o1) || !ar.readUInt32(s1) || !ar.seek(o1) ||
        !ar.readBytes(bytes, s1) || !trie.load(bytes)) {
        trie.reset(DoubleArrayTrie::kDefaultCells);
        return false;
    }
    return true;
}

void TblInfoKanyouAyamari::write(ByteArchive& ar) const {
    std::vector<uint8_t> bytes;
    trie.save(bytes);
    ar.writeUInt32(0);
    ar.writeUInt32(16);
    ar.writeUInt32(16);
    ar.writeUInt32(static_cast<uint32_t>(bytes.size()));
    ar.writeBytes(bytes);
}

int32_t TblInfoKanyouAyamari::find(const char16_t* text, CommonReplaceData& out) const {
    out.clear();
    std::vector<uint8_t> bytes;
    int32_t n = trie.search(text, bytes);
    if (n == 0) return 0;
    ByteArchive ar(bytes);
    // Decoding goes into a local group, so a value that breaks off halfway never reaches the
    // caller. The comment must be read before the candidates, as serialiseIdiomValue writes them.
    CommonReplaceData value;
    std::u16string comment;
    if (!ar.readString(comment) || !readCandidates(ar, value)) {
        out.clear();
        return 0;
    }
    value.setComment(comment);
    out.assign(value);
    return n;
}

}  // namespace zmprf
