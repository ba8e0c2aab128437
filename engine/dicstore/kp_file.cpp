/*
 * Opens, reads, writes and positions files through the platform layer's File object and reports
 * failures as CKPFileException. Nonzero results of the platform calls pass through
 * winErrorFromErrno, so a caller gets the failed operation together with a Windows error number.
 * One CKPFile holds one handle: Open closes whatever was open before, and Read, Write, Seek and
 * SetEndOfFile then work on that handle.
 */
#include "engine/dicstore/kp_file.h"

#include <cerrno>

#include "platform/system.h"

namespace zmprf {

// Several causes share one number, so the errno cannot be recovered from the exception. EINVAL
// becomes the negative-seek error because seeking to before the start of a file fails with it;
// unlisted values end as kWinInvalidParameter.
uint32_t winErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return kWinSuccess;
        case ENOENT:
            return kWinFileNotFound;
        case ENOTDIR:
            return kWinPathNotFound;
        case ELOOP:
            return kWinPathNotFound;
        case EMFILE:
        case ENFILE:
            return kWinTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return kWinAccessDenied;
        case EBADF:
            return kWinInvalidHandle;
        case ENOMEM:
            return kWinNotEnoughMemory;
        case EROFS:
            return kWinWriteProtect;
        case ENXIO:
        case ENODEV:
        case EIO:
            return kWinNotReady;
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:
            return kWinSharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kWinDiskFull;
        case EINVAL:
            return kWinNegativeSeek;
        case ENAMETOOLONG:
            return kWinFilenameTooLong;
        default:
            return kWinInvalidParameter;
    }
}

CKPFile::~CKPFile() = default;

void CKPFile::Open(const char* path, int32_t mode, int32_t shareMode) {
    using ferro::platform::File;
    name_ = path;
    path_ = path;
    mode_ = mode;
    shareMode_ = shareMode;
    // Name, path and mode already describe the new file here and stay that way if a later step
    // throws. The old file is closed before the mode is checked, so an unknown mode also ends the
    // use of the old file.
    Close();
    File::Mode fileMode;
    switch (mode) {
        case kOpenRead:
            fileMode = File::Mode::read;
            break;
        case kOpenCreate:
            fileMode = File::Mode::create;
            break;
        case kOpenAppend:
            fileMode = File::Mode::append;
            break;
        case kOpenReadWrite:
            fileMode = File::Mode::readWrite;
            break;
        default:
            throw CKPFileException(kFileOpOpen, kWinInvalidParameter);
    }
    if (int err = file_.open(path, fileMode); err != 0) {
        uint32_t win = winErrorFromErrno(err);
        // A missing folder on the way is a missing path, not a missing file.
        if (err == ENOENT) {
            // The parent folder decides between the two errors: "/a/b.dic" gives "/a", "/b.dic"
            // gives "/", and a bare "b.dic" gives ".".
            std::string folder(path);
            size_t slash = folder.find_last_of('/');
            folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
            if (!ferro::platform::fileExists(folder)) win = kWinPathNotFound;
        }
        throw CKPFileException(kFileOpOpen, win);
    }
}

void CKPFile::Open(const CKPString& path, int32_t mode, int32_t shareMode) {
    CKPAnkString narrow;
    // The bytes are taken over as they are, with no character set conversion.
    narrow = path;
    Open(narrow.c_str(), mode, shareMode);
}

void CKPFile::Close() {
    if (int err = file_.close(); err != 0) throw CKPFileException(kFileOpClose, winErrorFromErrno(err));
}

uint32_t CKPFile::Read(void* buffer, uint32_t count) {
    size_t done = 0;
    if (int err = file_.read(buffer, count, done); err != 0)
        throw CKPFileException(kFileOpRead, winErrorFromErrno(err));
    // May be less than count without an exception, so callers that need the full amount must
    // compare the two.
    return static_cast<uint32_t>(done);
}

uint32_t CKPFile::Write(const void* buffer, uint32_t count) {
    if (int err = file_.write(buffer, count); err != 0) throw CKPFileException(kFileOpWrite, winErrorFromErrno(err));
    return count;
}

int64_t CKPFile::Seek(int64_t offset, int32_t origin) {
    using Origin = ferro::platform::File::Origin;
    Origin from;
    switch (origin) {
        case kSeekBegin:
            from = Origin::begin;
            break;
        case kSeekCurrent:
            from = Origin::current;
            break;
        case kSeekEnd:
            from = Origin::end;
            break;
        default:
            // An unknown origin never reaches the operating system, hence the error number 0.
            throw CKPFileException(kFileOpSeek, 0);
    }
    int64_t position = 0;
    if (int err = file_.seek(offset, from, position); err != 0)
        throw CKPFileException(kFileOpSeek, winErrorFromErrno(err));
    return position;
}

void CKPFile::SetEndOfFile() {
    // Reported as a write failure, since KPFileOp has no code for truncation.
    if (int err = file_.truncateHere(); err != 0) throw CKPFileException(kFileOpWrite, winErrorFromErrno(err));
}

uint8_t* CKPFile::MapRange(uint64_t, uint64_t) { return nullptr; }

int64_t CKPFile::Length() {
    // Measures by moving: at position 10 of a 100-byte file, here is 10 and end is 100, and the
    // last Seek returns to 10.
    int64_t here = Seek(0, kSeekCurrent);
    int64_t end = Seek(0, kSeekEnd);
    Seek(here, kSeekBegin);
    return end;
}

}  // namespace zmprf
