#include "engine/foundation/pos_table.h"

#include <map>
#include <stdexcept>
#include <string>

#include "platform/codec.h"

namespace zmprf {

namespace {

void checkCode(std::uint32_t code) {
    if (code >= kPosCodeCount) {
        // The message is narrow, in the ANSI code page, like every engine message of this kind.
        const std::string number = std::to_string(static_cast<std::int32_t>(code));
        throw std::out_of_range(
            ferro::platform::toCp932(u"不正な形態素品詞コード(" + std::u16string(number.begin(), number.end()) + u")"));
    }
}

}  // namespace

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
                m.emplace(n, static_cast<std::int32_t>(code));  // an existing name keeps its first code
            }
        }
        return m;
    }();
    auto it = names.find(std::u16string(name));
    return it == names.end() ? 0 : it->second;
}

}  // namespace zmprf
