// The application data block of a proofreading dictionary: application table header, dictionary
// identifier (1024 bytes) and table directory, at the offsets the engine reads them from.
#include <algorithm>

#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

namespace {

void u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A text in a fixed field of `units` UTF-16LE units, zero-filled, cut to the field.
void field(std::vector<uint8_t>& out, const std::u16string& text, size_t units) {
    for (size_t i = 0; i < units; ++i) {
        const char16_t c = i < text.size() ? text[i] : 0;
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
}

} // namespace

std::vector<uint8_t> messageTable(const std::vector<MessageRow>& rows) {
    constexpr uint16_t kWidths[4] = {32, 32, 128, 128};
    uint32_t highest = 0;
    for (const auto& r : rows) highest = std::max(highest, r.id);
    std::vector<uint8_t> out;
    u32(out, 0);
    u32(out, 16);
    u32(out, 16);
    const size_t rowBytes = (32 + 32 + 128 + 128) * 2;
    u32(out, static_cast<uint32_t>(16 + highest * rowBytes));
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(static_cast<uint16_t>(highest));
    for (uint16_t w : kWidths) u16(w);
    out.resize(out.size() + 6, 0);
    const size_t first = out.size();
    out.resize(first + highest * rowBytes, 0);
    for (const auto& r : rows) {
        std::vector<uint8_t> row;
        field(row, r.name, 32);
        field(row, r.title, 32);
        field(row, r.text, 128);
        field(row, r.detail, 128);
        std::copy(row.begin(), row.end(), out.begin() + static_cast<std::ptrdiff_t>(first + (r.id - 1) * rowBytes));
    }
    return out;
}

std::vector<uint8_t> applicationBlock(const std::u16string& identifier, uint32_t aplVersion, const std::u16string& title,
                                      const std::vector<InformationTable>& tables) {
    constexpr uint32_t kUnit = 256;
    std::vector<uint8_t> id;
    field(id, identifier, 16);
    u32(id, aplVersion);
    field(id, u"", 32);
    field(id, u"", 128);
    field(id, title, 256);
    u32(id, 0);
    id.resize(1024, 0);

    // Table directory: entry 0, then (kind, offset, size) per table in ascending kind; each table at
    // the next multiple of the unit strictly above the end of what precedes it.
    std::vector<InformationTable> sorted = tables;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
    std::vector<uint8_t> directory;
    u32(directory, 0);
    u32(directory, 0);
    u32(directory, static_cast<uint32_t>(12 * (sorted.size() + 1)));
    std::vector<uint32_t> offsets;
    uint32_t d = static_cast<uint32_t>(12 * (sorted.size() + 1));
    for (const auto& t : sorted) {
        const uint32_t offset = d + kUnit - d % kUnit;
        offsets.push_back(offset);
        u32(directory, t.kind);
        u32(directory, offset);
        u32(directory, static_cast<uint32_t>(t.bytes.size()));
        d = offset + static_cast<uint32_t>(t.bytes.size());
    }
    for (size_t i = 0; i < sorted.size(); ++i) {
        directory.resize(offsets[i], 0);
        directory.insert(directory.end(), sorted[i].bytes.begin(), sorted[i].bytes.end());
    }

    const uint32_t o1 = 24 + (kUnit - 24 % kUnit);
    const uint32_t o2 = (static_cast<uint32_t>(id.size()) / kUnit + 1) * kUnit + o1;
    std::vector<uint8_t> out;
    u32(out, 0);
    u32(out, 24);
    u32(out, o1);
    u32(out, static_cast<uint32_t>(id.size()));
    u32(out, o2);
    u32(out, static_cast<uint32_t>(directory.size()));
    out.resize(o1, 0);
    out.insert(out.end(), id.begin(), id.end());
    out.resize(o2, 0);
    out.insert(out.end(), directory.begin(), directory.end());
    return out;
}

} // namespace ferro::tools::mkdic
