/*
 * Builds code lists from UTF-16 keys; plain and extended keys both go through FromExtendedKey,
 * which replaces the old content.
 */
#include "engine/dicstore/dic_code_list.h"

namespace zmprf {

int32_t keyLength(const char16_t* key) {
    int32_t n = 0;
    if (key != nullptr)
        while (key[n] != 0) ++n;
    return n;
}

void CDicCodeList::SetCode(size_t index, uint16_t code) {
    // Skipped positions become code 0.
    if (index >= codes_.size()) codes_.resize(index + 1, 0);
    codes_[index] = code;
}

void CDicCodeList::FromKey(const char16_t* key, int32_t length) { FromExtendedKey(key, length, nullptr, 0); }

void CDicCodeList::FromExtendedKey(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength) {
    codes_.clear();
    int32_t units = length > 0 ? length : 1;
    for (int32_t i = 0; i < units; ++i) {
        uint16_t u = key != nullptr ? static_cast<uint16_t>(key[i]) : 0;
        codes_.push_back(static_cast<uint16_t>(u >> 8));
        codes_.push_back(static_cast<uint16_t>(u & 0xFF));
    }
    // Extra bytes map to 256-511, apart from the unit bytes 0-255 and the terminal: U+3042 with
    // extra byte 5 gives 0x30, 0x42, 261, 0xFFFF.
    for (int32_t i = 0; i < extraLength; ++i) codes_.push_back(static_cast<uint16_t>(256 + extra[i]));
    codes_.push_back(kTerminalCode);
}

}  // namespace zmprf
