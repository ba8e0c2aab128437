// The dictionary-file layer's one exception with its error codes, and the record object through which
// records pass between a dictionary file, its blocks and the file's owner.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dicstore/kp_file.h"

namespace zmprf {

// Error codes of the dictionary-file layer.
enum DicError : int32_t {
    kDicErrMemory = 0x1001,          // memory shortage
    kDicErrAccess = 0x1002,          // file access error (also: a damaged image)
    kDicErrNotFound = 0x1003,        // file not found
    kDicErrTooManyOpen = 0x1004,     // too many open files
    kDicErrSharing = 0x1005,         // sharing violation
    kDicErrReadOnlyFile = 0x1006,    // read-only file
    kDicErrDiskFull = 0x1007,        // disk full
    kDicErrNotReady = 0x1008,        // drive not ready
    kDicErrWriteProtect = 0x1009,    // write protected
    kDicErrReadOnlyFolder = 0x100A,  // read-only folder
    kDicErrNotDictionary = 0x100B,   // not a dictionary file
    kDicErrVersion = 0x100C,         // wrong dictionary version
    kDicErrBlockCount = 0x100D,      // block count full
    kDicErrBlockSize = 0x100E,       // block size full
    kDicErrRecordSize = 0x100F,      // record size full
    kDicErrFileName = 0x1010,        // unsuitable file name
    kDicErrNotationLength = 0x1011,  // unsuitable notation length
    kDicErrBlockSizeTail = 0x1012,   // block size full at the tail
};

// The text the owner reports for a code, UTF-8; empty for a code outside the table.
const char* dicErrorText(int32_t code);

class CDicFileException : public CKPException {
public:
    explicit CDicFileException(int32_t code);
    explicit CDicFileException(const CKPException& e);
    explicit CDicFileException(const CKPFileException& e);
    explicit CDicFileException(const CKPMemException& e);
    CDicFileException(const CDicFileException&) = default;
    uint32_t ClassId() const override { return kIdDicFileException; }

    int32_t ErrorCode() const { return error_; }
    // 0x1001 and above unchanged; -1 -> 0x1001; 0 -> 0x1003; anything else 0x1002.
    void SetErrorCode(int32_t code);
    static int32_t normalise(int32_t code);
    static int32_t fromWinError(uint32_t winError);

private:
    int32_t error_ = kDicErrAccess;
    std::array<uint8_t, 128> detail_{};
};

[[noreturn]] void throwDicFileException(int32_t code);

// Runs f and turns base-library exceptions into CDicFileException.
template <class F>
auto translateKPExceptions(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const CDicFileException&) {
        throw;
    } catch (const CKPFileException& e) {
        throw CDicFileException(e);
    } catch (const CKPMemException& e) {
        throw CDicFileException(e);
    } catch (const CKPException& e) {
        throw CDicFileException(e);
    }
}

class CDicRecord : public CKPObject {
public:
    CDicRecord() = default;
    CDicRecord(const CDicRecord&) = delete;
    CDicRecord& operator=(const CDicRecord&) = delete;
    ~CDicRecord() override;
    uint32_t ClassId() const override { return kIdDicRecord; }

    virtual void Set(int32_t value, const uint8_t* address) {
        value_ = value;
        address_ = address;
    }
    virtual void SetRecord(const uint8_t* address) { address_ = address; }
    // Bytes a stored record occupies at an address; `available` is how many bytes the area holds from
    // there, so a subclass never reads past it. 0 in the base class.
    virtual uint32_t StoredSize(const uint8_t* address, uint32_t available) const {
        (void)address;
        (void)available;
        return 0;
    }
    virtual void Notify(int32_t) {}

    // The record to store: copies the bytes (the record owns its data).
    void SetData(const void* data, uint32_t length);
    const uint8_t* Data() const { return data_; }
    uint32_t DataLength() const { return length_; }
    const uint8_t* Address() const { return address_; }
    // Bytes of the record area from the record address to its end (set with the address by a block).
    uint32_t Available() const { return available_; }
    void SetAvailable(uint32_t available) { available_ = available; }
    int32_t Value() const { return value_; }

private:
    const uint8_t* address_ = nullptr;
    uint32_t available_ = 0;
    uint8_t* data_ = nullptr;
    uint32_t length_ = 0;
    int32_t value_ = 0;
};

}  // namespace zmprf
