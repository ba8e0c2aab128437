// The base library's file: a handle over the operating system's file functions with the four open
// modes of the dictionary-file layer. Failures throw CKPFileException with the Windows error number.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dicstore/kp_string.h"
#include "platform/fs.h"

namespace zmprf {

// Windows error numbers the file layer reports (the dictionary-file exception maps them to its codes).
enum WinError : uint32_t {
    kWinSuccess = 0,
    kWinFileNotFound = 2,
    kWinPathNotFound = 3,
    kWinTooManyOpenFiles = 4,
    kWinAccessDenied = 5,
    kWinInvalidHandle = 6,
    kWinNotEnoughMemory = 8,
    kWinInvalidDrive = 15,
    kWinWriteProtect = 19,
    kWinNotReady = 21,
    kWinSharingViolation = 32,
    kWinHandleDiskFull = 39,
    kWinNetworkAccessDenied = 65,
    kWinInvalidParameter = 87,
    kWinDiskFull = 112,
    kWinNegativeSeek = 131,
    kWinFilenameTooLong = 206,
};

// The one place where an errno value becomes a Windows error number.
uint32_t winErrorFromErrno(int err);

enum KPOpenMode : int32_t {
    kOpenRead = 0,       // read, the file must exist
    kOpenCreate = 1,     // write, created or truncated
    kOpenAppend = 2,     // write, opened or created, positioned at the end
    kOpenReadWrite = 3,  // read and write, opened or created
};

enum KPSeekOrigin : int32_t { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

class CKPFile : public CKPObject {
public:
    CKPFile() = default;
    CKPFile(const CKPFile&) = delete;
    CKPFile& operator=(const CKPFile&) = delete;
    ~CKPFile() override;
    uint32_t ClassId() const override { return kIdKPFile; }

    // path: UTF-8 for the operating system. shareMode is kept for callers; files are not locked.
    virtual void Open(const char* path, int32_t mode, int32_t shareMode);
    virtual void Open(const CKPString& path, int32_t mode, int32_t shareMode);
    virtual void Close();
    virtual uint32_t Read(void* buffer, uint32_t count);
    virtual uint32_t Write(const void* buffer, uint32_t count);
    virtual int64_t Seek(int64_t offset, int32_t origin);
    void SetEndOfFile();

    // A pointer to [offset, offset + size) of a whole-file image held in memory, or null when the file
    // has none or the range does not lie inside it. The base file has none.
    virtual uint8_t* MapRange(uint64_t offset, uint64_t size);

    bool IsOpen() const { return file_.isOpen(); }
    int64_t Length();
    const CKPSJisString& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    int32_t Mode() const { return mode_; }

private:
    ferro::platform::File file_;
    CKPSJisString name_;
    std::string path_;
    int32_t mode_ = 0;
    int32_t shareMode_ = 0;
};

}  // namespace zmprf
