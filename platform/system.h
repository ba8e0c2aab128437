// Process, user, folder and file facts from the operating system.
//
// Paths are std::filesystem::path holding UTF-8 (convert engine text with codec.h's toUtf8/fromUtf8).
// Nothing here throws; failures are empty results or false.
#pragma once

#include <sys/types.h>
#include <cstdint>

#include <filesystem>
#include <functional>
#include <string>

namespace ferro::platform {

std::uint32_t processId();
std::uint32_t threadId();  // the kernel thread id (gettid), as the log writes it

// Login name of the effective user (from the password database, then $USER); empty when unknown.
std::string currentUserName();

// $TMPDIR when it names an existing folder, else /tmp.
std::filesystem::path tempDirectory();

// The folder for files of the current user that others must not plant or read (the ignore records, the agent's
// lock and requests): the temporary folder itself when only the user can write to it, else its sub-folder
// "ferrolint-<uid>", made with mode 0700 (and set to 0700 when it is the user's own). Empty when that folder is
// not a directory of the user (another user planted it, or it is a link).
std::filesystem::path privateTempDirectory();

// Why privateTempDirectory() is empty, for messages: names the folder, what holds its name and what to do ("the
// private temporary folder /tmp/ferrolint-1000 cannot be used: it is a folder of another user (nobody, uid
// 65534); have it removed, or set TMPDIR to a folder of your own, and run again"); empty when the folder can be
// had (it is made, as privateTempDirectory makes it).
std::string privateTempDirectoryProblem();

// The user name of a user id for messages: "nobody (uid 65534)", else "uid 65534".
std::string userText(uid_t uid);

// Opens `path` (open(2) flags, plus O_NOFOLLOW and O_CLOEXEC) without waiting on a FIFO or a device, and keeps it
// only when it is a regular file of the current user; fd is -1 otherwise.
bool openRegularFile(const std::filesystem::path& path, int flags, int& fd, mode_t mode = 0600);

// Creates a new, empty, uniquely named file "<prefix>XXXXXX<suffix>" in `folder` (the temp folder when empty)
// with mode 0600 and returns its path; empty path on failure (errorText, when given, says why).
// The prefix may not contain '/'.
std::filesystem::path createUniqueTempFile(const std::string& prefix, const std::string& suffix = {},
                                           const std::filesystem::path& folder = {}, std::string* errorText = nullptr);

// The user's application-data folder: $XDG_DATA_HOME when absolute, else ~/.local/share. Created (with its
// parents) when `create` is true and it is missing; empty on failure.
std::filesystem::path appDataDirectory(bool create = false);

// Runs work in a child process of its own (fork) with standard output and error sent to /dev/null, so that
// a library routine that may end the process or print progress cannot do either to the caller; returns the
// child's exit status, or -1 when it could not be run or did not end normally.
int runIsolated(const std::function<int()>& work);

// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config (not created).
std::filesystem::path configDirectory();

// The user's home folder ($HOME, else the password database); empty when unknown.
std::filesystem::path homeDirectory();

// Full path of the executable or shared library that contains `address` (pass the address of a function
// or object of the calling module); empty when unknown.
std::filesystem::path modulePath(const void* address);
// The folder of that module.
std::filesystem::path moduleDirectory(const void* address);
// Full path of the running program (/proc/self/exe).
std::filesystem::path executablePath();

// True when both paths exist and name the same file (same device and inode, links followed).
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

bool fileExists(const std::filesystem::path& path);      // exists, any kind (links followed)
bool isRegularFile(const std::filesystem::path& path);   // exists and is a regular file
bool isDirectory(const std::filesystem::path& path);     // exists and is a folder
// A regular file this process may write. A file reached through a symbolic link that belongs to another user
// counts as read-only: nothing is written through a link into another user's files.
bool isWritableFile(const std::filesystem::path& path);

// Whether `path` is a symbolic link leading to a file of another user than the effective one, or, when the file
// it names does not exist yet, into a folder of another user, or a link another user could have planted
// (linkWriteRefusal). Such a file is read, never written.
bool isLinkToAnotherUsersFile(const std::filesystem::path& path);

// Creates the folder and its missing parents; true when it exists as a folder afterwards. False for an
// empty path.
bool ensureDirectory(const std::filesystem::path& path);

// Creates the folder (mode 0700; its parent must exist) when it is missing; true when it is then a folder of the
// effective user under that very name (not a link that could lead into another user's folder).
bool ensureOwnDirectory(const std::filesystem::path& path);

// Local wall-clock time, broken down.
struct LocalTime {
  int year = 0;         // e.g. 2026
  int month = 0;        // 1-12
  int day = 0;          // 1-31
  int hour = 0;         // 0-23
  int minute = 0;       // 0-59
  int second = 0;       // 0-60
  int millisecond = 0;  // 0-999
  int dayOfWeek = 0;    // 0 = Sunday
};
LocalTime localTimeNow();

// Reads an environment variable; empty when unset.
std::string environmentVariable(const char* name);

// Where this process cannot open `wanted` more files for its limit of open files (RLIMIT_NOFILE): "too many open
// files: this process may have at most N files open at once, ulimit -n, and could open only K more; raise the limit
// and run again". Empty where it can, or where another cause stops it.
std::string openFileLimitProblem(unsigned wanted = 16);

}  // namespace ferro::platform
