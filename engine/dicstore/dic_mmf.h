// Shared dictionary mappings: a machine-wide registry of dictionaries opened read-only by several
// processes, each dictionary's window and blocks held once in a named shared image.
// Every count and offset read from shared memory is checked against the memory before use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dicstore/kp_file.h"
#include "platform/named_lock.h"
#include "platform/shared_memory.h"

namespace zmprf {

// One registry record.
class CDicMmfNameInfo : public CKPObject {
public:
    static constexpr uint32_t kPathSize = 260;
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kRecordSize = 296;
    uint32_t ClassId() const override { return kIdDicMmfNameInfo; }
    std::string path;
    std::string mappingName;
    uint32_t useCount = 0;
};

// The registry of shared dictionaries.
class CDicMmfDb : public CKPObject {
public:
    static constexpr uint32_t kWaitMs = 1000;
    // prefix: put in front of every named object (empty for the engine's own registry).
    explicit CDicMmfDb(std::string prefix = "");
    ~CDicMmfDb() override;
    uint32_t ClassId() const override { return kIdDicMmfDb; }
    // The engine's registry, created on first use.
    static CDicMmfDb& instance();

    // Registers a use of the dictionary at path; the name of its shared image, or empty.
    std::string RegisterDictionary(const std::string& path);
    void ReleaseDictionary(const std::string& mappingName);
    bool Available() const { return locator_.isOpen(); }
    const std::string& Prefix() const { return prefix_; }

    // The records as last read (for inspection).
    std::vector<CDicMmfNameInfo> Records();
    std::string RecordsMappingName();

private:
    bool LockRegistry();  // takes the lock and refreshes; false when unavailable (lock not held)
    void UnlockRegistry();
    bool OpenRecords();
    void ReadRecords();
    void WriteRecords();
    bool Grow();

    std::string prefix_;
    std::unique_ptr<ferro::platform::NamedLock> mutex_;
    ferro::platform::SharedMemory locator_;
    ferro::platform::SharedMemory records_;
    std::string registryName_;  // from the locator
    std::string openName_;      // of the records mapping that is open
    uint32_t headerSize_ = 16, recordSize_ = CDicMmfNameInfo::kRecordSize, inUse_ = 0, capacity_ = 10;
    std::vector<CDicMmfNameInfo> recordsInfo_;
};

// The shared image of one dictionary.
class CDicMmfManager : public CKPObject {
public:
    CDicMmfManager(const std::string& prefix, const std::string& mappingName, uint64_t size);
    ~CDicMmfManager() override;
    uint32_t ClassId() const override { return kIdDicMmfManager; }
    bool IsOpen() const { return view_.isOpen() && mutex_ && mutex_->isOpen(); }

    // The window [offset, offset + length) in the image, or null when none is there.
    uint8_t* GetWindow(uint32_t offset, uint32_t length);
    void SetWindow(const uint8_t* data, uint32_t offset, uint32_t length);
    // The image of block b (size bytes), or null when it is not there.
    uint8_t* GetBlock(int32_t block, uint32_t size);
    void PutBlock(int32_t block, const uint8_t* data, uint32_t offset, uint32_t size);
    void ResetBlockSlots(int32_t count, uint32_t tableOffset);
    const std::string& MappingName() const { return mappingName_; }

private:
    bool SlotAt(int32_t block, uint64_t& at);

    std::string mappingName_;
    std::unique_ptr<ferro::platform::NamedLock> mutex_;
    ferro::platform::SharedMemory view_;
};

}  // namespace zmprf
