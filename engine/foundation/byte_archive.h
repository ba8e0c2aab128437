// The engine's serialisation stream: a growable little-endian byte buffer with a read position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zmprf {

class ByteArchive;

// The serialisable interface of every dictionary record, table and header.
class ArchivableData {
public:
    virtual ~ArchivableData() = default;
    // Replaces or extends the object's content from the archive's read position; true when the whole
    // object was read. Malformed data gives false, never an exception.
    virtual bool read(ByteArchive& archive) = 0;
    // Appends the object's serialised form to the archive.
    virtual void write(ByteArchive& archive) const = 0;
};

// Byte layout (binding: the same bytes live in dictionary files and come from the analyser):
//   u8, u16, u32      little-endian, no alignment
//   varint            7 bits per byte, lowest group first, bit 7 set on all but the last byte,
//                     at most 5 bytes, the fifth at most 15
//   units             UTF-16LE code units, no count, no terminator
//   string            varint unit count, then the units
class ByteArchive {
public:
    ByteArchive() = default;
    // With takeOver the vector's content is moved in and the vector left empty; otherwise copied.
    ByteArchive(std::vector<uint8_t>& bytes, bool takeOver);
    explicit ByteArchive(const std::vector<uint8_t>& bytes);
    ByteArchive(const void* data, size_t length);
    ByteArchive(const ByteArchive& other);
    ByteArchive& operator=(const ByteArchive& other);
    ByteArchive& operator=(const std::vector<uint8_t>& bytes);

    // Writing: always succeeds, the buffer grows as needed.
    void writeUInt8(uint8_t value);
    void writeUInt16(uint16_t value);
    void writeUInt32(uint32_t value);
    void writeVarUInt(uint32_t value);
    void writeChars(const std::u16string& text);   // every unit, embedded NULs included, no count
    void writeString(const std::u16string& text);  // varint count, then the units
    void writeBytes(const std::vector<uint8_t>& bytes);
    void writeBytes(const void* data, size_t count);
    void writeZeros(size_t count);
    // Appends zeros up to exactly `size` bytes; false (and no change) when already larger.
    bool padTo(size_t size);
    // Empties the buffer; the read position and base stay.
    void clear();

    // Reading: true only when the whole item was read. Bytes taken before running short stay consumed,
    // and the output is left unchanged on failure.
    bool readUInt8(uint8_t& out);
    bool readUInt16(uint16_t& out);
    bool readUInt32(uint32_t& out);
    bool readVarUInt(uint32_t& out);
    // Takes `count` units; the output is the text before the first NUL unit.
    bool readChars(std::u16string& out, uint32_t count);
    // A count that cannot be read is taken as 0 (empty output, true).
    bool readString(std::u16string& out);
    // Appends min(count, remaining) bytes; true only when `count` were available.
    bool readBytes(std::vector<uint8_t>& out, size_t count);
    bool readBytes(void* out, size_t count);

    // Positioning: offsets at or past the end are refused.
    bool setBase(uint32_t offset);
    bool seek(uint32_t offset);
    uint32_t getBase() const { return base_; }
    uint32_t getReadPosition() const { return readPosition_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return readPosition_ < bytes_.size() ? bytes_.size() - readPosition_ : 0; }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const uint8_t* data() const { return bytes_.data(); }

private:
    bool takeByte(uint8_t& out);

    std::vector<uint8_t> bytes_;
    uint32_t readPosition_ = 0;
    uint32_t base_ = 0;
};

}  // namespace zmprf
