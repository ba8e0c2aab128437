#include "platform/fs.h"
#include "platform/file_problems.h"
#include "platform/system.h"

#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace ferro::platform {
namespace {

FileResult failure(const char* operation, const std::filesystem::path& path, int code) {
  FileResult result;
  result.errorCode = code;
  result.errorText = std::string(operation) + " " + path.string() + ": " + errnoText(code);
  return result;
}

FileResult success() {
  FileResult result;
  result.ok = true;
  return result;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The process umask, read without changing it (umask() itself would race with other threads).
mode_t currentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  mode_t mask = 022;
  if (!status) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    unsigned value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<mode_t>(value);
      break;
    }
  }
  std::fclose(status);
  return mask;
}

void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: the rename is already done
    ::close(fd);
  }
}

}  // namespace

std::string errnoText(int errorCode) {
  char buffer[256];
  // GNU strerror_r returns the text (possibly not in buffer).
  const char* text = strerror_r(errorCode, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("error ") + std::to_string(errorCode);
}

const char* fileKindText(std::uint32_t mode) {
  return S_ISDIR(mode)                      ? "a folder"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
         : S_ISFIFO(mode)                  ? "a FIFO"
         : S_ISSOCK(mode)                  ? "a socket"
                                           : "not a regular file";
}

namespace {

const char* kindOf(mode_t mode) { return fileKindText(mode); }

// Opens a file without waiting (a FIFO without a writer, a device under the name would hold the open for ever)
// and keeps it only when it is a regular file, which then reads and writes blocking as usual. 0, or the errno:
// EISDIR for a folder, EINVAL for anything else that is not a regular file. `st` describes what was opened.
int openRegular(const std::filesystem::path& path, int flags, mode_t mode, Fd& fd, struct stat& st) {
  fd.reset(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
  if (fd.get() < 0) return errno;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (const int status = ::fcntl(fd.get(), F_GETFL); status != -1) ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  return 0;
}

// openRegular for reading, with a text saying what refused file it is ("it is a FIFO, not a regular file").
FileResult openRegularForReading(const std::filesystem::path& path, Fd& fd, struct stat& st) {
  st = {};
  const int code = openRegular(path, O_RDONLY, 0, fd, st);
  if (code == 0) return success();
  if (fd.get() < 0) return failure("cannot open", path, code);
  if (code != EISDIR && code != EINVAL) return failure("cannot stat", path, code);
  FileResult refused = failure("cannot read", path, code);
  refused.errorText = "cannot read " + path.string() + ": it is " + kindOf(st.st_mode) + ", not a regular file";
  return refused;
}

}  // namespace

FileResult readFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes) {
  Fd fd(-1);
  struct stat st {};
  if (FileResult opened = openRegularForReading(path, fd, st); !opened) return opened;
  if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) return failure("cannot read", path, EFBIG);
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("cannot read", path, errno);
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) return failure("cannot read", path, EFBIG);
    data.append(buffer, static_cast<std::size_t>(n));
  }
  out = std::move(data);
  return success();
}

namespace {

FileStamp stampOf(const struct stat& st) {
  return FileStamp{S_ISREG(st.st_mode), static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                   st.st_mtim.tv_nsec};
}

}  // namespace

FileResult readFileVersion(const std::filesystem::path& path, std::string& out, FileStamp& stamp,
                           std::size_t maxBytes) {
  Fd fd(-1);
  struct stat before {};
  if (FileResult opened = openRegularForReading(path, fd, before); !opened) return opened;
  if (before.st_size > 0 && static_cast<std::uint64_t>(before.st_size) > maxBytes) {
    return failure("cannot read", path, EFBIG);
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(before.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("cannot read", path, errno);
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) return failure("cannot read", path, EFBIG);
    data.append(buffer, static_cast<std::size_t>(n));
  }
  struct stat after {};
  if (::fstat(fd.get(), &after) != 0) return failure("cannot stat", path, errno);
  stamp = stampOf(before);
  if (!(stampOf(after) == stamp) || (S_ISREG(before.st_mode) && data.size() != stamp.size)) {
    return failure("changed while it was read:", path, ESTALE);
  }
  out = std::move(data);
  return success();
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int File::open(const std::filesystem::path& path, Mode mode) {
  if (int closed = close(); closed != 0) return closed;
  int flags = O_RDONLY;
  switch (mode) {
    case Mode::read:
      flags = O_RDONLY;
      break;
    case Mode::create:
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case Mode::append:
      flags = O_WRONLY | O_CREAT;
      break;
    case Mode::readWrite:
      flags = O_RDWR | O_CREAT;
      break;
  }
  Fd fd(-1);
  struct stat st {};
  if (const int code = openRegular(path, flags, 0644, fd, st); code != 0) return code;
  if (mode == Mode::append && ::lseek(fd.get(), 0, SEEK_END) < 0) return errno;
  fd_ = fd.release();
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

int File::read(void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int File::write(const void* buffer, std::size_t count) {
  std::size_t done = 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int File::seek(std::int64_t offset, Origin origin, std::int64_t& position) {
  const int whence = origin == Origin::begin ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
  off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (at < 0) return errno;
  position = at;
  return 0;
}

int File::truncateHere() {
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(fd_, at) != 0) return errno;
  return 0;
}

int File::sync() { return ::fsync(fd_) != 0 ? errno : 0; }

int removeFile(const std::filesystem::path& path) { return ::unlink(path.c_str()) != 0 ? errno : 0; }

int makeTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary, unsigned modeWhenMissing) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st {};
  ::fchmod(fd.get(), ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : static_cast<mode_t>(modeWhenMissing));
  temporary = pattern;
  return 0;
}

int copyFileInto(const std::filesystem::path& from, const std::filesystem::path& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  Fd out(::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (out.get() < 0) return errno;
  struct stat st {};
  if (::fstat(in.get(), &st) == 0) ::fchmod(out.get(), st.st_mode & 0777);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
  return ::close(out.release()) != 0 && errno != EINTR ? errno : 0;
}

int commitFile(const std::filesystem::path& path, const std::filesystem::path& target) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) return errno;
  if (::rename(path.c_str(), target.c_str()) != 0) return errno;
  std::filesystem::path folder = target.parent_path();
  syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
  return 0;
}

FileResult statFile(const std::filesystem::path& path, FileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failure("cannot open", path, errno);
  out = stampOf(st);
  return success();
}

MappedFile::~MappedFile() {
  if (mapping_) ::munmap(mapping_, bytes_.size());
}

FileResult mapFile(const std::filesystem::path& path, std::shared_ptr<const MappedFile>& out, std::size_t maxBytes) {
  Fd fd(-1);
  struct stat st {};
  if (FileResult opened = openRegularForReading(path, fd, st); !opened) return opened;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return failure("cannot read", path, EFBIG);
  std::shared_ptr<MappedFile> file(new MappedFile());
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > 0) {
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (mapping == MAP_FAILED) return failure("cannot map", path, errno);
    file->mapping_ = mapping;
    file->bytes_ = std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(mapping), size);
  }
  out = std::move(file);
  return success();
}

namespace {

std::atomic<std::uint64_t> injectedAllowance{0};
std::atomic<int> injectedError{0};

// Writes all of `bytes`, honouring an injected failure.
int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t chunk = bytes.size() - done;
    if (const int injected = injectedError.load()) {
      std::uint64_t allowance = injectedAllowance.load();
      if (allowance == 0) return injected;
      chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, allowance));
      injectedAllowance.store(allowance - chunk);
    }
    ssize_t n = ::write(fd, bytes.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void removeAbandonedTemporaryFiles(const std::filesystem::path& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName(entry->d_name);
    if (entryName.size() != prefix.size() + 6 || entryName.substr(0, prefix.size()) != prefix) continue;
    const std::filesystem::path candidate = folder / std::string(entryName);
    Fd fd(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is at work
    // Still the same file under that name (not renamed into place meanwhile): it is abandoned.
    if (::lstat(candidate.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
      ::unlink(candidate.c_str());
    }
  }
  ::closedir(dir);
}

int makeLockedTemporaryFile(const std::filesystem::path& folder, const std::string& prefix, std::string& made,
                            int& out) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(pattern.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      made = pattern;
      out = fd;
      return 0;
    }
    ::close(fd);
  }
  return EAGAIN;
}

namespace {

// The temporaries of writeFileAtomic: ".<name>.tmp.XXXXXX" beside the file.
void removeAbandonedTemporaries(const std::filesystem::path& folder, const std::string& name) {
  removeAbandonedTemporaryFiles(folder, "." + name + ".tmp.");
}

int makeLockedTemporary(const std::filesystem::path& folder, const std::string& name, std::string& made, int& out) {
  return makeLockedTemporaryFile(folder, "." + name + ".tmp.", made, out);
}

}  // namespace

namespace {

// The text for a store name that is a symbolic link where a file would be renamed or removed.
std::string linkLeftText(const std::filesystem::path& link) {
  std::filesystem::path target;
  const std::string leadsTo = resolveLinks(link, target) == 0 ? "a link to " + target.string() : "a symbolic link";
  return link.string() + " is " + leadsTo + "; the file a link leads to is never renamed or removed";
}

}  // namespace

FileResult keepFileAside(const std::filesystem::path& file, const std::string& label, std::filesystem::path& keptAs) {
  keptAs.clear();
  // The name itself, in its own folder: a link is never followed to rename the file it leads to (another user's,
  // in a folder of theirs), and the link is left as it is.
  struct stat named {};
  if (::lstat(file.c_str(), &named) != 0) return failure("cannot rename", file, errno);
  if (S_ISLNK(named.st_mode)) {
    FileResult refused = failure("cannot rename", file, EPERM);
    refused.errorText = linkLeftText(file);
    return refused;
  }
  const LocalTime now = localTimeNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  const std::string base = file.filename().string() + "." + label + stamp;
  const std::filesystem::path folder = file.parent_path();
  for (int number = 1; number <= 100; ++number) {
    const std::filesystem::path target = folder / (number == 1 ? base : base + "-" + std::to_string(number));
    int renamed = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL) {
      // A file system without that flag: a second name (refused when taken), then the first one removed.
      renamed = ::link(file.c_str(), target.c_str());
      if (renamed == 0 && ::unlink(file.c_str()) != 0) {
        const int code = errno;
        ::unlink(target.c_str());
        return failure("cannot rename", file, code);
      }
    }
    if (renamed == 0) {
      keptAs = target;
      // Repeated damage must not fill the disk: only the newest few are kept (names beside this one only), and
      // never the one just kept, whatever its stamp says (it counts among the few).
      std::vector<std::filesystem::path> others = filesKeptAside(file, label);
      std::erase(others, target);
      for (std::size_t old = 0; old + kKeptAsideLimit < others.size() + 1; ++old) ::unlink(others[old].c_str());
      return success();
    }
    if (errno != EEXIST) return failure("cannot rename", file, errno);
  }
  return failure("cannot rename", file, EEXIST);
}

std::vector<std::filesystem::path> filesKeptAside(const std::filesystem::path& file, const std::string& label) {
  const std::string prefix = file.filename().string() + "." + label + "-";
  struct Kept {
    std::filesystem::path path;
    struct timespec setAside {};
    unsigned long number = 1;
  };
  std::vector<Kept> kept;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    Kept entry{it->path()};
    // The rename that kept a file set its status change time: the order they were kept in, which the stamp in
    // the name (local time) does not tell once the clock or the time zone went back.
    if (struct stat st {}; ::lstat(it->path().c_str(), &st) == 0) entry.setAside = st.st_ctim;
    // Kept within one second: "-N" for the N-th (names of the same second sort by it).
    const std::string rest = name.substr(prefix.size());
    if (const std::size_t dash = rest.find('-', rest.find('-') + 1); dash != std::string::npos) {
      entry.number = std::strtoul(rest.c_str() + dash + 1, nullptr, 10);
    }
    kept.push_back(std::move(entry));
  }
  const auto order = [&prefix](const Kept& a, const Kept& b) {
    if (a.setAside.tv_sec != b.setAside.tv_sec) return a.setAside.tv_sec < b.setAside.tv_sec;
    if (a.setAside.tv_nsec != b.setAside.tv_nsec) return a.setAside.tv_nsec < b.setAside.tv_nsec;
    const std::string stampA = a.path.filename().string().substr(prefix.size(), 15);
    const std::string stampB = b.path.filename().string().substr(prefix.size(), 15);
    return stampA != stampB ? stampA < stampB : a.number < b.number;
  };
  std::sort(kept.begin(), kept.end(), order);
  std::vector<std::filesystem::path> paths;
  for (Kept& entry : kept) paths.push_back(std::move(entry.path));
  return paths;
}

UnusableFile settleUnusableFile(const std::filesystem::path& file, const std::string& label,
                                std::uint32_t lockWaitMs, const std::function<bool()>& usableNow) {
  UnusableFile settled;
  // A link is never set aside, so it needs no lock: none is made where it leads.
  struct stat atName {};
  const bool link = ::lstat(file.c_str(), &atName) == 0 && S_ISLNK(atName.st_mode);
  FileLock lock;
  if (const int code = link ? 0 : lock.lock(file, lockWaitMs); code != 0) {
    settled.outcome = code == EWOULDBLOCK ? UnusableFile::Outcome::busy : UnusableFile::Outcome::notLocked;
    settled.why = code == EWOULDBLOCK ? "another program holds it" : errnoText(code);
    return settled;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    settled.outcome = UnusableFile::Outcome::gone;  // set aside by another process meanwhile
    return settled;
  }
  if (usableNow()) {
    settled.outcome = UnusableFile::Outcome::usable;
    return settled;
  }
  Fd fd(-1);
  if (FileResult readable = openRegularForReading(file, fd, st); !readable) {
    settled.outcome = UnusableFile::Outcome::unreadable;
    settled.why = readable.errorText;
    return settled;
  }
  if (struct stat named {}; ::lstat(file.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
    settled.outcome = UnusableFile::Outcome::link;
    if (resolveLinks(file, settled.target) != 0) settled.target.clear();
    return settled;
  }
  if (FileResult kept = keepFileAside(file, label, settled.kept); !kept) {
    settled.outcome = UnusableFile::Outcome::notRenamed;
    settled.why = kept.errorText;
    return settled;
  }
  settled.outcome = UnusableFile::Outcome::keptAside;
  return settled;
}

std::string unusableFileNote(const UnusableFile& settled, const std::string& what, const std::filesystem::path& named,
                             const std::filesystem::path& link) {
  using Outcome = UnusableFile::Outcome;
  switch (settled.outcome) {
    case Outcome::usable:
    case Outcome::gone:
      return {};
    case Outcome::keptAside:
      return what + named.string() + " was damaged and is kept as " + settled.kept.string();
    case Outcome::link:
      return what + link.string() + " is a link to " + settled.target.string() +
             ", which cannot be used; the link and the file it leads to are left as they are";
    case Outcome::unreadable:
      return what + named.string() + " cannot be read (" + settled.why + ")";
    case Outcome::busy:
    case Outcome::notLocked:
      return what + named.string() + " cannot be used now (" + settled.why + ")";
    case Outcome::notRenamed:
      break;
  }
  return what + named.string() + " is damaged and cannot be set aside (" + settled.why + ")";
}

int resolveLinks(const std::filesystem::path& path, std::filesystem::path& out) {
  std::filesystem::path current = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = current;
      return 0;
    }
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0) return errno;
    const std::filesystem::path target(std::string(buffer.data(), static_cast<std::size_t>(n)));
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return ELOOP;
}

namespace {

// A folder where any user may make names while only each name's owner may replace it: /tmp and its kind.
bool sharedStickyFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Why one link may not be followed to write: the effective user follows its own links and the superuser's,
// and in a shared sticky folder only its own and those of the folder's owner (as the kernel's
// protected_symlinks rule has it, whether or not that rule is switched on).
std::string linkHopRefusal(const struct stat& link, const struct stat& folder, const std::filesystem::path& name) {
  const uid_t self = ::geteuid();
  if (link.st_uid == self) return {};
  if (sharedStickyFolder(folder)) {
    if (link.st_uid == folder.st_uid) return {};
    return name.string() + " is a symbolic link of " + userText(link.st_uid) + " in " +
           name.parent_path().string() + ", a sticky folder other users may write";
  }
  if (link.st_uid == 0) return {};
  return name.string() + " is a symbolic link of another user, " + userText(link.st_uid);
}

}  // namespace

std::string linkWriteRefusal(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hops = 0; hops <= 40; ++hops) {
    std::filesystem::path folder = current.parent_path();
    if (folder.empty()) folder = ".";
    const Fd dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat {}, link {}, again {};
    const std::string name = current.filename().string();
    if (dir.get() < 0 || ::fstat(dir.get(), &folderStat) != 0 || name.empty() ||
        ::fstatat(dir.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
      return {};  // the end of the links: what is written there is checked by the writer on its folder
    }
    if (std::string refused = linkHopRefusal(link, folderStat, current); !refused.empty()) return refused;
    std::vector<char> buffer(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 2);
    const ssize_t n = ::readlinkat(dir.get(), name.c_str(), buffer.data(), buffer.size() - 1);
    // The link read is the one judged: a name replaced in between is refused, not followed.
    if (n < 0 || ::fstatat(dir.get(), name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
        again.st_ino != link.st_ino || again.st_dev != link.st_dev) {
      return current.string() + " changed while its link was followed";
    }
    const std::filesystem::path target(std::string(buffer.data(), static_cast<std::size_t>(n)));
    current = target.is_absolute() ? target : folder / target;
  }
  return {};  // a loop: refused by the writer as what it is
}

std::string unusableFileText(const std::filesystem::path& given) {
  std::filesystem::path path;
  struct stat named {};
  const bool link = ::lstat(given.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
  if (const int code = resolveLinks(given, path); code != 0) {
    return code == ELOOP ? "a loop of symbolic links" : "the link cannot be read (" + errnoText(code) + ")";
  }
  const std::string name = link ? "a link to " + path.string() + ", which" : "it";
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISREG(target.st_mode)) return {};
    if (S_ISDIR(target.st_mode)) return name + " is a folder";
    return name + " is " + kindOf(target.st_mode) + ", not a regular file";
  }
  // Missing: its folder must be there and be a folder.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::filesystem::path existing = folder;
  while (::stat(existing.c_str(), &target) != 0 && existing.has_parent_path() && existing != existing.parent_path()) {
    existing = existing.parent_path();
  }
  if (::stat(existing.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) return existing.string() + " is not a folder";
  if (existing != folder) {
    return link ? name + " is in a folder that does not exist" : "its folder " + folder.string() + " does not exist";
  }
  // Nothing is made through a link in a folder of another user.
  if (link && isLinkToAnotherUsersFile(given)) {
    if (std::string refused = linkWriteRefusal(given); !refused.empty()) {
      return refused + "; nothing is written through a link another user may have planted";
    }
    return name +
           " does not exist, in a folder of another user (nothing is written through a link into another "
           "user's files)";
  }
  return {};
}

std::string folderProblemText(const std::filesystem::path& folder) {
  std::filesystem::path part = folder;
  struct stat st {};
  while (::stat(part.c_str(), &st) != 0) {
    // A part that is there but cannot be followed (a link whose file is missing, a loop) is named as what it is.
    const int code = errno;
    struct stat named {};
    if (::lstat(part.c_str(), &named) == 0) {
      const std::string name = part == folder ? std::string("it") : part.string();
      std::filesystem::path target;
      if (code == ENOENT && resolveLinks(part, target) == 0) {
        return name + " is a link to " + target.string() + ", which does not exist";
      }
      return name + " cannot be followed (" + errnoText(code) + ")";
    }
    if (!part.has_parent_path() || part == part.parent_path()) return {};
    part = part.parent_path();
  }
  if (S_ISDIR(st.st_mode)) return {};
  const std::string kind = S_ISREG(st.st_mode) ? std::string("a file") : std::string(kindOf(st.st_mode));
  const std::string name = part == folder ? std::string("it") : part.string();
  std::filesystem::path target;
  struct stat named {};
  if (::lstat(part.c_str(), &named) == 0 && S_ISLNK(named.st_mode) && resolveLinks(part, target) == 0) {
    return name + " is a link to " + target.string() + ", which is " + kind + ", not a folder";
  }
  return name + " is " + kind + ", not a folder";
}

std::string unreadableFileText(const std::filesystem::path& given) {
  struct stat named {};
  if (::lstat(given.c_str(), &named) != 0) return {};
  if (std::string why = unusableFileText(given); !why.empty()) return why;
  std::filesystem::path path;
  struct stat target {};
  if (!S_ISLNK(named.st_mode) || resolveLinks(given, path) != 0 || ::stat(path.c_str(), &target) == 0) return {};
  return "a link to " + path.string() + ", which does not exist";
}

void injectWriteFailureForTesting(std::uint64_t bytesAllowed, int errorCode) {
  injectedAllowance.store(bytesAllowed);
  injectedError.store(errorCode);
}

FileResult writeFileAtomic(const std::filesystem::path& given, std::string_view bytes, unsigned mode) {
  if (given.empty() || !given.has_filename()) return failure("cannot write", given, EINVAL);
  // A link is followed only where the user may follow it to write: never one another user could have planted.
  if (const std::string refused = linkWriteRefusal(given); !refused.empty()) {
    FileResult result = failure("cannot write", given, EACCES);
    result.errorText = "cannot write " + given.string() + ": " + refused +
                       "; nothing is written through a link another user may have planted";
    return result;
  }
  std::filesystem::path path;
  if (const int code = resolveLinks(given, path); code != 0) return failure("cannot follow the link", given, code);
  if (!path.has_filename()) return failure("cannot write", given, EINVAL);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = path.filename().string();
  // The folder is held open: what is checked below is where the file is written, whatever its path leads to later.
  const Fd dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return failure("cannot write", given, errno);
  struct stat old {}, folderStat {};
  const bool exists = ::fstatat(dir.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(old.st_mode)) return failure("cannot write", given, EISDIR);
  // Only a regular file is replaced: a device, a FIFO or a socket under the name (or at the end of its links)
  // is refused, never swapped for a file that would take its mode.
  if (exists && !S_ISREG(old.st_mode)) {
    FileResult refused = failure("cannot write", given, EINVAL);
    const std::string why = unusableFileText(given);
    refused.errorText = "cannot write " + given.string() + ": " + (why.empty() ? "it changed while it was written" : why);
    return refused;
  }
  // Nothing is written through a link into a file (or a folder) of another user: the link may lead anywhere.
  struct stat named {};
  if (::lstat(given.c_str(), &named) == 0 && S_ISLNK(named.st_mode) && ::fstat(dir.get(), &folderStat) == 0 &&
      (exists ? old.st_uid : folderStat.st_uid) != ::geteuid()) {
    FileResult refused = failure("cannot write", given, EACCES);
    refused.errorText = "cannot write " + given.string() + ": it is a link to " + path.string() +
                        (exists ? ", a file of another user" : ", in a folder of another user") +
                        " (nothing is written through a link into another user's files)";
    return refused;
  }
  mode_t bits = exists ? (old.st_mode & 0777) : (static_cast<mode_t>(mode) & 0777 & ~currentUmask());
  if ((mode & 077) == 0) bits &= static_cast<mode_t>(mode);
  removeAbandonedTemporaries(folder, name);
  std::string pattern;
  int made = -1;
  if (const int code = makeLockedTemporary(folder, name, pattern, made); code != 0) {
    return failure("cannot create a temporary file for", given, code);
  }
  Fd fd(made);
  const std::filesystem::path temp(pattern);
  const std::string tempName = temp.filename().string();
  auto abandon = [&](const char* operation, int code) {
    ::unlink(temp.c_str());
    ::close(fd.release());
    return failure(operation, given, code);
  };
  struct stat held {}, placed {};
  if (::fstat(fd.get(), &held) != 0 || ::fstatat(dir.get(), tempName.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 ||
      held.st_ino != placed.st_ino || held.st_dev != placed.st_dev) {
    return abandon("cannot write (its folder changed meanwhile)", ESTALE);
  }
  if (::fchmod(fd.get(), bits) != 0) return abandon("cannot set mode of", errno);
  if (const int code = writeAll(fd.get(), bytes); code != 0) return abandon("cannot write", code);
  if (::fsync(fd.get()) != 0) return abandon("cannot flush", errno);
  if (::renameat(dir.get(), tempName.c_str(), dir.get(), name.c_str()) != 0) return abandon("cannot replace", errno);
  // Closed after the rename: the lock on the temporary is held until it has its final name.
  if (::close(fd.release()) != 0 && errno != EINTR) return failure("cannot close", given, errno);
  syncFolder(folder);
  return success();
}

FileLock::~FileLock() { unlock(); }

void FileLock::unlock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the flock
  fd_ = -1;
}

namespace {

// Opens (making it when missing) a companion file for flock: no link, no waiting on a FIFO, a regular file.
int openLockFile(const std::filesystem::path& path, int& out) {
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  out = fd.release();
  return 0;
}

// The lock file holds the number of times its lock was had (8 bytes, little-endian on every machine we build
// for): a waiter that sees it change knows the holders are taking turns, not that one of them is stuck.
std::uint64_t turnsTaken(int fd) {
  std::uint64_t turns = 0;
  if (::pread(fd, &turns, sizeof turns, 0) != static_cast<ssize_t>(sizeof turns)) return 0;
  return turns;
}

void countTurn(int fd) {
  const std::uint64_t turns = turnsTaken(fd) + 1;
  // Best effort: a lock file that cannot be written still locks; waiters then only see less progress.
  [[maybe_unused]] const ssize_t written = ::pwrite(fd, &turns, sizeof turns, 0);
}

// The name whose folder holds the lock of `path`: the file a link there leads to, unless it leads into another
// user's files (or cannot be followed: then the lock fails, or is had, where the name is).
std::filesystem::path lockedNameOf(const std::filesystem::path& path) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode) || isLinkToAnotherUsersFile(path)) return path;
  std::filesystem::path target;
  if (resolveLinks(path, target) != 0 || !target.has_filename()) return path;
  return target;
}

}  // namespace

std::filesystem::path lockFileOf(const std::filesystem::path& path) {
  const std::filesystem::path name = lockedNameOf(path);
  std::filesystem::path folder = name.parent_path();
  if (folder.empty()) folder = ".";
  return folder / ("." + name.filename().string() + ".lock");
}

std::string sharedNameOf(const std::filesystem::path& path) {
  const std::filesystem::path name = lockedNameOf(path);
  std::filesystem::path folder = name.parent_path();
  if (folder.empty()) folder = ".";
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
  }
  std::string shared(real);
  std::free(real);
  return (std::filesystem::path(shared) / name.filename()).string();
}

int FileLock::lock(const std::filesystem::path& path, std::uint32_t timeoutMs) {
  unlock();
  // The lock of a file that is there but no regular file (a link to a device or a FIFO) is never had: nothing
  // is written beside such a file.
  if (struct stat target {}; ::stat(path.c_str(), &target) == 0) {
    if (!S_ISREG(target.st_mode)) return S_ISDIR(target.st_mode) ? EISDIR : EINVAL;
  } else if (errno == ELOOP) {
    return ELOOP;
  }
  // Beside the file, whatever name reached it: every name of one file shares its lock.
  const std::filesystem::path lockPath = lockFileOf(path);
  int lockFd = -1, waitFd = -1;
  if (const int code = openLockFile(lockPath, lockFd); code != 0) return code;
  Fd lockFile(lockFd);
  // Fairness: a process that finds others waiting (each holds a shared lock of the ".wait" file while it waits)
  // queues behind them instead of taking the lock the moment it is free, so a writer making change after change
  // cannot keep the others out for their whole wait.
  if (const int code = openLockFile(lockPath.string() + ".wait", waitFd); code != 0) return code;
  Fd waitFile(waitFd);
  const bool othersWaiting = ::flock(waitFile.get(), LOCK_EX | LOCK_NB) != 0;
  if (!othersWaiting) ::flock(waitFile.get(), LOCK_UN);
  if (!othersWaiting && ::flock(lockFile.get(), LOCK_EX | LOCK_NB) == 0) {
    countTurn(lockFile.get());
    fd_ = lockFile.release();
    return 0;
  }
  // The wait is over when one holder has kept the lock for timeoutMs, not when the queue before this process
  // takes that long: every turn another process takes starts the wait anew. So a queue of many processes on a
  // slow machine never answers busy, and a holder that hangs still does.
  std::uint64_t seen = turnsTaken(lockFile.get());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Counted among the waiters until the lock is had or the wait is over. Only a probe holds the ".wait" file
  // exclusively, for a moment; a process that keeps it (a script's flock) makes this wait go by without it.
  while (::flock(waitFile.get(), LOCK_SH | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (;;) {
    if (::flock(lockFile.get(), LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const auto now = std::chrono::steady_clock::now();
    if (const std::uint64_t turns = turnsTaken(lockFile.get()); turns != seen) {
      seen = turns;
      deadline = now + std::chrono::milliseconds(timeoutMs);
    } else if (now >= deadline) {
      return EWOULDBLOCK;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  countTurn(lockFile.get());
  fd_ = lockFile.release();
  return 0;  // waitFile closes here, which ends this process's wait
}

namespace {

// A file of /proc read to its end with plain calls (its size says nothing); false when it cannot be opened.
bool readProcFile(const std::string& path, std::string& out) {
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

std::string lockFileProblemText(const std::filesystem::path& path, const std::string& what) {
  const std::filesystem::path lockPath = lockFileOf(path);
  for (const std::filesystem::path& lock : {lockPath, std::filesystem::path(lockPath.string() + ".wait")}) {
    struct stat st {};
    if (::lstat(lock.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
    const std::string kind = S_ISLNK(st.st_mode) ? std::string("a symbolic link") : std::string(fileKindText(st.st_mode));
    return lock.string() + " is " + kind + ", not " + what + ": remove it, and run again";
  }
  return {};
}

std::string lockHolderText(const std::filesystem::path& lockFile) {
  struct stat st {};
  if (::stat(lockFile.c_str(), &st) != 0) return {};
  char device[64];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::string locks;
  if (!readProcFile("/proc/locks", locks)) return {};
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; lines of waiters start "1: -> ".
  std::size_t at = 0;
  while (at < locks.size()) {
    const std::size_t end = std::min(locks.find('\n', at), locks.size());
    const std::string line = locks.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t next = line.find(' ', i);
      const std::size_t stop = next == std::string::npos ? line.size() : next;
      if (stop > i) fields.push_back(line.substr(i, stop - i));
      i = stop + 1;
    }
    if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != device) continue;
    const std::string pid = fields[4];
    std::string name;
    readProcFile("/proc/" + pid + "/comm", name);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    return "process " + pid + (name.empty() ? std::string() : " (" + name + ")");
  }
  return {};
}

}  // namespace ferro::platform
