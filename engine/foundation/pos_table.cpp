#include "engine/foundation/pos_table.h"

#include <map>
#include <stdexcept>
#include <string>

namespace zmprf {

namespace {

// "不正な形態素品詞コード(" in the ANSI code page (CP932); the message is narrow like every engine message.
constexpr char kBadCodePrefix[] =
    "\x95\x73\x90\xb3\x82\xc8\x8c\x60\x91\xd4\x91\x66\x95\x69\x8e\x8c\x83\x52\x81\x5b\x83\x68(";

void checkCode(std::uint32_t code) {
    if (code >= kPosCodeCount) {
        throw std::out_of_range(std::string(kBadCodePrefix) + std::to_string(static_cast<std::int32_t>(code)) + ")");
    }
}

} // namespace

const PosCodeRow* posCodeInfo(std::uint32_t code) {
    checkCode(code);
    return &detail::kPosCodeRows[code];
}

const char16_t* posCodeName(std::uint32_t code, bool plain) {
    checkCode(code);
    const PosCodeRow& row = detail::kPosCodeRows[code];
    return plain ? row.name : row.spacedName;
}

std::int32_t posCodeFromName(std::u16string_view name) {
    // std::u16string compares char16_t units as unsigned values, a shorter prefix first.
    static const std::map<std::u16string, std::int32_t> names = [] {
        std::map<std::u16string, std::int32_t> m;
        for (std::uint32_t code = 0; code < kPosCodeCount; ++code) {
            if (const char16_t* n = detail::kPosCodeRows[code].name) {
                m.emplace(n, static_cast<std::int32_t>(code)); // an existing name keeps its first code
            }
        }
        return m;
    }();
    auto it = names.find(std::u16string(name));
    return it == names.end() ? 0 : it->second;
}

} // namespace zmprf
