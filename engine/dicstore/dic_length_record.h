// A record stored as a 32-bit little-endian length followed by that many bytes: the record class of
// dictionaries whose records have individual lengths (record size 1).
#pragma once

#include <cstdint>
#include <string>

#include "engine/dicstore/dic_file_exception.h"

namespace zmprf {

class CDicLengthRecord : public CDicRecord {
public:
    // Sets the record to store: the length prefix and the bytes.
    void SetPayload(const std::string& bytes);
    // 4 + the stored length, bounded by the bytes available at the address.
    uint32_t StoredSize(const uint8_t* address, uint32_t available) const override;
    // The payload of the record at the record address (after a search); empty when none or damaged.
    std::string Payload() const;
};

}  // namespace zmprf
