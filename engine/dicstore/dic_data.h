// Areas of a dictionary file in memory: the common area base, the file's common header, the
// dictionary header with its table directory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dicstore/dic_file_exception.h"

namespace zmprf {

// File map of a dictionary file.
constexpr uint32_t kCmnHeaderOffset = 0;
constexpr uint32_t kCmnHeaderSize = 128;
constexpr uint32_t kHeaderTextOffset = 128;
constexpr uint32_t kHeaderTextSize = 64;
constexpr uint32_t kDicHeaderOffset = 256;
constexpr uint32_t kDicHeaderSize = 256;
// The place of a sealed file's seal (platform/file_seal.h): bytes 108-115 of the dictionary header, which the
// header's fields leave free. Only files whose reader asks for a seal carry one (CDicFile::SetSealAt).
constexpr uint32_t kDicSealOffset = kDicHeaderOffset + 108;
constexpr uint32_t kAreasOffset = 512;
constexpr uint32_t kFormatStamp = 0x19980625;

// Area types of the table directory.
enum DicAreaType : uint32_t {
    kAreaFree = 0,
    kAreaApplicationLead = 17,
    kAreaApplicationData = 18,
    kAreaInternalCode = 19,
    kAreaBlockTable = 20,
    kAreaBlocks = 21,
};

// Index types that select the block and key-index classes.
enum DicIndexType : uint32_t { kIndexShort = 0x1220, kIndexLong = 0x1420, kIndexLongCB = 0x1422 };

// Common base of every area read from or written to a dictionary file: a buffer that the object owns
// or that points into an image.
class CDicData : public CKPObject {
public:
    CDicData() = default;
    CDicData(const CDicData&) = delete;
    CDicData& operator=(const CDicData&) = delete;
    ~CDicData() override;
    uint32_t ClassId() const override { return kIdDicData; }

    // Reads size bytes at offset into the caller's buffer; the object does not keep it.
    virtual void ReadInto(CKPFile& file, uint32_t offset, uint32_t size, uint8_t* buffer);
    // Reads size bytes at offset into the object's own buffer; result: bytes read.
    virtual uint32_t Read(CKPFile& file, uint32_t offset, uint32_t size);
    virtual void WriteFrom(CKPFile& file, uint32_t offset, uint32_t size, const uint8_t* buffer);
    // Writes the first size bytes of the object's buffer (size must not exceed the buffer).
    virtual void Write(CKPFile& file, uint32_t offset, uint32_t size);
    // Points the mapped pointer at the file's whole-file image; 0x1002 when the range is not inside it.
    virtual void Map(CKPFile& file, uint32_t offset, uint32_t size);
    // buffer + offset, null when offset exceeds the buffer size.
    virtual uint8_t* GetPtr(uint32_t offset);

    void Alloc(uint32_t size);
    void Grow(uint32_t size);
    void SetBytes(const void* bytes, uint32_t length);
    // Uses bytes that the object does not own.
    void AttachBuffer(uint8_t* bytes, uint32_t size);

    uint8_t* Buffer() const { return buffer_; }
    uint32_t BufferSize() const { return size_; }
    bool Owned() const { return owned_; }
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    uint8_t* Mapped() const { return mapped_; }

protected:
    void FreeBuffer();

    uint8_t* buffer_ = nullptr;
    uint32_t size_ = 0;
    bool changed_ = false;
    bool owned_ = false;
    uint8_t* mapped_ = nullptr;
};

class CDicTable : public CDicData {
public:
    uint32_t ClassId() const override { return kIdDicTable; }
};

// One table-directory entry.
class CDicTableInfo : public CDicData {
public:
    uint32_t ClassId() const override { return kIdDicTableInfo; }
    uint32_t type = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t fourth = 0;
};

class CDicTableManager : public CDicData {
public:
    explicit CDicTableManager(uint32_t count);
    uint32_t ClassId() const override { return kIdDicTableManager; }
    uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
    CDicTableInfo& At(uint32_t i) { return *entries_.at(i); }
    const CDicTableInfo& At(uint32_t i) const { return *entries_.at(i); }
    // The first entry whose type equals the type or is free; null when the directory is full.
    CDicTableInfo* Find(uint32_t type);

private:
    std::vector<std::unique_ptr<CDicTableInfo>> entries_;
};

// The 128-byte common header at the start of the file.
class CCmnHeader {
public:
    CCmnHeader() = default;
    virtual ~CCmnHeader() = default;

    void Parse(const uint8_t* buffer);    // 128 bytes
    void WriteTo(uint8_t* buffer) const;  // 128 bytes; bytes 124-127 are left as they are

    std::array<uint8_t, 8> kindRaw{};
    std::array<uint8_t, 8> nameRaw{};
    std::string kind;  // up to its first NUL
    std::string name;
    uint16_t value16 = 0;
    uint8_t appId = 0;
    uint8_t appVersion = 0;
    uint8_t owner = 0;
    std::array<uint8_t, 3> date{};
    uint32_t value24 = 0;
    uint16_t value28 = 0;  // only byte 28 is read back
    uint8_t byte30 = 0;
    uint8_t byte31 = 0;
    std::array<uint8_t, 8> raw32{};
    uint16_t value40 = 0;
    uint16_t value42 = 0;
    std::array<uint8_t, 3> raw44{};
    std::array<uint8_t, 3> raw47{};
    uint16_t value50 = 0;
    uint16_t value52 = 0;
    std::array<uint8_t, 3> raw54{};
    std::array<uint8_t, 3> raw57{};
    uint32_t value60 = 0x22028919;
    std::string comment;  // at most 59 bytes
    // Copied from the dictionary header (offsets 96 and 104).
    uint32_t dicValue96 = 0;
    uint32_t dicValue104 = 0;

    uint16_t AppPair() const { return static_cast<uint16_t>(appId << 8 | appVersion); }
    bool IsDictionary() const { return kind == "DIC"; }
};

// The 256-byte dictionary header at offset 256 with its table directory.
class CDicCmnHeader : public CDicData {
public:
    CDicCmnHeader();
    uint32_t ClassId() const override { return kIdDicCmnHeader; }

    // Reads the 256 bytes at offset and parses them; a file shorter than offset + size, or a stamp
    // other than the format stamp, leaves the fields as they were.
    void ReadHeader(CKPFile& file, uint32_t offset = kDicHeaderOffset, uint32_t size = kDicHeaderSize);
    // The same over an image of imageSize bytes.
    void ReadMapped(const uint8_t* image, uint64_t imageSize, uint32_t offset = kDicHeaderOffset);
    void WriteHeader(CKPFile& file, uint32_t offset = kDicHeaderOffset);
    // Serialises into 256 bytes (bytes 108-127 and unused directory slots keep `out`'s content).
    void Serialise(uint8_t* out) const;
    // Parses 256 bytes; false (nothing taken) when the stamp is wrong.
    bool Parse(const uint8_t* bytes);

    // Directory lookups: the first entry whose type is the type or free becomes the current entry.
    uint32_t AreaOffset(uint32_t type);
    uint32_t AreaSize(uint32_t type);
    void SetAreaOffset(uint32_t type, uint32_t offset);
    void SetAreaSize(uint32_t type, uint32_t size);
    CDicTableManager& Directory() { return *directory_; }
    CDicTableInfo* Current() const { return current_; }

    // Named fields.
    uint16_t& headerVersion() { return h16_[0]; }
    uint16_t& directoryCount() { return h16_[4]; }
    uint16_t& areaUnit() { return h16_[6]; }
    uint32_t& maxKeyLength() { return h32_[(24 - 16) / 4]; }
    uint32_t& indexType() { return h32_[(32 - 16) / 4]; }
    uint32_t& identityCodes() { return h32_[(40 - 16) / 4]; }
    uint32_t& topIndexWidth() { return h32_[(44 - 16) / 4]; }
    uint32_t& maxIndexSize() { return h32_[(48 - 16) / 4]; }
    uint32_t& maxRecordAreaSize() { return h32_[(52 - 16) / 4]; }
    uint32_t& recordSize() { return h32_[(72 - 16) / 4]; }
    uint32_t& stamp() { return h32_[(76 - 16) / 4]; }
    uint32_t& value96() { return h32_[(96 - 16) / 4]; }
    uint32_t& value104() { return h32_[(104 - 16) / 4]; }
    uint16_t Field16(int i) const { return h16_.at(static_cast<size_t>(i)); }
    uint32_t Field32(int i) const { return h32_.at(static_cast<size_t>(i)); }

private:
    std::array<uint16_t, 8> h16_{};
    std::array<uint32_t, 23> h32_{};
    std::unique_ptr<CDicTableManager> directory_;
    CDicTableInfo* current_ = nullptr;
};

}  // namespace zmprf
