/*
 * Stores a payload behind its 32-bit length and reads it back from the record address, checking
 * the length against the bytes available.
 */
#include "engine/dicstore/dic_length_record.h"

#include <vector>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

void CDicLengthRecord::SetPayload(const std::string& bytes) {
    std::vector<uint8_t> data(4 + bytes.size());
    le::putU32(data.data(), static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data.begin() + 4);
    SetData(data.data(), static_cast<uint32_t>(data.size()));
}

uint32_t CDicLengthRecord::StoredSize(const uint8_t* address, uint32_t available) const {
    if (address == nullptr || available < 4) return 0;
    // Summed in 64 bits: a stored 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits.
    uint64_t size = 4ull + le::getU32(address);
    return size > available ? available : static_cast<uint32_t>(size);
}

std::string CDicLengthRecord::Payload() const {
    const uint8_t* p = Address();
    if (p == nullptr || Available() < 4) return std::string();
    uint32_t length = le::getU32(p);
    // Length 10 with 12 bytes available exceeds the remaining 8: empty, though StoredSize reports
    // 12.
    if (length > Available() - 4) return std::string();
    return std::string(reinterpret_cast<const char*>(p + 4), length);
}

}  // namespace zmprf
