// Small file helpers with clear errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::platform {

struct FileResult {
  bool ok = false;
  int errorCode = 0;      // errno of the failing call, 0 on success
  std::string errorText;  // "<operation> <path>: <strerror>" on failure
  explicit operator bool() const { return ok; }
};

// What a file of mode `mode` (st_mode) that is not a regular file is, for messages: "a folder", "a device",
// "a FIFO", "a socket", else "not a regular file".
const char* fileKindText(std::uint32_t mode);

// Reads a whole file into `out` (binary). Refuses files larger than `maxBytes`. Only a regular file is read: the
// file is opened without waiting (a FIFO without a writer, a device), and anything else is refused at once
// (EISDIR for a folder, EINVAL with a text saying what it is: "it is a FIFO, not a regular file").
FileResult readFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes = std::size_t(1) << 30);

// Writes `bytes` to a temporary file (".<name>.tmp.XXXXXX") in the same folder, flushes it to disk and renames
// it over `path`, so readers see either the old or the new file, never a part.
// - A symbolic link is followed: the file it names (through any chain of links) is replaced, the link stays.
//   A link another user could have planted (linkWriteRefusal) is refused (EACCES), and so is a link to a file
//   of another user (or, for a file still to be made, into a folder of another user): nothing is written
//   through a link outside the user's own files. The folder written is held open while the file is checked
//   and replaced, so a name changed meanwhile never redirects the write.
// - Only a regular file is replaced: a device, a FIFO or a socket under the name or at the end of its links is
//   refused (EINVAL, the text saying what it is).
// - A file that exists keeps its permission bits; a new one gets `mode` (before umask). A private `mode` (no
//   bits for group and others) is never widened by the old file's bits.
// - Temporaries of this kind left beside the file by a writer that died are removed first (each writer holds
//   a lock on its temporary while it works, so another's temporary in the making is never taken).
// - On failure the old file is left as it was and the temporary removed; errorCode tells why (ENOSPC: full).
FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

// Temporaries that their writer holds locked (flock) from creation until it renames or removes them: named
// `prefix` + 6 characters in `folder`, mode 0600. makeLockedTemporaryFile makes one and takes its lock (0, with
// the name and the open descriptor; else an errno value); removeAbandonedTemporaryFiles removes those of the
// user whose lock can be taken, left by writers that died, and never one a living writer holds.
int makeLockedTemporaryFile(const std::filesystem::path& folder, const std::string& prefix, std::string& made, int& fd);
void removeAbandonedTemporaryFiles(const std::filesystem::path& folder, const std::string& prefix);

// Keeps a file that cannot be used (a damaged dictionary) under a new name beside it instead of deleting it:
// "<name>.<label>-YYYYMMDD-HHMMSS" (local time), with "-2", "-3" ... when that name is taken; never replaces a
// file. `keptAs` is the new name. Of the files kept for one name and label, the kKeptAsideLimit kept last stay
// (by the time each was set aside, not by the stamp in its name, which a clock or time zone set back makes
// lie); older ones are removed, and the file this call keeps is never among them. Only names in the file's own
// folder are renamed or removed: a symbolic link is refused (EPERM, the text naming where it leads) and neither
// it nor the file it leads to is touched.
inline constexpr std::size_t kKeptAsideLimit = 5;
FileResult keepFileAside(const std::filesystem::path& file, const std::string& label, std::filesystem::path& keptAs);
// The files kept aside for `file` under `label` in its folder (links at `file` not followed), kept first
// first: by their status change time (set by the rename that kept them), then by the stamp in the name.
std::vector<std::filesystem::path> filesKeptAside(const std::filesystem::path& file, const std::string& label);

// A store file that could not be used (a user dictionary the engine does not attach), settled under its lock
// (FileLock, waiting at most lockWaitMs for one holder): `usableNow` tries it again (a writer may have replaced
// it meanwhile); a file that can be read but is still not usable is damaged and kept aside (keepFileAside,
// `label`). A link, a file that cannot be read and a file that cannot be renamed are left where they are.
struct UnusableFile {
  enum class Outcome {
    usable,      // usable after all
    gone,        // no regular file there any more (set aside by another process meanwhile)
    keptAside,   // renamed to `kept`
    link,        // a symbolic link to `target`: neither is touched
    unreadable,  // cannot be read (`why`)
    busy,        // another process held the lock for the whole wait
    notLocked,   // its lock cannot be had (`why`)
    notRenamed,  // damaged, but it cannot be renamed (`why`)
  };
  Outcome outcome = Outcome::notLocked;
  std::filesystem::path kept, target;
  std::string why;
};
UnusableFile settleUnusableFile(const std::filesystem::path& file, const std::string& label, std::uint32_t lockWaitMs,
                                const std::function<bool()>& usableNow);
// What a message says of such a file, `what` naming its kind ("the user dictionary "), `named` the file and `link`
// the name that is a link: "… was damaged and is kept as K", "… is a link to T, which cannot be used; the link and
// the file it leads to are left as they are", "… cannot be read (why)", "… cannot be used now (why)", "… is
// damaged and cannot be set aside (why)"; empty for a file usable or gone.
std::string unusableFileNote(const UnusableFile& settled, const std::string& what, const std::filesystem::path& named,
                             const std::filesystem::path& link);

// The file a path names once symbolic links are followed (the path itself when it is no link, or when the
// last link names a file that does not exist yet: then the name it gives). ELOOP after 40 links.
int resolveLinks(const std::filesystem::path& path, std::filesystem::path& out);

// Why nothing may be written through the links at `path`, for messages; empty when `path` is no link or each
// link on the way may be followed. The effective user follows its own links and the superuser's; in a sticky
// folder that other users may write (/tmp), only its own and those of the folder's owner (the kernel's
// protected_symlinks rule, applied whether or not the system has it switched on). Each link is judged on the
// folder it was read in: one replaced while it is followed is refused.
std::string linkWriteRefusal(const std::filesystem::path& path);

// For tests: makes writes of writeFileAtomic fail with `errorCode` once `bytesAllowed` bytes of them were written
// in this process (errorCode 0 turns it off). Stands in for a full disk where no small file system can be made.
void injectWriteFailureForTesting(std::uint64_t bytesAllowed, int errorCode);

// An exclusive lock of one file among processes, held on a companion file beside the file (".<name>.lock", mode
// 0600; lockFileOf). The lock belongs to the file, not to the name it is reached by: a symbolic link at the name
// is followed to the file it leads to (or, for one still to be made, to the name the last link gives), and the
// folders of the path are the kernel's to follow, so a change through a link, through a link to the folder or
// through a path with "." or ".." waits for a change by the file's own name. A link into a file (or a folder) of
// another user is the exception: nothing is written through it, and its lock stays beside the link, so that no
// file is made where it leads. flock: the kernel releases it when its holder dies, so a killed writer never leaves
// it taken. Waiters take turns (".<name>.lock.wait" counts them): one that arrives while others wait queues
// behind them rather than taking the lock first.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Waits for the lock of `path` while the holders take turns, and at most timeoutMs for one holder. 0 when held;
  // EWOULDBLOCK when one other holder kept it for timeoutMs (no other process had it meanwhile); the errno value of a lock file that cannot be made or opened (never a FIFO or a link); EISDIR
  // or EINVAL, with no lock file made, when `path` names a folder or another file that is not a regular file
  // (a device, a FIFO) through its links.
  int lock(const std::filesystem::path& path, std::uint32_t timeoutMs);
  void unlock();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The companion file FileLock holds for `path` (".<name>.lock" beside the file a link at `path` leads to; its
// ".wait" file is the same name with ".wait" after it).
std::filesystem::path lockFileOf(const std::filesystem::path& path);

// One name of the file `path` names that every way of reaching it shares, for keys of locks held within one
// process: the real path of the folder of the file a link leads to (as lockFileOf follows it) and its name. The
// path itself, made absolute, when the folder cannot be resolved.
std::string sharedNameOf(const std::filesystem::path& path);

// Why the lock files FileLock keeps for `path` (lockFileOf and its ".wait" file) cannot be used, for
// messages: "F is a symbolic link, not <what>: remove it, and run again" (a folder, a FIFO, a socket, a device
// likewise), `what` naming the lock ("the user dictionary's lock file"); empty when each is a regular file or
// missing.
std::string lockFileProblemText(const std::filesystem::path& path, const std::string& what);

// Who holds a lock (flock) on the file, for messages: "process 1234 (ferrolint-register)"; empty when nobody
// does or it cannot be told (from /proc/locks).
std::string lockHolderText(const std::filesystem::path& lockFile);

// What tells one version of a file from another: kind, size and modification time (links followed).
struct FileStamp {
  bool regular = false;
  std::uint64_t device = 0, inode = 0;  // a file replaced within one clock tick, at the same size, differs here
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
  auto operator<=>(const FileStamp&) const = default;
};
FileResult statFile(const std::filesystem::path& path, FileStamp& out);

// Reads a whole file into `out` as one version of it: `stamp` is the version that was opened (a file renamed
// over `path` meanwhile does not count). Fails with ESTALE when that file was changed in place while it was read
// (its size or time moved, or fewer bytes came than it held). Only a regular file is read, as by readFile.
FileResult readFileVersion(const std::filesystem::path& path, std::string& out, FileStamp& stamp,
                           std::size_t maxBytes = std::size_t(1) << 30);

// A whole file mapped read-only into memory and shared by its holders; the pages stay valid while one holder
// lives, even when the file is replaced on disk (writers replace files, they never rewrite them in place). A file
// that another program cuts short in place takes pages of the mapping with it, and touching them ends the
// process (SIGBUS): map only installed files, and read a user's files (mapFile's callers do).
class MappedFile {
 public:
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

 private:
  friend FileResult mapFile(const std::filesystem::path&, std::shared_ptr<const MappedFile>&, std::size_t);
  MappedFile() = default;
  std::span<const std::uint8_t> bytes_;
  void* mapping_ = nullptr;
};

// Maps a regular file read-only. Refuses anything but a regular file (opened without waiting, as readFile) and
// files larger than `maxBytes`; an empty file gives an empty mapping.
FileResult mapFile(const std::filesystem::path& path, std::shared_ptr<const MappedFile>& out,
                   std::size_t maxBytes = std::size_t(1) << 31);

// An open file for callers that read, write and move within a file themselves (the dictionary store). Every
// call answers 0 or the errno value of the failing call; EINTR is retried.
class File {
 public:
  enum class Mode {
    read,       // the file must exist
    create,     // write only, created or truncated
    append,     // write only, opened or created, positioned at the end
    readWrite,  // read and write, opened or created
  };
  enum class Origin { begin, current, end };

  File() = default;
  ~File();
  File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Closes the file held first. New files get mode 0644 (before umask). Only a regular file is opened, without
  // waiting on a FIFO or a device under the name (EISDIR for a folder, EINVAL for anything else).
  int open(const std::filesystem::path& path, Mode mode);
  int close();
  bool isOpen() const { return fd_ >= 0; }
  // Reads until count bytes or the end of the file; done tells how many came.
  int read(void* buffer, std::size_t count, std::size_t& done);
  int write(const void* buffer, std::size_t count);
  int seek(std::int64_t offset, Origin origin, std::int64_t& position);
  // Cuts the file at the current position.
  int truncateHere();
  // Flushes the file's data to the disk.
  int sync();

 private:
  int fd_ = -1;
};

// Removes a file; 0 or the errno value (ENOENT when there was none).
int removeFile(const std::filesystem::path& path);

// Makes a new empty file of a unique name beside `path` (".<name>.XXXXXX" in its folder) with the
// permission bits `path` has, or `modeWhenMissing` when it does not exist; 0 or the errno value.
int makeTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary,
                        unsigned modeWhenMissing = 0600);

// Copies `from` into the existing file `to` (replacing its bytes, keeping `to`'s name) and gives `to` the
// permission bits of `from`; 0 or the errno value.
int copyFileInto(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes the file at `path` to the disk and renames it over `target` (then flushes the folder), so readers
// see either the old or the new file; 0 or the errno value. `path` is left in place on failure.
int commitFile(const std::filesystem::path& path, const std::filesystem::path& target);

// Text of an errno value (strerror_r).
std::string errnoText(int errorCode);

}  // namespace ferro::platform
