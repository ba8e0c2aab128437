/*
 * Turns the gathered fields of one example word into the two byte strings of its dictionary entry.
 * The item builders make short byte strings that a caller puts into the lists of EntryFields;
 * encodeFields later copies them unchanged, so an item must already have its list's size. Both
 * parts have a byte budget, and items beyond it are counted instead of written.
 */
#include "tools/kelvis-dic/entry_fields.h"

namespace ferro::tools::kelvisdic {

namespace {

// Directory order: bit, key index (-1: none), item list index (-1: none).
struct Field {
    uint16_t bit;
    int key;
    int items;
};
// The body is written in this order, which runs from the high to the low bit of the directory's
// first byte, then of its second. Reordering rows changes the format.
constexpr Field kDirectory[] = {
    {0x80, 0, -1},   {0x40, -1, 0},   {0x20, 1, -1},  {0x10, -1, 1},  {0x08, 2, -1}, {0x04, -1, 2},
    {0x02, 3, -1},   {0x01, -1, 3},   {0x8000, 4, -1}, {0x4000, -1, 4}, {0x2000, -1, 5}, {0x1000, -1, 6},
    {0x800, 5, -1},  {0x400, -1, 7},
};

void putCode(std::string& out, uint16_t code) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}
// Stores bits 31 to 8, high byte first; the low eight bits are not kept. 0x80000 becomes 00 08 00.
void putValue(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16 & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
// From 128 on, the first byte holds the low seven bits with the top bit set, the second the rest:
// 300 gives AC 02.
void putCount(std::string& out, std::size_t n) {
    if (n < 0x80) {
        out.push_back(static_cast<char>(n));
    } else {
        out.push_back(static_cast<char>(0x80 | (n % 128)));
        out.push_back(static_cast<char>(n / 128));
    }
}

}  // namespace

int itemSize(int k) {
    static constexpr int kSizes[8] = {3, 3, 8, 8, 5, 8, 5, 8};
    return k >= 0 && k < 8 ? kSizes[k] : 0;
}

std::string codeItem(uint16_t code, uint8_t f) {
    std::string out;
    putCode(out, code);
    out.push_back(static_cast<char>(f));
    return out;
}
std::string valueItem(uint16_t code, uint32_t value) {
    std::string out;
    putCode(out, code);
    putValue(out, value);
    return out;
}
std::string twoValueItem(uint16_t code, uint32_t side1, uint32_t side2) {
    std::string out;
    putCode(out, code);
    putValue(out, side1);
    putValue(out, side2);
    return out;
}
// The pattern is cut or padded with zero bytes to six, so the item always has eight bytes.
std::string patternItem(uint16_t code, const std::string& pattern) {
    std::string out;
    putCode(out, code);
    std::string p = pattern.substr(0, 6);
    p.resize(6, '\0');
    return out + p;
}

// `dropped` is added to, never reset, so the caller sets its start value.
void encodeFields(const EntryFields& fields, std::size_t maxBytes, std::string& part1, std::string& part2,
                  std::size_t& dropped) {
    part1.clear();
    part2.clear();
    uint16_t directory = 0;
    std::string body;
    // Room for the directory, the keys and the counts; items are added while they fit.
    std::size_t room = maxBytes > 64 ? maxBytes - 64 : 0;
    for (const Field& field : kDirectory) {
        if (field.key >= 0 && fields.keys[static_cast<std::size_t>(field.key)] != 0) {
            directory |= field.bit;
            putCode(body, fields.keys[static_cast<std::size_t>(field.key)]);
        } else if (field.items >= 0 && !fields.items[static_cast<std::size_t>(field.items)].empty()) {
            const auto& list = fields.items[static_cast<std::size_t>(field.items)];
            std::size_t n = 0;
            std::string items;
            for (const std::string& item : list) {
                // 0x7FFF is the largest count putCount can hold in two bytes (FF FF).
                if (items.size() + item.size() > room || n == 0x7FFF) {
                    ++dropped;
                    continue;
                }
                items += item;
                ++n;
            }
            // The lists share one budget, so earlier directory rows are served first.
            room -= items.size();
            // A list with nothing kept gets neither bit nor count.
            if (n == 0) continue;
            directory |= field.bit;
            putCount(body, n);
            body += items;
        }
    }
    if (!fields.synonyms.empty()) {
        directory |= 0x200;
        putCount(body, fields.synonyms.size());
        for (uint16_t id : fields.synonyms) putCode(body, id);
    }
    if (directory != 0) {
        // The directory goes low byte first, unlike the codes.
        part1.push_back(static_cast<char>(directory & 0xFF));
        part1.push_back(static_cast<char>(directory >> 8));
        part1 += body;
    }
    // Part 2: the flag byte, the lists (a count byte each) and the class codes.
    std::string lists;
    uint8_t flags = 0;
    // The class codes' bytes are set aside first, so direct examples give way to them.
    std::size_t room2 = maxBytes > 8 + 2 * fields.classCodes.size() ? maxBytes - 8 - 2 * fields.classCodes.size() : 0;
    for (int which = 0; which < 2; ++which) {
        const auto& list = which == 0 ? fields.list2a : fields.list2b;
        if (list.empty()) continue;
        std::string items;
        std::size_t n = 0;
        for (const std::string& item : list) {
            // The count here is a single byte, hence at most 255 items.
            if (n == 255 || items.size() + item.size() > room2) {
                ++dropped;
                continue;
            }
            items += item;
            ++n;
        }
        room2 -= items.size();
        if (n == 0) continue;
        flags |= which == 0 ? 0x80 : 0x40;
        lists.push_back(static_cast<char>(n));
        lists += items;
    }
    if (flags == 0 && fields.classCodes.empty()) return;
    part2.push_back(static_cast<char>(flags));
    part2 += lists;
    // The codes have no count of their own; they run to the end of the part.
    for (uint16_t code : fields.classCodes) putCode(part2, code);
}

}  // namespace ferro::tools::kelvisdic
