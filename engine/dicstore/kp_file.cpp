#include "engine/dicstore/kp_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zmprf {

uint32_t winErrorFromErrno(int err) {
    switch (err) {
    case 0: return kWinSuccess;
    case ENOENT: return kWinFileNotFound;
    case ENOTDIR: return kWinPathNotFound;
    case ELOOP: return kWinPathNotFound;
    case EMFILE:
    case ENFILE: return kWinTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kWinAccessDenied;
    case EBADF: return kWinInvalidHandle;
    case ENOMEM: return kWinNotEnoughMemory;
    case EROFS: return kWinWriteProtect;
    case ENXIO:
    case ENODEV:
    case EIO: return kWinNotReady;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return kWinSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kWinDiskFull;
    case EINVAL: return kWinNegativeSeek;
    case ENAMETOOLONG: return kWinFilenameTooLong;
    default: return kWinInvalidParameter;
    }
}

CKPFile::~CKPFile() {
    if (fd_ >= 0) ::close(fd_);
}

void CKPFile::Open(const char* path, int32_t mode, int32_t shareMode) {
    name_ = path;
    path_ = path;
    mode_ = mode;
    shareMode_ = shareMode;
    Close();
    int flags;
    switch (mode) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenCreate: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case kOpenAppend: flags = O_WRONLY | O_CREAT; break;
    case kOpenReadWrite: flags = O_RDWR | O_CREAT; break;
    default: throw CKPFileException(kFileOpOpen, kWinInvalidParameter);
    }
    int fd = ::open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        uint32_t win = winErrorFromErrno(err);
        // A missing folder on the way is a missing path, not a missing file.
        if (err == ENOENT) {
            std::string folder(path);
            size_t slash = folder.find_last_of('/');
            folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
            if (::access(folder.c_str(), F_OK) != 0) win = kWinPathNotFound;
        }
        throw CKPFileException(kFileOpOpen, win);
    }
    fd_ = fd;
    if (mode == kOpenAppend && ::lseek(fd_, 0, SEEK_END) < 0) {
        throw CKPFileException(kFileOpOpen, winErrorFromErrno(errno));
    }
}

void CKPFile::Open(const CKPString& path, int32_t mode, int32_t shareMode) {
    CKPAnkString narrow;
    narrow = path;
    Open(narrow.c_str(), mode, shareMode);
}

void CKPFile::Close() {
    if (fd_ < 0) return;
    if (::close(fd_) != 0 && errno != EINTR) throw CKPFileException(kFileOpClose, winErrorFromErrno(errno));
    fd_ = -1;
}

uint32_t CKPFile::Read(void* buffer, uint32_t count) {
    uint32_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw CKPFileException(kFileOpRead, winErrorFromErrno(errno));
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t CKPFile::Write(const void* buffer, uint32_t count) {
    uint32_t done = 0;
    auto* in = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::write(fd_, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw CKPFileException(kFileOpWrite, winErrorFromErrno(errno));
        }
        done += static_cast<uint32_t>(n);
    }
    return done;
}

int64_t CKPFile::Seek(int64_t offset, int32_t origin) {
    int whence;
    switch (origin) {
    case kSeekBegin: whence = SEEK_SET; break;
    case kSeekCurrent: whence = SEEK_CUR; break;
    case kSeekEnd: whence = SEEK_END; break;
    default: throw CKPFileException(kFileOpSeek, 0);
    }
    off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0) throw CKPFileException(kFileOpSeek, winErrorFromErrno(errno));
    return r;
}

void CKPFile::SetEndOfFile() {
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(fd_, pos) != 0) throw CKPFileException(kFileOpWrite, winErrorFromErrno(errno));
}

uint8_t* CKPFile::MapRange(uint64_t, uint64_t) { return nullptr; }

int64_t CKPFile::Length() {
    int64_t here = Seek(0, kSeekCurrent);
    int64_t end = Seek(0, kSeekEnd);
    Seek(here, kSeekBegin);
    return end;
}

}  // namespace zmprf
