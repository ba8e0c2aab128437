#include "engine/dicstore/dic_work_copy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/dicstore/dic_file_exception.h"

namespace zmprf {

namespace {

[[noreturn]] void throwErrno(int err) {
    int32_t code = CDicFileException::fromWinError(winErrorFromErrno(err));
    throwDicFileException(code == 0 ? kDicErrAccess : code);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int createTemp(const std::string& path, std::string& out) {
    std::string pattern = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throwErrno(errno);
    out.assign(name.data());
    return fd;
}

}  // namespace

std::string makeWorkFile(const std::string& path) {
    std::string work;
    int fd = createTemp(path, work);
    struct stat st;
    mode_t mode = 0644;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;
    ::fchmod(fd, mode);
    ::close(fd);
    return work;
}

std::string makeWorkCopy(const std::string& path) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && errno != ENOENT) throwErrno(errno);
    std::string work;
    int out = createTemp(path, work);
    struct stat st;
    if (in >= 0 && ::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 0777);
    std::vector<char> buffer(1 << 16);
    int err = 0;
    while (in >= 0) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    if (in >= 0) ::close(in);
    ::close(out);
    if (err) {
        ::unlink(work.c_str());
        throwErrno(err);
    }
    return work;
}

void commitWorkCopy(const std::string& work, const std::string& path) {
    int fd = ::open(work.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(work.c_str());
        throwErrno(err);
    }
    ::close(fd);
    if (::rename(work.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(work.c_str());
        throwErrno(err);
    }
}

}  // namespace zmprf
