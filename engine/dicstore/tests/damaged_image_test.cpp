// Damaged images: random mutations of valid images fed to the readers give clean errors only.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/dicstore/dic_key_index.h"

using namespace zmprf;

namespace {

// Supplies the constructor argument, so that the templates below can create either index type with
// a plain "Index ix".
struct ShortIndex : CDicBC {
    ShortIndex() : CDicBC(0x10000) {}
};

// Applies one to four edits to a copy. A truncation can leave nothing, and the loop then stops,
// because rng() % out.size() would divide by zero.
std::vector<uint8_t> mutate(const std::vector<uint8_t>& in, std::mt19937& rng) {
    std::vector<uint8_t> out = in;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits && !out.empty(); ++i) {
        size_t at = rng() % out.size();
        switch (rng() % 4) {
            case 0:
                out[at] = static_cast<uint8_t>(rng());
                break;
            case 1:
                out[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 2:
                out[at] = (rng() % 2) ? 0xFF : 0x00;
                break;
            // at is below the current size, so at least one byte goes; later edits pick positions
            // in what is left.
            default:
                out.resize(at);
                break;  // truncated
        }
    }
    return out;
}

template <class Index>
void exerciseIndex(const std::vector<uint8_t>& bytes, bool writable) {
    Index ix;
    // Both loaders get a pointer to this local copy, so the caller's image stays as it was.
    std::vector<uint8_t> copy = bytes;
    try {
        if (writable)
            ix.LoadCopy(copy.data(), static_cast<uint32_t>(copy.size()));
        else
            ix.AttachImage(copy.data(), static_cast<uint32_t>(copy.size()));
        // All five are keys of the undamaged image, and "al" is also a prefix of "alpha", which
        // gives LongestPrefix more than one candidate.
        const char16_t* probes[] = {u"alpha", u"beta", u"al", u"\u3042\u3044", u"zz"};
        for (const char16_t* k : probes) {
            ix.FindKey(k);
            ix.LongestPrefix(k);
            ix.WalkFrom(k);
            ix.WalkPrev(k);
        }
        // A walk ends at value 0. The undamaged image has seven keys, so 200 steps are reached
        // only if damage makes the walk run on.
        int n = 0;
        for (int32_t v = ix.WalkFrom(u""); v != 0 && n < 200; v = ix.WalkNext(ix.GetWalkKey())) ++n;
        std::u16string key;
        // The limit of 300 bounds the loop when damage makes the last cell number huge.
        for (int64_t c = 0; c <= ix.GetLastCell() && c < 300; ++c) ix.GetKey(static_cast<int32_t>(c), key);
        // Changes run only on an index loaded with LoadCopy; an attached image is just read.
        if (writable) {
            ix.Insert(u"gamma", 3);
            ix.Remove(u"alpha");
            ix.Insert(u"alphabet", 4);
            ix.Trim();
        }
    } catch (const CDicFileException&) {
        // a clean error
    }
}

// Stores the values 1 to 7, leaving out 0 because the walk above takes it as the end. The used
// bytes are copied out before ix is destroyed.
template <class Index>
std::vector<uint8_t> validIndexImage() {
    Index ix;
    ix.NewMinimal();
    // Three pairs share a prefix (al and alpha, zz and zzz, and the two Japanese keys), and the
    // order of insertion is not sorted.
    const char16_t* keys[] = {u"alpha", u"al", u"beta", u"\u3042\u3044", u"\u3042", u"zz", u"zzz"};
    int32_t v = 1;
    for (const char16_t* k : keys) ix.Insert(k, v++);
    return std::vector<uint8_t>(ix.Buffer(), ix.Buffer() + ix.GetUsedSize());
}

}  // namespace

TEST(DamagedImages, KeyIndexesGiveCleanErrors) {
    std::mt19937 rng(12345);
    auto shortImage = validIndexImage<ShortIndex>();
    auto longImage = validIndexImage<CDicLongBC>();
    for (int i = 0; i < 1500; ++i) {
        // Each round mutates the valid image afresh, so damage does not add up. The modes
        // alternate in opposite phase: on even i the long index is writable and the short one
        // attached, on odd i the reverse.
        exerciseIndex<CDicLongBC>(mutate(longImage, rng), i % 2 == 0);
        exerciseIndex<ShortIndex>(mutate(shortImage, rng), i % 2 == 1);
    }
}

TEST(DamagedImages, HeadersAndTablesGiveCleanErrors) {
    DicBlockTable t;
    t.header.blockCount() = 2;
    // Two blocks need three entries, the last being the end entry.
    t.entries.resize(3);
    t.entries[0].key = u"ab";
    t.topIndex = std::make_unique<CDicTopIndexTbl>(1);
    std::vector<uint8_t> top(16, 1);
    t.topIndex->SetImage(top.data(), 16);
    std::vector<uint8_t> table = serialiseBlockTable(t, 512);
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> m = mutate(table, rng);
        DicBlockTable back;
        try {
            parseBlockTable(m.data(), static_cast<uint32_t>(m.size()), 1 + i % 2, back);
            int32_t block;
            for (uint32_t u = 0; u < 300; u += 7) back.topIndex->Lookup(u, block);
        } catch (const CDicFileException&) {}
        // The code table has its own try block, so a refused block table does not skip it, and the
        // random draws of later rounds do not depend on which tables were refused.
        std::vector<uint8_t> code = mutate(std::vector<uint8_t>(767, 3), rng);
        CDicInternalCode ic;
        try {
            ic.Parse(code.data(), static_cast<uint32_t>(code.size()));
            for (uint32_t off = 0; off < 600; off += 13) ic.Reverse(off);
        } catch (const CDicFileException&) {}
    }
}
