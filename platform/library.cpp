/*
 * Finds, checks and opens shared libraries, and keeps the text of what went wrong. The search over
 * folders and names ends in loadPath(), which has libraryFileProblem() examine the file before
 * dlopen() sees it; a load by bare name runs dlopen() in the header and has its handle wrapped
 * here. Failed loads and symbol lookups go through remember(), so the caller's errorText and the
 * thread's last error hold the same text. An open Library owns its handle until it is closed,
 * moved from or destroyed.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace ferro::platform {

namespace {
// Carries the wanted names into matchModule() and the path back out, since dl_iterate_phdr() hands
// its callback a single untyped pointer.
struct ModuleSearch {
  std::string name;
  std::string alternative;
  std::filesystem::path found;
};

int matchModule(struct dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  // The main program is listed with an empty name, which leaves nothing to compare.
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  std::filesystem::path path(info->dlpi_name);
  const std::string file = path.filename().string();
  if (file == search->name || (!search->alternative.empty() && file == search->alternative)) {
    // Failing to resolve links must not lose the match: the loader's own path is used then. The
    // error_code form also keeps file system errors from being thrown through the C function that
    // calls this.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
    search->found = ec ? path : full;
    // A nonzero result ends dl_iterate_phdr(), so the first match wins.
    return 1;
  }
  return 0;
}
}  // namespace

bool loadedModulePath(const std::string& name, std::filesystem::path& out) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  // "crypto" also looks for "libcrypto.so"; "libcrypto.so.3" has a dot and is compared only as it
  // stands.
  ModuleSearch search{name, name.find('.') == std::string::npos ? "lib" + name + ".so" : std::string(), {}};
  dl_iterate_phdr(matchModule, &search);
  if (search.found.empty()) return false;
  out = search.found;
  return true;
}

namespace {

std::string takeDlError() {
  // dlerror() clears the message it returns, and a later call may reuse its buffer, hence the
  // copy.
  const char* text = ::dlerror();
  return text ? std::string(text) : std::string();
}

// A successful call leaves this text as it was, so it does not tell whether the latest call
// worked.
thread_local std::string tLastError;

void remember(std::string text, std::string* errorText) {
  tLastError = text;
  if (errorText) *errorText = std::move(text);
}

// Reads `size` bytes at `offset`; false when fewer could be read.
bool readAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(out);
  while (size > 0) {
    // pread() may deliver less than asked: with 64 bytes wanted and 40 delivered, the next round
    // asks for 24 at offset + 40. A result of 0 means the end of the file.
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

std::string cutShort(std::uint64_t size, std::uint64_t needed) {
  return "it is cut short: its " + std::to_string(size) + " bytes end before its loadable segments do (at " +
         std::to_string(needed) + " bytes; an interrupted copy or a full disk leaves such a file)";
}

// Why the opened file cannot be a whole library of this machine's kind; empty when its header, its program headers
// and every loadable segment lie within its size. What the loader checks on its own (the kind of ELF file, the
// machine) is left to it.
std::string elfProblem(int fd, std::uint64_t size) {
  ElfW(Ehdr) header{};
  // Only the four magic bytes are read at first, so that a 20-byte text file is called no library
  // while a 20-byte piece of a real one is called cut short.
  if (size < SELFMAG || !readAt(fd, &header, SELFMAG, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return "it is no library (it does not begin with an ELF header)";
  }
  if (size < sizeof header) return cutShort(size, sizeof header);
  if (!readAt(fd, &header, sizeof header, 0)) return "its ELF header cannot be read: " + std::string(std::strerror(errno));
  // The ElfW types describe this process's word size only; the tables of a file laid out otherwise
  // would be misread below.
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    return {};
  }
  const std::uint64_t tableEnd = static_cast<std::uint64_t>(header.e_phoff) +
                                 static_cast<std::uint64_t>(header.e_phnum) * sizeof(ElfW(Phdr));
  // The offset is tested on its own because the sum can wrap: an offset near 2^64 plus a small
  // table would come out small and pass the second test.
  if (header.e_phoff > size || tableEnd > size) return cutShort(size, tableEnd);
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!segments.empty() && !readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) {
    return "its program headers cannot be read: " + std::string(std::strerror(errno));
  }
  // The furthest end of the bytes taken from the file. Segments at 0 with 4096 bytes and at 8192
  // with 1280 need 9472 bytes: a file of 9000 is cut short, one of exactly 9472 passes. p_memsz is
  // not used, as memory beyond p_filesz is zero-filled rather than read.
  std::uint64_t needed = 0;
  for (const ElfW(Phdr)& segment : segments) {
    if (segment.p_type != PT_LOAD) continue;
    const std::uint64_t end = static_cast<std::uint64_t>(segment.p_offset) + segment.p_filesz;
    // An unsigned sum that wrapped is smaller than its first term; untested, such a segment would
    // seem to end early in the file.
    if (end < segment.p_offset) return "its program headers name a segment past any file's end";
    needed = std::max(needed, end);
  }
  return needed > size ? cutShort(size, needed) : std::string();
}

// Joined to a folder, such a name stays directly inside it; an empty name, "." or ".." would
// denote a folder instead.
bool isPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::string libraryFileProblem(const std::filesystem::path& path) {
  // O_NONBLOCK lets a FIFO without a writer open at once instead of waiting, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    switch (error) {
      case ENOENT:
        return "it does not exist";
      case ELOOP:
        return "it is a loop of symbolic links";
      case ENOTDIR:
        return "a part of its path is no folder";
      default:
        return "it cannot be opened: " + std::string(std::strerror(error));
    }
  }
  struct stat status {};
  std::string problem;
  // Asked of the open descriptor, so the type and size belong to the same file whose headers are
  // read next, even if the path is replaced meanwhile.
  if (::fstat(fd, &status) != 0) {
    problem = "it cannot be examined: " + std::string(std::strerror(errno));
  } else if (S_ISDIR(status.st_mode)) {
    problem = "it is a folder, not a library file";
  } else if (S_ISFIFO(status.st_mode)) {
    problem = "it is a FIFO, not a library file";
  } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
    problem = "it is a device, not a library file";
  } else if (S_ISSOCK(status.st_mode)) {
    problem = "it is a socket, not a library file";
  } else if (!S_ISREG(status.st_mode)) {
    problem = "it is no regular file";
  } else if (status.st_size == 0) {
    problem = "it is empty, not a library";
  } else {
    problem = elfProblem(fd, static_cast<std::uint64_t>(status.st_size));
  }
  ::close(fd);
  return problem;
}

Library::~Library() { close(); }

// The source is left closed, so just one object calls dlclose() for the handle.
Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

Library& Library::operator=(Library&& other) noexcept {
  // Without this test, assigning an object to itself would close its own library.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

// Does nothing to the loader when already closed. Addresses obtained from symbol() must not be
// used afterwards, as dlclose() may unmap the library.
void Library::close() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

Library Library::loadPath(const std::filesystem::path& path, std::string* errorText) {
  Library library;
  if (!path.is_absolute()) {
    remember("refusing to load a library by a relative path: " + path.string(), errorText);
    return library;
  }
  // The loader opens what it is given and waits (a FIFO), and maps it whole: a file shorter than its segments ends
  // the process with SIGBUS at the first touch of a missing page. Both are ruled out first.
  if (const std::string problem = libraryFileProblem(path); !problem.empty()) {
    remember(path.string() + ": " + problem, errorText);
    return library;
  }
  ::dlerror();
  // Older loader messages were dropped just above, so the text fetched on failure belongs to this
  // call. RTLD_NOW makes an unresolved function fail here rather than at its first call;
  // RTLD_LOCAL keeps the exports out of other libraries' symbol resolution.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::string text = takeDlError();
    remember(text.empty() ? "cannot load " + path.string() : text, errorText);
    return library;
  }
  library.handle_ = handle;
  library.path_ = path;
  return library;
}

bool Library::acceptSystemName(const std::string& name, std::string* errorText) {
  if (isPlainName(name)) return true;
  remember("a library searched by the system must be a plain file name: " + name, errorText);
  return false;
}

// Must follow the dlopen() directly and on the same thread, because the reason for a null handle
// is still waiting in dlerror().
Library Library::adoptSystemLoad(void* handle, const std::string& name, std::string* errorText) {
  Library library;
  if (!handle) {
    std::string text = takeDlError();
    remember(text.empty() ? "cannot load " + name : text, errorText);
    return library;
  }
  library.handle_ = handle;
  library.path_ = name;
  return library;
}

Library Library::load(const std::vector<std::filesystem::path>& folders, const std::vector<std::string>& names,
                      std::string* errorText) {
  std::string attempts;
  auto note = [&attempts](const std::string& line) {
    if (!attempts.empty()) attempts += "; ";
    attempts += line;
  };
  for (const std::filesystem::path& folder : folders) {
    if (!folder.is_absolute()) {
      note("skipped relative folder '" + folder.string() + "'");
      continue;
    }
    for (const std::string& name : names) {
      if (!isPlainName(name)) {
        note("skipped name '" + name + "'");
        continue;
      }
      std::string error;
      // A failure here also sets the thread's last error to this one attempt; the joined list
      // replaces it if nothing loads.
      Library library = loadPath(folder / name, &error);
      if (library) return library;
      note(error);
    }
  }
  // Each skipped or failed candidate leaves a note, so this is reached empty only without folders
  // or without names.
  if (attempts.empty()) attempts = "no folder or name to search";
  remember(attempts, errorText);
  return Library();
}

void* Library::symbol(const char* name, std::string* errorText) const {
  if (!handle_ || !name) {
    remember(handle_ ? "no symbol name given" : "library is not loaded", errorText);
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  // dlsym() can find a symbol whose value is null, and then dlerror() has no text; that counts as
  // a failure too.
  if (!address) {
    std::string text = takeDlError();
    remember(text.empty() ? std::string("symbol ") + name + " is null" : text, errorText);
  }
  return address;
}

std::string lastLibraryError() { return tLastError; }

}  // namespace ferro::platform
