// A known moment in a running program, for tests that change a file while it runs: loaded with LD_PRELOAD, it
// stops the program the first time it opens a file whose path ends with FERROLINT_PAUSE_AT (open, open64,
// openat, openat64) after it opened one whose path ends with FERROLINT_PAUSE_AFTER (when that is set), creates
// the file named by FERROLINT_PAUSE_REACHED and waits, before the open is made, until the FIFO named by
// FERROLINT_PAUSE_RESUME is written to and closed. With FERROLINT_PAUSE_WHEN=close it stops instead right after
// the program closed a descriptor of such a file (the file has then been read, or mapped, and let go). The test
// waits for the first file to appear, does what it wants to the program's files, and then writes to the FIFO.
// Every other call goes on as usual.
#undef _FORTIFY_SOURCE  // open is defined here, not wrapped
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> paused{false};
std::atomic<bool> armed{false};

bool endsWith(const char* path, const char* end) {
    const size_t length = std::strlen(path), endLength = std::strlen(end);
    return endLength > 0 && length >= endLength && std::strcmp(path + length - endLength, end) == 0;
}

bool onClose() {
    const char* when = std::getenv("FERROLINT_PAUSE_WHEN");
    return when != nullptr && std::strcmp(when, "close") == 0;
}

void pauseAt(const char* path, bool closed) {
    const char* at = std::getenv("FERROLINT_PAUSE_AT");
    const char* reached = std::getenv("FERROLINT_PAUSE_REACHED");
    const char* resume = std::getenv("FERROLINT_PAUSE_RESUME");
    if (path == nullptr || at == nullptr || reached == nullptr || resume == nullptr) return;
    const char* after = std::getenv("FERROLINT_PAUSE_AFTER");
    if (after != nullptr && *after == '\0') after = nullptr;
    const bool wasArmed = after == nullptr || armed.load();
    if (!closed && after != nullptr && endsWith(path, after)) armed = true;
    if (closed != onClose() || !wasArmed || !endsWith(path, at) || paused.exchange(true)) return;
    using OpenFunction = int (*)(const char*, int, ...);
    static const auto realOpen = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
    const int made = realOpen(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
    // Opening the FIFO for reading waits for its writer; reading to the end waits for it to close.
    const int fifo = realOpen(resume, O_RDONLY | O_CLOEXEC);
    if (fifo < 0) return;
    char buffer[64];
    while (::read(fifo, buffer, sizeof buffer) > 0) {
    }
    ::close(fifo);
}

int openPausing(int folder, const char* path, int flags, va_list arguments) {
    static const auto next = reinterpret_cast<int (*)(int, const char*, int, ...)>(::dlsym(RTLD_NEXT, "openat"));
    const bool withMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = withMode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    pauseAt(path, false);
    return next(folder, path, flags, mode);
}

}  // namespace

extern "C" {

int close(int fd) {
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
    if (!onClose() || paused.load()) return next(fd);
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    const int result = next(fd);
    if (n > 0) {
        path[n] = '\0';
        pauseAt(path, true);
    }
    return result;
}

// Each of the four opening calls takes its mode from its arguments and opens as openat does, after the pause
// when this opening is the moment.
#define OPEN_AFTER_THE_PAUSE(folder)                                    \
    va_list arguments;                                                  \
    va_start(arguments, flags);                                         \
    const int opened = openPausing(folder, path, flags, arguments);     \
    va_end(arguments);                                                  \
    return opened

int open(const char* path, int flags, ...) { OPEN_AFTER_THE_PAUSE(AT_FDCWD); }
int open64(const char* path, int flags, ...) { OPEN_AFTER_THE_PAUSE(AT_FDCWD); }
int openat(int folder, const char* path, int flags, ...) { OPEN_AFTER_THE_PAUSE(folder); }
int openat64(int folder, const char* path, int flags, ...) { OPEN_AFTER_THE_PAUSE(folder); }

}  // extern "C"
