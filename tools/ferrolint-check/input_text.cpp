#include "tools/ferrolint-check/input_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/text_reading.h"

namespace ferro::check {

namespace {

using platform::Encoding;

bool decodeAs(std::string_view bytes, Encoding encoding, std::string& utf8) {
  platform::DecodeResult decoded = platform::decode(bytes, encoding);
  if (decoded.hadErrors) return false;
  utf8 = platform::toUtf8(decoded.text);
  return true;
}

}  // namespace

bool decodeText(std::string_view bytes, InputText& out, std::string& error) {
  out = InputText{};
  bool read = false;
  Encoding encoding = Encoding::utf8;
  if (const std::size_t mark = platform::byteOrderMark(bytes, encoding); mark != 0) {
    // Marked: the byte-order mark chose the encoding, so bytes it cannot read are named by it.
    out.encoding = encoding == Encoding::utf8 ? "UTF-8 with BOM" : platform::encodingName(encoding);
    read = decodeAs(bytes.substr(mark), encoding, out.utf8);
    if (!read) error = "not valid " + out.encoding;
  } else {
    // Unmarked: the encoding whose reading reads as a text (platform/text_reading.h); bytes that read as Japanese
    // in more than one are refused with their readings rather than checked as a text the file may not hold.
    const platform::UnmarkedText told = platform::tellUnmarkedText(bytes);
    if (told.verdict == platform::UnmarkedText::Verdict::ambiguous) {
      error = "cannot tell its encoding: " + platform::describeReadings(told.readings) +
              ": not checked (save it in UTF-8 or with a byte-order mark, and check it again)";
      return false;
    }
    if (told.verdict == platform::UnmarkedText::Verdict::none) {
      error = "not a text in UTF-8, UTF-16, Shift_JIS (CP932) or EUC-JP";
      return false;
    }
    encoding = told.readings.front().encoding;
    out.encoding = platform::encodingName(encoding);
    read = decodeAs(bytes, encoding, out.utf8);
    if (!read) error = "not valid " + out.encoding + " after its first " + std::to_string(platform::kTextDecidingBytes >> 10) +
                       " KiB, which read as " + out.encoding;
  }
  if (!read) return false;
  // A byte-order mark written again after the first (or in a text whose encoding says none) is no character
  // of the text either: it would shift the first line's columns.
  while (out.utf8.rfind("\xEF\xBB\xBF", 0) == 0) out.utf8.erase(0, 3);
  if (out.utf8.find('\0') != std::string::npos) {
    error = "holds a zero character (is it a text file?)";
    return false;
  }
  return true;
}

std::size_t inputLimit() {
  const char* setting = std::getenv("FERROLINT_CHECK_INPUT_LIMIT");
  if (setting == nullptr || *setting == '\0') return kMaxInputBytes;
  char* end = nullptr;
  const unsigned long long limit = std::strtoull(setting, &end, 10);
  return *end == '\0' && limit > 0 && limit < kMaxInputBytes ? static_cast<std::size_t>(limit) : kMaxInputBytes;
}

namespace {

std::string sizeText(std::size_t bytes) {
  return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// Reads `fd` to its end, at most `limit` bytes: false with `error` on a read error or a longer input.
bool readAll(int fd, std::size_t limit, std::string& bytes, std::string& error) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      error = "is larger than the limit of " + sizeText(limit) + " per input: not checked";
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

constexpr const char* kClosedInputError = "cannot be read: standard input is closed";

// Whether a name is one of this program's own open descriptors: /dev/stdin, /dev/fd/N, /proc/self/fd/N (or
// /proc/PID/fd/N with this program's PID).
bool namesOwnDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return true;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), own}) {
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
        path.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// The placeholder of a standard input that was closed when the program started (see holdClosedStandardInput).
struct ClosedInput {
  bool closed = false;
  dev_t device = 0;
  ino_t inode = 0;
};
ClosedInput& closedInput() {
  static ClosedInput placeholder;
  return placeholder;
}

bool isClosedInput(int fd) {
  const ClosedInput& placeholder = closedInput();
  struct stat info {};
  return placeholder.closed && ::fstat(fd, &info) == 0 && info.st_dev == placeholder.device &&
         info.st_ino == placeholder.inode;
}

}  // namespace

bool holdClosedStandardInput() {
  if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF) return false;
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return true;
  if (ends[0] != STDIN_FILENO) {
    ::dup3(ends[0], STDIN_FILENO, 0);
    ::close(ends[0]);
  } else {
    ::fcntl(STDIN_FILENO, F_SETFD, 0);
  }
  ::close(ends[1]);
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) == 0) closedInput() = {true, info.st_dev, info.st_ino};
  return true;
}

bool readText(const std::string& path, InputText& out, std::string& error, std::size_t limit,
              const std::string& command) {
  std::string bytes;
  if (path == "-") {
    if (isClosedInput(STDIN_FILENO)) {
      error = kClosedInputError;
      return false;
    }
    if (!readAll(STDIN_FILENO, limit, bytes, error)) return false;
  } else {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
      error = "no such file";
      return false;
    }
    if (status.type() == std::filesystem::file_type::directory) {
      error = "is a folder, not a file";
      return false;
    }
    // Opened without waiting: a FIFO without a writer would hold the open for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    // Another name of a closed standard input (/dev/stdin, /dev/fd/0, /proc/self/fd/0) opens its placeholder.
    if (isClosedInput(fd)) {
      ::close(fd);
      error = kClosedInputError;
      return false;
    }
    // A named input is a file: a FIFO (whose writer may never come, or never write) or a device is refused, unless
    // the name is one of this program's own descriptors, a stream its caller handed over (a pipe as /dev/stdin,
    // a shell's <(...) as /dev/fd/63), which is read as standard input is.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (!S_ISREG(info.st_mode) && !namesOwnDescriptor(path))) {
      error = std::string("is ") + platform::fileKindText(info.st_mode) +
              ", not a regular file: not read (give a stream as standard input instead: " + command + " - < " + path +
              ")";
      ::close(fd);
      return false;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool read = readAll(fd, limit, bytes, error);
    ::close(fd);
    if (!read) return false;
  }
  return decodeText(bytes, out, error);
}

namespace {

bool endsWithCaseless(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[text.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != end[i]) return false;
  }
  return true;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string markupKind(const std::string& path, std::string_view utf8) {
  for (std::string_view end : {".html", ".htm", ".xhtml"}) {
    if (endsWithCaseless(path, end)) return "HTML";
  }
  for (std::string_view end : {".md", ".markdown"}) {
    if (endsWithCaseless(path, end)) return "Markdown";
  }
  // Closing tags ("</p>", "</div>"); code fences, headings ("# ", "## ") and links ("](") for Markdown.
  std::size_t closingTags = 0, fences = 0, headings = 0, links = 0;
  bool lineStart = true;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '<' && i + 2 < utf8.size() && utf8[i + 1] == '/' && isAsciiLetter(utf8[i + 2])) {
      std::size_t j = i + 2;
      while (j < utf8.size() && (isAsciiLetter(utf8[j]) || (utf8[j] >= '0' && utf8[j] <= '9'))) ++j;
      if (j < utf8.size() && utf8[j] == '>') ++closingTags;
    } else if (c == ']' && i + 1 < utf8.size() && utf8[i + 1] == '(') {
      ++links;
    } else if (lineStart && utf8.compare(i, 3, "```") == 0) {
      ++fences;
    } else if (lineStart && c == '#') {
      std::size_t j = i;
      while (j < utf8.size() && utf8[j] == '#' && j - i < 7) ++j;
      if (j - i <= 6 && j < utf8.size() && utf8[j] == ' ') ++headings;
    }
    lineStart = c == '\n';
  }
  if (closingTags >= 2) return "HTML";
  if (fences >= 2 || headings + links >= 3) return "Markdown";
  return "";
}

}  // namespace ferro::check
