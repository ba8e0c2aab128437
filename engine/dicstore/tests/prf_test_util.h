// Byte helpers shared by the record tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/foundation/byte_archive.h"

namespace zmprf::testing_prf {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const ByteArchive& archive) { return archive.bytes(); }

inline ByteArchive archiveOf(const Bytes& bytes) { return ByteArchive(bytes); }

// Serialises a record's payload.
template <class Record>
Bytes payloadOf(const Record& record) {
    ByteArchive archive;
    record.write(archive);
    return archive.bytes();
}

// Reads a payload into a record, answering the record's read result.
template <class Record>
bool readPayload(Record& record, const Bytes& bytes) {
    ByteArchive archive(bytes);
    return record.read(archive);
}

// One add-info element: length (one byte, payload below 127 bytes), kind, payload.
inline Bytes element(std::uint8_t kind, const Bytes& payload) {
    Bytes out{static_cast<std::uint8_t>(payload.size() + 1), kind};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace zmprf::testing_prf
