#include "platform/fs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

FileResult readFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return failure("cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failure("cannot stat", path, errno);
  if (S_ISDIR(st.st_mode)) return failure("cannot read", path, EISDIR);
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

FileResult statFile(const std::filesystem::path& path, FileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failure("cannot open", path, errno);
  out = FileStamp{S_ISREG(st.st_mode), static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec};
  return success();
}

MappedFile::~MappedFile() {
  if (mapping_) ::munmap(mapping_, bytes_.size());
}

FileResult mapFile(const std::filesystem::path& path, std::shared_ptr<const MappedFile>& out, std::size_t maxBytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return failure("cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failure("cannot stat", path, errno);
  if (S_ISDIR(st.st_mode)) return failure("cannot read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) return failure("cannot map", path, ENODEV);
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

FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
  if (path.empty() || !path.has_filename()) return failure("cannot write", path, EINVAL);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp.XXXXXX")).string();
  Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return failure("cannot create a temporary file for", path, errno);
  const std::filesystem::path temp(pattern);
  auto abandon = [&](const char* operation, int code) {
    ::close(fd.release());
    ::unlink(temp.c_str());
    return failure(operation, path, code);
  };
  if (::fchmod(fd.get(), static_cast<mode_t>(mode) & ~currentUmask()) != 0) return abandon("cannot set mode of", errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return abandon("cannot flush", errno);
  if (::close(fd.release()) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    return failure("cannot close", path, code);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    return failure("cannot replace", path, code);
  }
  syncFolder(folder);
  return success();
}

}  // namespace ferro::platform
