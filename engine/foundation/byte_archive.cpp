/*
 * Holds a growing byte buffer that is written at its end and read from a separate position, with
 * numbers stored low byte first. Writes append and leave the read position alone, so an archive
 * can be filled and then read from the start. The reads check the bytes left and answer false when
 * there are too few. setBase and seek move the read position for formats that store offsets.
 */
#include "engine/foundation/byte_archive.h"

#include <algorithm>
#include <cstring>

namespace zmprf {

// With takeOver the contents are swapped in without copying, and the caller's vector ends up
// empty.
ByteArchive::ByteArchive(std::vector<uint8_t>& bytes, bool takeOver) {
    if (takeOver) {
        bytes_.swap(bytes);
        bytes.clear();
    } else {
        bytes_ = bytes;
    }
}

ByteArchive::ByteArchive(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

// A null pointer or a length of 0 gives an empty archive.
ByteArchive::ByteArchive(const void* data, size_t length) {
    if (data != nullptr && length > 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.assign(p, p + length);
    }
}

// Copies the bytes but not the read position or base of the other archive.
ByteArchive::ByteArchive(const ByteArchive& other) : bytes_(other.bytes_) {}

// Rewinds the target to the start whatever the source's position was, even on self-assignment.
ByteArchive& ByteArchive::operator=(const ByteArchive& other) {
    if (this != &other) bytes_ = other.bytes_;
    readPosition_ = 0;
    base_ = 0;
    return *this;
}

ByteArchive& ByteArchive::operator=(const std::vector<uint8_t>& bytes) {
    bytes_ = bytes;
    readPosition_ = 0;
    base_ = 0;
    return *this;
}

void ByteArchive::writeUInt8(uint8_t value) { bytes_.push_back(value); }

void ByteArchive::writeUInt16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteArchive::writeUInt32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Stores seven bits per byte, lowest group first, with bit 7 set while more follow: 300 becomes AC
// 02. Five groups hold 35 bits, so a 32-bit value ends the loop by the fifth byte.
void ByteArchive::writeVarUInt(uint32_t value) {
    for (int group = 0; group < 5; ++group) {
        uint8_t low = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            bytes_.push_back(low);
            return;
        }
        bytes_.push_back(static_cast<uint8_t>(low | 0x80));
    }
}

void ByteArchive::writeChars(const std::u16string& text) {
    bytes_.reserve(bytes_.size() + text.size() * 2);
    for (char16_t unit : text) writeUInt16(static_cast<uint16_t>(unit));
}

// The count in front is in UTF-16 units, not bytes, so a character outside the 16-bit range counts
// as two.
void ByteArchive::writeString(const std::u16string& text) {
    writeVarUInt(static_cast<uint32_t>(text.size()));
    writeChars(text);
}

void ByteArchive::writeBytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteArchive::writeBytes(const void* data, size_t count) {
    if (data == nullptr || count == 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

void ByteArchive::writeZeros(size_t count) { bytes_.resize(bytes_.size() + count, 0); }

// Fills up with zeros to the given total size. A buffer that is already longer is left as it is
// and the answer is false.
bool ByteArchive::padTo(size_t size) {
    if (bytes_.size() > size) return false;
    bytes_.resize(size, 0);
    return true;
}

void ByteArchive::clear() { bytes_.clear(); }

bool ByteArchive::takeByte(uint8_t& out) {
    if (readPosition_ >= bytes_.size()) return false;
    out = bytes_[readPosition_++];
    return true;
}

bool ByteArchive::readUInt8(uint8_t& out) { return takeByte(out); }

// The value is built in a local variable, so a read that fails leaves the output unchanged,
// although the bytes taken until then stay consumed.
bool ByteArchive::readUInt16(uint16_t& out) {
    uint16_t value = 0;
    for (int i = 0; i < 2; ++i) {
        uint8_t b;
        if (!takeByte(b)) return false;
        value = static_cast<uint16_t>(value | (b << (8 * i)));
    }
    out = value;
    return true;
}

bool ByteArchive::readUInt32(uint32_t& out) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (!takeByte(b)) return false;
        value |= static_cast<uint32_t>(b) << (8 * i);
    }
    out = value;
    return true;
}

bool ByteArchive::readVarUInt(uint32_t& out) {
    uint32_t value = 0;
    for (int group = 0; group < 5; ++group) {
        uint8_t b;
        if (!takeByte(b)) return false;
        // The fifth byte supplies bits 28 to 31, so anything above 15 would overflow 32 bits or
        // announce a sixth byte.
        if (group == 4 && b > 15) return false;
        value |= static_cast<uint32_t>(b & 0x7F) << (7 * group);
        if ((b & 0x80) == 0) {
            out = value;
            return true;
        }
    }
    // Only reachable when a fifth byte of 0..15 had bit 7 set, which the check above refuses.
    return false;
}

bool ByteArchive::readChars(std::u16string& out, uint32_t count) {
    // A count larger than the bytes left can never be satisfied: consume what is there and fail,
    // without reserving memory for the claimed count.
    size_t available = remaining();
    // The product is formed in 64 bits; in 32 bits a count of 0x80000000 would wrap to 0 and pass
    // the check.
    if (static_cast<uint64_t>(count) * 2 > available) {
        readPosition_ = static_cast<uint32_t>(bytes_.size());
        return false;
    }
    const uint8_t* p = bytes_.data() + readPosition_;
    std::u16string text;
    size_t end = count;
    // The text ends at the first zero unit, which lets fixed-size fields padded with zeros be read
    // with their full width as the count.
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (unit == 0) {
            end = i;
            break;
        }
    }
    text.reserve(end);
    for (size_t i = 0; i < end; ++i) text.push_back(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
    // Moves past the whole field even if the text ended early: a count of 4 holding A, B, 0, C
    // gives "AB" and consumes 8 bytes.
    readPosition_ += count * 2;
    out = std::move(text);
    return true;
}

bool ByteArchive::readString(std::u16string& out) {
    uint32_t count = 0;
    // A length that cannot be read counts as 0, so the result is then an empty string.
    if (!readVarUInt(count)) count = 0;
    return readChars(out, count);
}

// Appends to the output without clearing it. If fewer bytes are left than asked for, those are
// still delivered and the answer is false.
bool ByteArchive::readBytes(std::vector<uint8_t>& out, size_t count) {
    size_t take = std::min(count, remaining());
    if (take > 0) {
        out.insert(out.end(), bytes_.begin() + readPosition_, bytes_.begin() + readPosition_ + take);
        readPosition_ += static_cast<uint32_t>(take);
    }
    return take == count;
}

// The destination must have room for count bytes; after a short read its tail is left unwritten.
bool ByteArchive::readBytes(void* out, size_t count) {
    size_t take = std::min(count, remaining());
    if (take > 0) {
        std::memcpy(out, bytes_.data() + readPosition_, take);
        readPosition_ += static_cast<uint32_t>(take);
    }
    return take == count;
}

// Makes later seeks relative to this offset and moves there. The offset must lie inside the data,
// so an empty archive accepts none.
bool ByteArchive::setBase(uint32_t offset) {
    if (offset >= bytes_.size()) return false;
    base_ = offset;
    readPosition_ = offset;
    return true;
}

bool ByteArchive::seek(uint32_t offset) {
    // Adding in 64 bits keeps a large offset from wrapping round to a small position. With a base
    // of 256, offset 32 leads to 288.
    uint64_t target = static_cast<uint64_t>(base_) + offset;
    if (target >= bytes_.size()) return false;
    readPosition_ = static_cast<uint32_t>(target);
    return true;
}

}  // namespace zmprf
