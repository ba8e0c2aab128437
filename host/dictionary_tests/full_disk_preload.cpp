// A full disk for one folder, where the tests cannot mount a small file system: loaded into a program with
// LD_PRELOAD, it makes every write(2) to a file under the folder named by FERROLINT_FULL_FOLDER (an absolute path
// without links) fail with ENOSPC, as a disk without room does. Everything else is written as usual.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool inFullFolder(int fd) {
    const char* folder = std::getenv("FERROLINT_FULL_FOLDER");
    if (folder == nullptr || *folder != '/') return false;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const size_t length = std::strlen(folder);
    return std::strncmp(target, folder, length) == 0 && target[length] == '/';
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    if (count > 0 && inFullFolder(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, bytes, count);
}
