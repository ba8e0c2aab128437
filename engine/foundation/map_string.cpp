#include "engine/foundation/map_string.h"

#include <array>
#include <vector>

#include "platform/string_map.h"

namespace zmprf {

namespace {

struct SymbolPair {
    char16_t full;
    char16_t half;
};

// Fixed partners, applied in this order (so "~" widens to U+FF5E, while U+FF5E and U+FFE3 both narrow to "~").
constexpr SymbolPair kSymbolPairs[] = {
    {0xFF01, 0x0021}, {0x201D, 0x0022}, {0xFF03, 0x0023}, {0xFF04, 0x0024}, {0xFF05, 0x0025}, {0xFF06, 0x0026},
    {0x2019, 0x0027}, {0xFF08, 0x0028}, {0xFF09, 0x0029}, {0xFF0A, 0x002A}, {0xFF0B, 0x002B}, {0xFF0D, 0x002D},
    {0xFF0F, 0x002F}, {0xFF1A, 0x003A}, {0xFF1B, 0x003B}, {0xFF1C, 0x003C}, {0xFF1D, 0x003D}, {0xFF1E, 0x003E},
    {0xFF1F, 0x003F}, {0xFF20, 0x0040}, {0xFF3B, 0x005B}, {0xFFE5, 0x005C}, {0xFF3D, 0x005D}, {0xFF3E, 0x005E},
    {0xFF3F, 0x005F}, {0xFF40, 0x0060}, {0xFF5B, 0x007B}, {0xFF5C, 0x007C}, {0xFF5D, 0x007D}, {0xFF5E, 0x007E},
    {0x300C, 0xFF62}, {0x300D, 0xFF63}, {0x30FB, 0xFF65}, {0xFFE3, 0x007E},
};

// The pairs applied in one pass: the first pair whose source is the character wins, as when the pairs were
// applied one after another (no pair's result is the source of a pair after it). Indexed by the low byte of
// the sources, which are ASCII, U+FF00 to U+FFFF or one of a few others; 0 means no pair.
struct PairTable {
    std::array<char16_t, 256> ascii{};  // sources U+0000 to U+00FF
    std::array<char16_t, 256> wide{};   // sources U+FF00 to U+FFFF
    std::vector<SymbolPair> other;      // {source, result} of the rest, in pair order
};

PairTable makePairTable(bool toFull) {
    PairTable table;
    for (const SymbolPair& p : kSymbolPairs) {
        const char16_t from = toFull ? p.half : p.full;
        const char16_t to = toFull ? p.full : p.half;
        if (from < 0x100) {
            if (table.ascii[from] == 0) table.ascii[from] = to;
        } else if (from >= 0xFF00) {
            if (table.wide[from - 0xFF00] == 0) table.wide[from - 0xFF00] = to;
        } else {
            bool seen = false;
            for (const SymbolPair& o : table.other) seen = seen || o.full == from;
            if (!seen) table.other.push_back({from, to});
        }
    }
    return table;
}

void replacePairs(std::u16string& text, const PairTable& table) {
    for (char16_t& c : text) {
        char16_t to = 0;
        if (c < 0x100) {
            to = table.ascii[c];
        } else if (c >= 0xFF00) {
            to = table.wide[c - 0xFF00];
        } else {
            for (const SymbolPair& o : table.other) {
                if (o.full == c) {
                    to = o.half;
                    break;
                }
            }
        }
        if (to != 0) c = to;
    }
}

}  // namespace

bool mapString(std::uint32_t flags, std::u16string_view source, std::u16string& result) {
    std::u16string work(source);
    if (flags & lcmapflag::kFullWidth) {
        static const PairTable toFull = makePairTable(true);
        replacePairs(work, toFull);
    } else if (flags & lcmapflag::kHalfWidth) {
        static const PairTable toHalf = makePairTable(false);
        replacePairs(work, toHalf);
    }
    if (!ferro::platform::mapLocaleStringInPlace(flags, work)) return false;
    std::u16string& mapped = work;
    if ((flags & lcmapflag::kHiragana) &&
        mapped.find_first_of(std::u16string_view(u"\u30F4\u3094")) != std::u16string::npos) {
        std::u16string out;
        out.reserve(mapped.size() + 4);
        for (char16_t c : mapped) {
            if (c == 0x30F4 || c == 0x3094) {
                out += u"う゛";
            } else {
                out += c;
            }
        }
        mapped = std::move(out);
    }
    result = std::move(mapped);
    return true;
}

bool mapString(std::uint32_t flags, const char16_t* source, std::u16string& result) {
    if (!source) return false;
    return mapString(flags, std::u16string_view(source), result);
}

}  // namespace zmprf
