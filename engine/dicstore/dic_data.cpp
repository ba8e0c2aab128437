/*
 * Moves areas of a dictionary file between file and memory, and parses and builds the file's two
 * headers. Areas share one buffer scheme: heap memory that the object frees, or attached bytes
 * that it does not. CDicCmnHeader keeps its fields, the raw header bytes and a table directory;
 * areas are looked up or set by type, and WriteHeader puts fields and directory back over the raw
 * bytes.
 */
#include "engine/dicstore/dic_data.h"

#include <cstdlib>
#include <cstring>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

// ---- CDicData ----

CDicData::~CDicData() { FreeBuffer(); }

void CDicData::FreeBuffer() {
    if (owned_) std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    owned_ = false;
}

// Leaves the new bytes uninitialised. Size 0 drops an owned buffer but keeps an attached one. The
// old buffer goes first, so a failed allocation leaves the object empty.
void CDicData::Alloc(uint32_t size) {
    if (size == 0) {
        if (owned_) FreeBuffer();
        return;
    }
    FreeBuffer();
    auto* p = static_cast<uint8_t*>(std::malloc(size));
    if (p == nullptr) throw CDicFileException(kDicErrMemory);
    buffer_ = p;
    size_ = size;
    owned_ = true;
}

// Never shrinks. calloc makes the added bytes zero: growing an owned 100-byte buffer to 150 keeps
// the 100 and clears 50. On failure the old buffer is freed before the throw.
void CDicData::Grow(uint32_t size) {
    if (size <= size_) return;
    auto* p = static_cast<uint8_t*>(std::calloc(size, 1));
    if (p == nullptr) {
        FreeBuffer();
        throw CDicFileException(kDicErrMemory);
    }
    if (owned_ && buffer_ != nullptr) std::memcpy(p, buffer_, size_);
    FreeBuffer();
    buffer_ = p;
    size_ = size;
    owned_ = true;
}

void CDicData::SetBytes(const void* bytes, uint32_t length) {
    // Reuses an owned buffer that is big enough without lowering size_: 64 bytes put into a
    // 256-byte buffer leave BufferSize() at 256.
    if (!owned_ || size_ < length) Alloc(length);
    if (length > 0) std::memcpy(buffer_, bytes, length);
}

void CDicData::AttachBuffer(uint8_t* bytes, uint32_t size) {
    FreeBuffer();
    buffer_ = bytes;
    size_ = bytes == nullptr ? 0 : size;
    owned_ = false;
}

void CDicData::ReadInto(CKPFile& file, uint32_t offset, uint32_t size, uint8_t* buffer) {
    translateKPExceptions([&] {
        if (static_cast<uint64_t>(file.Seek(offset, kSeekBegin)) != offset) throwDicFileException(kDicErrAccess);
        if (file.Read(buffer, size) != size) throwDicFileException(kDicErrAccess);
    });
    changed_ = false;
}

uint32_t CDicData::Read(CKPFile& file, uint32_t offset, uint32_t size) {
    // Replaces an attached buffer instead of reading into it. Size 0 still gets one byte, so a
    // successful Read leaves buffer_ non-null.
    if (!owned_ || size_ < size || buffer_ == nullptr) Alloc(size == 0 ? 1 : size);
    translateKPExceptions([&] {
        if (static_cast<uint64_t>(file.Seek(offset, kSeekBegin)) != offset) throwDicFileException(kDicErrAccess);
        if (file.Read(buffer_, size) != size) throwDicFileException(kDicErrAccess);
    });
    changed_ = false;
    return size;
}

void CDicData::WriteFrom(CKPFile& file, uint32_t offset, uint32_t size, const uint8_t* buffer) {
    translateKPExceptions([&] {
        if (static_cast<uint64_t>(file.Seek(offset, kSeekBegin)) != offset) throwDicFileException(kDicErrAccess);
        if (file.Write(buffer, size) != size) throwDicFileException(kDicErrAccess);
    });
    changed_ = false;
}

void CDicData::Write(CKPFile& file, uint32_t offset, uint32_t size) {
    if (buffer_ == nullptr) return;
    if (size > size_) throwDicFileException(kDicErrAccess);
    WriteFrom(file, offset, size, buffer_);
}

void CDicData::Map(CKPFile& file, uint32_t offset, uint32_t size) {
    uint8_t* p = file.MapRange(offset, size);
    if (p == nullptr) throwDicFileException(kDicErrAccess);
    // Kept apart from buffer_: FreeBuffer and the read and write methods do not touch it.
    mapped_ = p;
}

uint8_t* CDicData::GetPtr(uint32_t offset) {
    // An offset equal to size_ passes and gives the end pointer, which must not be read through.
    if (buffer_ == nullptr || offset > size_) return nullptr;
    return buffer_ + offset;
}

// ---- CDicTableManager ----

CDicTableManager::CDicTableManager(uint32_t count) {
    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) entries_.push_back(std::make_unique<CDicTableInfo>());
}

// New entries are free, so a fresh directory fills from the front. The result may be a free entry,
// so callers must compare or set its type.
CDicTableInfo* CDicTableManager::Find(uint32_t type) {
    for (auto& e : entries_)
        if (e->type == type || e->type == kAreaFree) return e.get();
    return nullptr;
}

// ---- CCmnHeader ----

namespace {

std::string textUpToNul(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

template <size_t N>
void copyRaw(std::array<uint8_t, N>& to, const uint8_t* from) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
}
template <size_t N>
void putRaw(uint8_t* to, const std::array<uint8_t, N>& from) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

}  // namespace

// Keeps kind and name twice, as raw bytes and as text up to the first NUL. WriteTo uses the text,
// so a change to kindRaw or nameRaw is not written.
void CCmnHeader::Parse(const uint8_t* b) {
    copyRaw(kindRaw, b + 0);
    copyRaw(nameRaw, b + 8);
    kind = textUpToNul(b + 0, 8);
    name = textUpToNul(b + 8, 8);
    value16 = le::getU16(b + 16);
    appId = b[18];
    appVersion = b[19];
    owner = b[20];
    copyRaw(date, b + 21);
    value24 = le::getU32(b + 24);
    value28 = b[28];
    byte30 = b[30];
    byte31 = b[31];
    copyRaw(raw32, b + 32);
    value40 = le::getU16(b + 40);
    value42 = le::getU16(b + 42);
    copyRaw(raw44, b + 44);
    copyRaw(raw47, b + 47);
    value50 = le::getU16(b + 50);
    value52 = le::getU16(b + 52);
    copyRaw(raw54, b + 54);
    copyRaw(raw57, b + 57);
    value60 = le::getU32(b + 60);
    comment = textUpToNul(b + 64, 60);
}

void CCmnHeader::WriteTo(uint8_t* b) const {
    std::memset(b, 0, 16);
    std::memcpy(b, kind.data(), std::min<size_t>(kind.size(), 8));
    std::memcpy(b + 8, name.data(), std::min<size_t>(name.size(), 8));
    le::putU16(b + 16, value16);
    b[18] = appId;
    b[19] = appVersion;
    b[20] = owner;
    putRaw(b + 21, date);
    le::putU32(b + 24, value24);
    le::putU16(b + 28, value28);
    b[30] = byte30;
    b[31] = byte31;
    putRaw(b + 32, raw32);
    le::putU16(b + 40, value40);
    le::putU16(b + 42, value42);
    putRaw(b + 44, raw44);
    putRaw(b + 47, raw47);
    le::putU16(b + 50, value50);
    le::putU16(b + 52, value52);
    putRaw(b + 54, raw54);
    putRaw(b + 57, raw57);
    le::putU32(b + 60, value60);
    std::memset(b + 64, 0, 60);
    // 59 at most, so the last of the 60 cleared bytes stays a NUL.
    std::memcpy(b + 64, comment.data(), std::min<size_t>(comment.size(), 59));
}

// ---- CDicCmnHeader ----

CDicCmnHeader::CDicCmnHeader() : directory_(std::make_unique<CDicTableManager>(8)) {
    // The 8 directory entries fill the header from byte 128: 8 * 16 = 128 bytes. The stamp is
    // still 0 and must be set through stamp() before writing, or Parse refuses the header.
    h16_ = {1, 256, 128, 128, 8, 16, 256, 0};
}

bool CDicCmnHeader::Parse(const uint8_t* b) {
    if (le::getU32(b + 76) != kFormatStamp) return false;
    for (size_t i = 0; i < h16_.size(); ++i) h16_[i] = le::getU16(b + 2 * i);
    for (size_t i = 0; i < h32_.size(); ++i) h32_[i] = le::getU32(b + 16 + 4 * i);
    if (recordSize() == 0) recordSize() = 1;
    // The directory holds at most 8 entries of 16 bytes inside the header.
    uint32_t count = std::min<uint32_t>(directoryCount(), 8);
    directory_ = std::make_unique<CDicTableManager>(count);
    // It pointed into the directory just replaced.
    current_ = nullptr;
    // Looks at all 8 slots whatever the count, and closes gaps: with count 2 and slot types 17, 0,
    // 20 the two entries hold 17 and 20. A repeated type overwrites its entry; new types are
    // dropped once the directory is full.
    for (uint32_t pos = 128; pos + 16 <= kDicHeaderSize; pos += 16) {
        uint32_t type = le::getU32(b + pos);
        if (type == kAreaFree) continue;
        CDicTableInfo* e = directory_->Find(type);
        if (e == nullptr) continue;
        e->type = type;
        e->offset = le::getU32(b + pos + 4);
        e->size = le::getU32(b + pos + 8);
        e->fourth = le::getU32(b + pos + 12);
    }
    return true;
}

void CDicCmnHeader::Serialise(uint8_t* b) const {
    for (size_t i = 0; i < h16_.size(); ++i) le::putU16(b + 2 * i, h16_[i]);
    for (size_t i = 0; i < h32_.size(); ++i) le::putU32(b + 16 + 4 * i, h32_[i]);
    // directoryCount() can be changed without resizing the directory, so the smaller count bounds
    // the loop.
    uint32_t count = std::min<uint32_t>(h16_[4], directory_->Count());
    for (uint32_t i = 0; i < count; ++i) {
        const CDicTableInfo& e = directory_->At(i);
        uint8_t* p = b + 128 + 16 * i;
        le::putU32(p, e.type);
        le::putU32(p + 4, e.offset);
        le::putU32(p + 8, e.size);
        le::putU32(p + 12, e.fourth);
    }
}

void CDicCmnHeader::ReadHeader(CKPFile& file, uint32_t offset, uint32_t size) {
    int64_t length = translateKPExceptions([&] { return file.Length(); });
    if (size < kDicHeaderSize || length < static_cast<int64_t>(offset) + size) return;
    CDicData::Read(file, offset, size);
    Parse(buffer_);
}

void CDicCmnHeader::ReadMapped(const uint8_t* image, uint64_t imageSize, uint32_t offset) {
    if (image == nullptr || !le::fits(offset, kDicHeaderSize, imageSize)) return;
    // Copies, so that a later WriteHeader serialises into the object's own bytes and not into the
    // image.
    SetBytes(image + offset, kDicHeaderSize);
    Parse(buffer_);
}

void CDicCmnHeader::WriteHeader(CKPFile& file, uint32_t offset) {
    // A buffer from an earlier read is reused, which carries over bytes that no field covers, such
    // as 108-127; a new header gets zeros there.
    if (buffer_ == nullptr || size_ < kDicHeaderSize) {
        Alloc(kDicHeaderSize);
        std::memset(buffer_, 0, kDicHeaderSize);
    }
    Serialise(buffer_);
    CDicData::Write(file, offset, kDicHeaderSize);
}

uint32_t CDicCmnHeader::AreaOffset(uint32_t type) {
    current_ = directory_->Find(type);
    // Find may hand back a free entry, so the type is compared; an area missing from the directory
    // gives 0.
    return current_ != nullptr && current_->type == type ? current_->offset : 0;
}

uint32_t CDicCmnHeader::AreaSize(uint32_t type) {
    current_ = directory_->Find(type);
    return current_ != nullptr && current_->type == type ? current_->size : 0;
}

// Claims a free entry when the type has none yet, so a following SetAreaSize with the same type
// finds the same entry. A full directory throws.
void CDicCmnHeader::SetAreaOffset(uint32_t type, uint32_t offset) {
    current_ = directory_->Find(type);
    if (current_ == nullptr) throwDicFileException(kDicErrAccess);
    current_->type = type;
    current_->offset = offset;
}

void CDicCmnHeader::SetAreaSize(uint32_t type, uint32_t size) {
    current_ = directory_->Find(type);
    if (current_ == nullptr) throwDicFileException(kDicErrAccess);
    current_->type = type;
    current_->size = size;
}

}  // namespace zmprf
