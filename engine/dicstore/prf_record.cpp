/*
 * Keeps add-info records in two collections, one of decoded objects and one of raw payloads, both
 * looked up by kind. Reading a stream just splits it into raw payloads; they are decoded when
 * getAddInfo is called with the raw source. Nothing here moves data between the two sides, so a
 * caller must write and query the side it filled.
 */
#include "engine/dicstore/prf_record.h"

#include <utility>

namespace zmprf {

namespace {

// The length includes the kind byte: 3 payload bytes of kind 7 go out as length 4, then 7, then
// the 3 bytes.
void appendElement(ByteArchive& archive, std::uint32_t kind, const std::vector<std::uint8_t>& payload) {
    archive.writeVarUInt(static_cast<std::uint32_t>(payload.size()) + 1);
    archive.writeUInt8(static_cast<std::uint8_t>(kind));
    archive.writeBytes(payload);
}

std::vector<std::uint8_t> serialise(const PrfAddInfoBase& record) {
    ByteArchive scratch;
    record.write(scratch);
    return scratch.bytes();
}

}  // namespace

bool PrfAddInfoContainer::read(ByteArchive& archive) {
    for (;;) {
        std::uint32_t length = 0;
        if (!archive.readVarUInt(length)) {
            return true;  // end of data, or not a length: the stream ends here
        }
        std::uint8_t kind = 0;
        std::vector<std::uint8_t> payload;
        // A length of 0 asks for 2^32 - 1 payload bytes, which never are there. readBytes takes at most what
        // remains, so a huge length cannot make this allocate beyond the input's size.
        const std::uint32_t payloadSize = length - 1;
        if (!archive.readUInt8(kind) || !archive.readBytes(payload, payloadSize)) {
            // Empties the decoded records too, not just the payloads split off so far.
            clear();
            return false;
        }
        rawRecords_.emplace(kind, std::move(payload));  // after the payloads of equal kind
    }
}

void PrfAddInfoContainer::write(ByteArchive& archive) const {
    for (const auto& [kind, record] : records_) {
        appendElement(archive, kind, serialise(*record));
    }
}

void PrfAddInfoContainer::writeRaw(ByteArchive& archive) const {
    for (const auto& [kind, payload] : rawRecords_) {
        appendElement(archive, kind, payload);
    }
}

void PrfAddInfoContainer::clear() {
    records_.clear();
    rawRecords_.clear();
}

void PrfAddInfoContainer::setAddInfo(const PrfAddInfoBase& record) {
    const std::uint32_t kind = record.getKind();
    records_.erase(kind);
    // The container keeps its own clone, so later changes to the caller's record do not reach it.
    records_.emplace(kind, PrfAddInfoPtr(record.clone()));
}

PrfAddInfoBase* PrfAddInfoContainer::findAddInfo(std::uint32_t kind) const {
    auto it = records_.find(kind);
    return it == records_.end() ? nullptr : it->second.get();
}

bool PrfAddInfoContainer::getAddInfo(PrfAddInfoBase& record, std::uint32_t source) const {
    const std::uint32_t kind = record.getKind();
    if (source == static_cast<std::uint32_t>(AddInfoSource::Raw)) {
        auto [first, last] = rawRecords_.equal_range(kind);
        if (first == last) {
            return false;
        }
        // Payloads go into one record in stored order: number lists 1, 4 and 4, 9 come out as 1,
        // 4, 9, while a single value ends as the last one read. The record is not cleared first,
        // so a list also keeps what the caller had in it.
        for (auto it = first; it != last; ++it) {
            ByteArchive payload(it->second.data(), it->second.size());
            if (!record.read(payload)) {
                return false;
            }
        }
        return true;
    }
    if (source == static_cast<std::uint32_t>(AddInfoSource::Decoded)) {
        auto it = records_.find(kind);
        if (it == records_.end()) {
            return false;
        }
        record.assign(*it->second);
        return true;
    }
    return false;
}

bool PrfAddInfoContainer::setRawAddInfo(const PrfAddInfoBase& record) {
    const std::uint32_t kind = record.getKind() & 0xFFu;
    // Removes every payload of this kind, so several stored ones give way to a single new one; the
    // result tells whether there were any.
    const bool existed = rawRecords_.erase(kind) != 0;
    rawRecords_.emplace(kind, serialise(record));
    return existed;
}

}  // namespace zmprf
