// Root of the dictionary-file layer's base library: the root object with class IDs and its own
// allocation, and the exception family for memory and file failures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zmprf {

// Class IDs of the base library and of the dictionary-file layer.
enum KPClassId : uint32_t {
    kIdKPObject = 1,
    kIdKPString = 5,
    kIdKPAnkString = 6,
    kIdKPSJisString = 7,
    kIdKPFile = 12,
    kIdKPException = 1000,
    kIdKPMemException = 1001,
    kIdKPFileException = 1002,
    kIdDicData = 0x2810,
    kIdDicTable = 0x2811,
    kIdDicCmnHeader = 0x2813,
    kIdDicTableInfo = 0x2814,
    kIdDicTableManager = 0x2815,
    kIdDicFileException = 0x2816,
    kIdDicBlockInfoHeader = 0x2818,
    kIdDicBlockInfo = 0x2819,
    kIdDicBlock = 0x281B,
    kIdDicBlockForCB = 0x281C,
    kIdDicInternalCode = 0x281D,
    kIdDicKeyIndex = 0x281E,
    kIdDicKeyData = 0x281F,
    kIdDicFile = 0x2822,
    kIdDicRecord = 0x2823,
    kIdDicCodeList = 0x2824,
    kIdDicBC = 0x2825,
    kIdDicLongBC = 0x2826,
    kIdDicBcList = 0x2827,
    kIdDicTree = 0x2828,
    kIdDicTopIndexTbl = 0x282D,
    kIdDicTangoIDData = 0x282E,
    kIdDicMmfNameInfo = 0x2830,
    kIdDicMmfDb = 0x2831,
    kIdDicLongBCForCB = 0x2832,
    kIdDicMmfManager = 0x2834,
};

class CKPObject {
public:
    CKPObject() = default;
    virtual ~CKPObject() = default;
    virtual uint32_t ClassId() const { return kIdKPObject; }

    // Allocation from the C run-time heap; exhaustion throws CKPMemException (code -1).
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;
};

class CKPException : public CKPObject {
public:
    explicit CKPException(int32_t code = 0) : code_(code) {}
    CKPException(const CKPException&) = default;
    uint32_t ClassId() const override { return kIdKPException; }
    int32_t Code() const { return code_; }

protected:
    int32_t code_;
};

class CKPMemException : public CKPException {
public:
    CKPMemException() : CKPException(-1) {}
    CKPMemException(const CKPMemException&) = default;
    uint32_t ClassId() const override { return kIdKPMemException; }
};

// Operation codes of CKPFileException.
enum KPFileOp : int32_t { kFileOpOpen = 0, kFileOpWrite = 1, kFileOpRead = 2, kFileOpSeek = 3, kFileOpClose = 5 };

class CKPFileException : public CKPException {
public:
    // code: the failed operation (KPFileOp); osError: the Windows error number of the failure.
    CKPFileException(int32_t code, uint32_t osError) : CKPException(code), osError_(osError) {}
    CKPFileException(const CKPFileException&) = default;
    uint32_t ClassId() const override { return kIdKPFileException; }
    uint32_t OsError() const { return osError_; }

private:
    uint32_t osError_;
};

}  // namespace zmprf
