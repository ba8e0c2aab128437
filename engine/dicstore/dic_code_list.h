// Code lists: a key as the byte codes a key index walks (high byte, low byte per unit, then the
// terminal code), with extra-byte codes 256 + b for extended keys.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dicstore/kp_object.h"

namespace zmprf {

constexpr uint16_t kTerminalCode = 0xFFFF;

// Length of a NUL-terminated UTF-16 key in units.
int32_t keyLength(const char16_t* key);

class CDicCodeList : public CKPObject {
public:
    explicit CDicCodeList(size_t capacity = 0) { codes_.reserve(capacity); }
    uint32_t ClassId() const override { return kIdDicCodeList; }

    void PushCode(uint16_t code) { codes_.push_back(code); }
    void SetCode(size_t index, uint16_t code);
    // Codes of the first length units and the terminal; with length 0 the first unit is coded all the same.
    void FromKey(const char16_t* key, int32_t length);
    void FromExtendedKey(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength);
    void Clear() { codes_.clear(); }

    size_t Count() const { return codes_.size(); }
    uint16_t operator[](size_t i) const { return codes_[i]; }
    const std::vector<uint16_t>& Codes() const { return codes_; }

private:
    std::vector<uint16_t> codes_;
};

}  // namespace zmprf
