/*
 * Lets processes share dictionary images through named shared memory. A small locator names the
 * current records mapping, so the registry can move to a larger mapping under a new name.
 * CDicMmfDb refreshes recordsInfo_ from that mapping whenever it takes the registry lock, changes
 * this copy and writes it back before unlocking. CDicMmfManager works on one image and takes that
 * image's own lock for each operation. ResetBlockSlots must lay out the slot table before PutBlock
 * can store a block or GetBlock can find one; the window needs no table.
 */
#include "engine/dicstore/dic_mmf.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

namespace {

constexpr const char* kRegistryMutex = "ZmMutexMrp25Dic.000";
constexpr const char* kLocatorName = "ZmMmfMrp25db";
constexpr const char* kFirstRecordsName = "ZmMmfMrp25Db.10";
constexpr const char* kImagePrefix = "ZmMmfMrp25Dic.";
constexpr const char* kImageMutexPrefix = "ZmMutexMrp25Dic";
// A 32-bit capacity followed by a 28-byte name field.
constexpr uint32_t kLocatorSize = 32;
constexpr uint32_t kFirstCapacity = 10;
// Four 32-bit fields: block count at 0, window offset at 4, window length at 8, slot table offset
// at 12.
constexpr uint32_t kImageHeader = 16;

// Stops at n bytes even without a terminating zero, so a damaged field cannot run into the next
// one.
std::string fieldText(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Cuts the text to n - 1 bytes so that the field always ends in a zero: a 32-byte name holds at
// most 31.
void putField(uint8_t* p, size_t n, const std::string& text) {
    std::memset(p, 0, n);
    std::memcpy(p, text.data(), std::min(text.size(), n - 1));
}

uint8_t* bytesOf(const ferro::platform::SharedMemory& m) { return static_cast<uint8_t*>(m.data()); }

}  // namespace

// ---- registry ----

CDicMmfDb::CDicMmfDb(std::string prefix) : prefix_(std::move(prefix)) {
    mutex_ = std::make_unique<ferro::platform::NamedLock>(prefix_ + kRegistryMutex);
    if (!mutex_->isOpen()) return;
    // Held while the locator is created and filled, so no process reading it under this lock sees
    // it half written.
    ferro::platform::NamedLockGuard guard(*mutex_, kWaitMs);
    if (!guard.owns()) return;
    locator_ = ferro::platform::SharedMemory::openOrCreate(prefix_ + kLocatorName, kLocatorSize);
    // Only the creator fills the locator; an existing one may already name a grown registry.
    if (locator_.isOpen() && locator_.created() && locator_.size() >= kLocatorSize) {
        le::putU32(bytesOf(locator_), kFirstCapacity);
        putField(bytesOf(locator_) + 4, 28, kFirstRecordsName);
    }
}

CDicMmfDb::~CDicMmfDb() = default;

CDicMmfDb& CDicMmfDb::instance() {
    static CDicMmfDb registry;
    return registry;
}

// True means only that the lock is held. registryName_ is left empty when the locator or the
// records cannot be used, so callers must still unlock.
bool CDicMmfDb::LockRegistry() {
    if (!mutex_ || !mutex_->isOpen() || !mutex_->lockFor(kWaitMs)) return false;
    registryName_.clear();
    if (locator_.isOpen() && locator_.size() >= kLocatorSize) {
        uint8_t* p = bytesOf(locator_);
        // Both the first name and the names made by Grow begin with "Zm"; anything else resets the
        // locator to the first registry.
        if (p[4] != 'Z' || p[5] != 'm') {
            le::putU32(p, kFirstCapacity);
            putField(p + 4, 28, kFirstRecordsName);
        }
        capacity_ = le::getU32(p);
        registryName_ = fieldText(p + 4, 28);
    }
    if (!registryName_.empty() && !OpenRecords()) registryName_.clear();
    if (!registryName_.empty()) ReadRecords();
    return true;
}

void CDicMmfDb::UnlockRegistry() { mutex_->unlock(); }

bool CDicMmfDb::OpenRecords() {
    // When another process has grown the registry, the locator carries a new name and the mapping
    // is opened again here.
    if (records_.isOpen() && openName_ == registryName_) return true;
    if (capacity_ == 0 || capacity_ > 100000) capacity_ = kFirstCapacity;
    ferro::platform::SharedMemory fresh = ferro::platform::SharedMemory::openOrCreate(
        prefix_ + registryName_, static_cast<size_t>(capacity_ + 5) * CDicMmfNameInfo::kRecordSize + 16);
    if (!fresh.isOpen()) return false;
    records_ = std::move(fresh);
    openName_ = registryName_;
    return true;
}

void CDicMmfDb::ReadRecords() {
    recordsInfo_.clear();
    const uint8_t* p = bytesOf(records_);
    size_t size = records_.size();
    if (size < 16) {
        // An empty name marks the registry as unusable for the callers of LockRegistry.
        registryName_.clear();
        return;
    }
    headerSize_ = le::getU32(p);
    recordSize_ = le::getU32(p + 4);
    inUse_ = le::getU32(p + 8);
    capacity_ = le::getU32(p + 12);
    // Zero fields, as in a new mapping, select the defaults: header 16, record 296, capacity 10.
    if (headerSize_ == 0) headerSize_ = 16;
    if (recordSize_ == 0) recordSize_ = CDicMmfNameInfo::kRecordSize;
    if (capacity_ == 0) capacity_ = kFirstCapacity;
    // Sizes that do not fit the memory are damaged: the records the memory can hold are used.
    if (headerSize_ < 16 || headerSize_ > size || recordSize_ < CDicMmfNameInfo::kRecordSize) {
        headerSize_ = 16;
        recordSize_ = CDicMmfNameInfo::kRecordSize;
    }
    // With the default sizes a mapping of 4456 bytes holds (4456 - 16) / 296 = 15 records; a
    // larger stored capacity is cut to that.
    uint64_t fit = (size - headerSize_) / recordSize_;
    if (capacity_ > fit) capacity_ = static_cast<uint32_t>(fit);
    for (uint32_t i = 0; i < capacity_; ++i) {
        const uint8_t* r = p + headerSize_ + static_cast<size_t>(i) * recordSize_;
        CDicMmfNameInfo info;
        info.path = fieldText(r, CDicMmfNameInfo::kPathSize);
        info.mappingName = fieldText(r + CDicMmfNameInfo::kPathSize, CDicMmfNameInfo::kNameSize);
        info.useCount = le::getU32(r + CDicMmfNameInfo::kPathSize + CDicMmfNameInfo::kNameSize);
        recordsInfo_.push_back(info);
    }
    if (inUse_ > capacity_) inUse_ = capacity_;
}

// Writes the whole local copy back; the registry lock must be held. The stored capacity is the
// size of recordsInfo_, which Grow may have raised.
void CDicMmfDb::WriteRecords() {
    if (registryName_.empty() || !records_.isOpen()) return;
    uint8_t* p = bytesOf(records_);
    uint64_t need = headerSize_ + static_cast<uint64_t>(recordsInfo_.size()) * recordSize_;
    // Checked before the first write, so a copy that does not fit leaves the mapping unchanged.
    if (need > records_.size()) return;
    le::putU32(p, headerSize_);
    le::putU32(p + 4, recordSize_);
    le::putU32(p + 8, inUse_);
    le::putU32(p + 12, static_cast<uint32_t>(recordsInfo_.size()));
    for (size_t i = 0; i < recordsInfo_.size(); ++i) {
        uint8_t* r = p + headerSize_ + i * recordSize_;
        std::memset(r, 0, recordSize_);
        putField(r, CDicMmfNameInfo::kPathSize, recordsInfo_[i].path);
        putField(r + CDicMmfNameInfo::kPathSize, CDicMmfNameInfo::kNameSize, recordsInfo_[i].mappingName);
        le::putU32(r + CDicMmfNameInfo::kPathSize + CDicMmfNameInfo::kNameSize, recordsInfo_[i].useCount);
    }
}

// Moves the registry to a mapping with five more records: from 10 records the new name ends in
// ".15". The locator changes only after the new mapping is open and large enough, so a failure
// keeps the old registry. The records themselves reach the new mapping through the caller's
// WriteRecords, which must follow under the same lock.
bool CDicMmfDb::Grow() {
    uint32_t capacity = static_cast<uint32_t>(recordsInfo_.size()) + 5;
    std::string name = std::string(kLocatorName) + "." + std::to_string(capacity);
    ferro::platform::SharedMemory fresh = ferro::platform::SharedMemory::openOrCreate(
        prefix_ + name, static_cast<size_t>(capacity) * CDicMmfNameInfo::kRecordSize + 16);
    if (!fresh.isOpen() || fresh.size() < static_cast<size_t>(capacity) * CDicMmfNameInfo::kRecordSize + 16)
        return false;
    recordsInfo_.resize(capacity);
    records_ = std::move(fresh);
    openName_ = registryName_ = name;
    headerSize_ = 16;
    recordSize_ = CDicMmfNameInfo::kRecordSize;
    capacity_ = capacity;
    uint8_t* loc = bytesOf(locator_);
    le::putU32(loc, capacity);
    putField(loc + 4, 28, name);
    return true;
}

std::string CDicMmfDb::RegisterDictionary(const std::string& path) {
    if (!locator_.isOpen() || !LockRegistry()) return std::string();
    // Releases the lock on every return below, including the early failures.
    struct Unlock {
        CDicMmfDb* db;
        ~Unlock() { db->UnlockRegistry(); }
    } unlock{this};
    if (registryName_.empty()) return std::string();
    // The full path, letters A-Z lowered. A path that cannot be completed, or is too long for a
    // record, is not registered (it would collide with another under a cut name).
    std::string full;
    if (!path.empty() && path[0] == '/') {
        full = path;
    } else {
        char buf[PATH_MAX];
        if (::realpath(path.c_str(), buf) == nullptr) return std::string();
        full = buf;
    }
    if (full.size() >= CDicMmfNameInfo::kPathSize) return std::string();
    for (char& c : full)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    int64_t freeIndex = -1;
    for (size_t i = 0; i < recordsInfo_.size(); ++i) {
        CDicMmfNameInfo& r = recordsInfo_[i];
        if (r.useCount != 0 && r.path == full) {
            ++r.useCount;
            WriteRecords();
            return r.mappingName;
        }
        // The first free record is remembered, but the search goes on because the path may be in
        // use further along.
        if (r.useCount == 0 && freeIndex < 0) freeIndex = static_cast<int64_t>(i);
    }
    if (freeIndex < 0) {
        // The index of the first record Grow will add.
        freeIndex = static_cast<int64_t>(recordsInfo_.size());
        if (!Grow()) return std::string();
    }
    // Taken after Grow, whose resize may move the records and leave an earlier reference dangling.
    CDicMmfNameInfo& r = recordsInfo_[static_cast<size_t>(freeIndex)];
    r.path = full;
    r.mappingName.clear();
    // The image name comes from the record's index plus one in three hex digits: index 9 gives
    // "ZmMmfMrp25Dic.00A", and index 4094 gives the last one, "FFF".
    if (freeIndex < 4095) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03X", static_cast<unsigned>(freeIndex + 1));
        r.mappingName = std::string(kImagePrefix) + digits;
    }
    ++r.useCount;
    ++inUse_;
    WriteRecords();
    return r.mappingName;
}

void CDicMmfDb::ReleaseDictionary(const std::string& mappingName) {
    if (mappingName.empty() || !LockRegistry()) return;
    for (auto& r : recordsInfo_) {
        if (r.useCount != 0 && r.mappingName == mappingName) {
            if (--r.useCount == 0) {
                // The last release blanks the record, so a later registration can take it and its
                // image name again.
                r = CDicMmfNameInfo();
                if (inUse_ > 0) --inUse_;
            }
            break;
        }
    }
    WriteRecords();
    UnlockRegistry();
}

std::vector<CDicMmfNameInfo> CDicMmfDb::Records() {
    if (!LockRegistry()) return {};
    std::vector<CDicMmfNameInfo> copy = recordsInfo_;
    UnlockRegistry();
    return copy;
}

std::string CDicMmfDb::RecordsMappingName() {
    if (!LockRegistry()) return std::string();
    std::string name = registryName_;
    UnlockRegistry();
    return name;
}

// ---- shared image of one dictionary ----

CDicMmfManager::CDicMmfManager(const std::string& prefix, const std::string& mappingName, uint64_t size)
    : mappingName_(mappingName) {
    // The lock shares the image's suffix: "ZmMmfMrp25Dic.00A" is guarded by "ZmMutexMrp25Dic.00A".
    size_t dot = mappingName.find('.');
    std::string mutexName = std::string(kImageMutexPrefix) + (dot == std::string::npos ? "" : mappingName.substr(dot));
    mutex_ = std::make_unique<ferro::platform::NamedLock>(prefix + mutexName);
    // A size out of range leaves view_ closed; IsOpen is then false, and the window and block
    // methods do nothing or return null.
    if (size < kImageHeader || size > 0x7FFFFFFF) return;
    view_ = ferro::platform::SharedMemory::openOrCreate(prefix + mappingName, static_cast<size_t>(size));
}

CDicMmfManager::~CDicMmfManager() = default;

uint8_t* CDicMmfManager::GetWindow(uint32_t offset, uint32_t length) {
    if (!IsOpen()) return nullptr;
    ferro::platform::NamedLockGuard guard(*mutex_, CDicMmfDb::kWaitMs);
    if (!guard.owns()) return nullptr;
    uint8_t* p = bytesOf(view_);
    uint32_t have = le::getU32(p + 4), haveLength = le::getU32(p + 8);
    // The stored window must match exactly, so a request for part of it also misses. Offset 0
    // means that no window has been set.
    if (have == 0 || have != offset || haveLength != length) return nullptr;
    if (offset < kImageHeader || !le::fits(offset, length, view_.size())) return nullptr;
    return p + offset;
}

void CDicMmfManager::SetWindow(const uint8_t* data, uint32_t offset, uint32_t length) {
    if (!IsOpen()) return;
    ferro::platform::NamedLockGuard guard(*mutex_, CDicMmfDb::kWaitMs);
    if (!guard.owns()) return;
    // An offset below 16 would overwrite the header.
    if (offset < kImageHeader || !le::fits(offset, length, view_.size())) return;
    uint8_t* p = bytesOf(view_);
    if (length > 0) std::memcpy(p + offset, data, length);
    // The header remembers a single window, so each call replaces the previous one.
    le::putU32(p + 4, offset);
    le::putU32(p + 8, length);
}

// Gives the position of a block's slot; the caller holds the lock. With the table at 16, block 3
// has its slot at 16 + 3 * 4 = 28.
bool CDicMmfManager::SlotAt(int32_t block, uint64_t& at) {
    const uint8_t* p = bytesOf(view_);
    uint32_t count = le::getU32(p), table = le::getU32(p + 12);
    if (block < 0 || static_cast<uint32_t>(block) >= count || table < kImageHeader) return false;
    if (!le::fits(table, static_cast<uint64_t>(count) * 4, view_.size())) return false;
    at = table + static_cast<uint64_t>(block) * 4;
    return true;
}

uint8_t* CDicMmfManager::GetBlock(int32_t block, uint32_t size) {
    if (!IsOpen()) return nullptr;
    ferro::platform::NamedLockGuard guard(*mutex_, CDicMmfDb::kWaitMs);
    uint64_t at;
    if (!guard.owns() || !SlotAt(block, at)) return nullptr;
    uint8_t* p = bytesOf(view_);
    uint32_t slot = le::getU32(p + at);
    // A slot holds only the block's offset, 0 when nothing is stored. The size is not recorded, so
    // the caller must pass the one used in PutBlock.
    if (slot < kImageHeader || !le::fits(slot, size, view_.size())) return nullptr;
    return p + slot;
}

void CDicMmfManager::PutBlock(int32_t block, const uint8_t* data, uint32_t offset, uint32_t size) {
    if (!IsOpen()) return;
    ferro::platform::NamedLockGuard guard(*mutex_, CDicMmfDb::kWaitMs);
    uint64_t at;
    if (!guard.owns() || !SlotAt(block, at)) return;
    uint8_t* p = bytesOf(view_);
    // The first image stored for a block stays until ResetBlockSlots clears the slot.
    if (le::getU32(p + at) != 0) return;
    uint32_t table = le::getU32(p + 12), count = le::getU32(p);
    // The image must lie in the memory and clear of the header and the slot table.
    if (offset < kImageHeader || !le::fits(offset, size, view_.size())) return;
    // Overlap test of two half-open ranges: a table at 100 with 10 slots covers [100, 140), so a
    // block at 40 may have 60 bytes but not 61.
    if (offset<static_cast<uint64_t>(table) + 4ull * count&& static_cast<uint64_t>(offset) + size> table) return;
    if (size > 0) std::memcpy(p + offset, data, size);
    le::putU32(p + at, offset);
}

void CDicMmfManager::ResetBlockSlots(int32_t count, uint32_t tableOffset) {
    if (!IsOpen() || count < 0) return;
    ferro::platform::NamedLockGuard guard(*mutex_, CDicMmfDb::kWaitMs);
    if (!guard.owns()) return;
    // A table that does not fit is refused before any write, leaving the old one in force.
    if (tableOffset < kImageHeader || !le::fits(tableOffset, static_cast<uint64_t>(count) * 4, view_.size())) return;
    uint8_t* p = bytesOf(view_);
    le::putU32(p, static_cast<uint32_t>(count));
    le::putU32(p + 12, tableOffset);
    // Zeroed slots make all blocks absent; the window fields are not touched.
    std::memset(p + tableOffset, 0, static_cast<size_t>(count) * 4);
}

}  // namespace zmprf
