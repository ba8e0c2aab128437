// Other processes for the dictionary utilities' table tests: one that holds a dictionary's lock as a change of
// another program holds it, and calls made by a user without privileges (a child process that has dropped every
// capability: run as root, it keeps root's user id but may no longer read or write what its modes forbid).
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <ostream>
#include <thread>
#include <utility>

#include "platform/com/unknown.h"
#include "platform/codec.h"
#include "platform/fs.h"

namespace zmprf::com::testing {

// A second process holding the lock of `file` (ferro::platform::FileLock, the lock every change of a user
// dictionary holds) from construction until release() or destruction.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file) : file_(file) {
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(release, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            ferro::platform::FileLock lock;
            const char held = lock.lock(file, 0) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
            char byte = 0;
            while (::read(release[0], &byte, 1) > 0) {
            }  // until the test lets go, or ends
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        if (pid_ > 0 && ::read(ready[0], &held, 1) == 1) held_ = held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    // Waits until another process queues for the lock (a waiter holds the ".wait" companion file shared): true
    // then, false when `over` became true first.
    bool waitForAWaiter(const std::atomic<bool>& over) const {
        const std::filesystem::path wait = ferro::platform::lockFileOf(file_).string() + ".wait";
        while (!over) {
            const int fd = ::open(wait.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                const bool waiting = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
                ::close(fd);
                if (waiting) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

private:
    std::filesystem::path file_;
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// What a utility's call answered: its result and the code and position of its error information.
struct Outcome {
    ferro::platform::com::HRESULT result = 0;
    std::uint32_t code = 0, position = 0;
    bool operator==(const Outcome&) const = default;
};
inline void PrintTo(const Outcome& o, std::ostream* out) {
    *out << std::hex << "0x" << static_cast<std::uint32_t>(o.result) << std::dec << " (" << o.code << ", "
         << o.position << ")";
}

// Runs `call` in a child process without privileges (every capability dropped) and hands back its outcome.
inline Outcome unprivileged(const std::function<Outcome()>& call) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2] = {};
        Outcome outcome{static_cast<ferro::platform::com::HRESULT>(0x8000FFFF), 0, 0};  // E_UNEXPECTED
        if (::syscall(SYS_capset, &header, none) == 0) outcome = call();
        [[maybe_unused]] const ssize_t told = ::write(out[1], &outcome, sizeof outcome);
        ::_exit(0);
    }
    ::close(out[1]);
    Outcome outcome{static_cast<ferro::platform::com::HRESULT>(0x8000FFFF), 0, 0};
    if (pid > 0) {
        Outcome read{};
        if (::read(out[0], &read, sizeof read) == static_cast<ssize_t>(sizeof read)) outcome = read;
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    return outcome;
}

// Who makes a table row's call: the test itself, or a user without privileges.
enum class By { theTest, aUserWithoutPrivileges };

// The outcome of `call`, made by `by` while another process holds the lock of `heldByAnotherProcess` (empty: no
// lock held); none when that process could not take the lock.
inline std::optional<Outcome> outcomeOf(By by, const std::u16string& heldByAnotherProcess,
                                        const std::function<Outcome()>& call) {
    if (by == By::aUserWithoutPrivileges) return unprivileged(call);
    if (heldByAnotherProcess.empty()) return call();
    LockHolder holder(ferro::platform::toUtf8(heldByAnotherProcess));
    if (!holder.held()) return std::nullopt;
    return call();
}

}  // namespace zmprf::com::testing
