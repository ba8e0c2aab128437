// The application data block of a proofreading dictionary: application table header, dictionary
// identifier (1024 bytes) and table directory, at the offsets the engine reads them from.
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

std::vector<uint8_t> applicationBlock(const std::u16string& identifier, uint32_t aplVersion, const std::u16string& title) {
    constexpr uint32_t kUnit = 256;
    std::vector<uint8_t> id;
    field(id, identifier, 16);
    u32(id, aplVersion);
    field(id, u"", 32);
    field(id, u"", 128);
    field(id, title, 256);
    u32(id, 0);
    id.resize(1024, 0);

    std::vector<uint8_t> directory; // no tables yet: entry 0 only
    u32(directory, 0);
    u32(directory, 0);
    u32(directory, 12);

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
