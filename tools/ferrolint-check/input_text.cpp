#include "tools/ferrolint-check/input_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/codec.h"

namespace ferro::check {

namespace {

using platform::Encoding;

// UTF-16 without a byte-order mark: an even length with zero bytes (which no text in the other encodings holds)
// nearly all in one byte column. Line ends, spaces, digits and Latin letters give them; a few characters such as
// U+3000 and U+4E00 put one in the other column.
bool looksLikeUtf16(std::string_view bytes, Encoding& which) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? evenZeros : oddZeros);
  }
  if (oddZeros > 0 && oddZeros >= 4 * evenZeros) {
    which = Encoding::utf16le;
    return true;
  }
  if (evenZeros > 0 && evenZeros >= 4 * oddZeros) {
    which = Encoding::utf16be;
    return true;
  }
  return false;
}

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
  if (platform::stripUtf8Bom(bytes)) {
    out.encoding = "UTF-8 with BOM";
    read = decodeAs(bytes, Encoding::utf8, out.utf8);
  } else if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    const Encoding encoding = bytes[0] == '\xFF' ? Encoding::utf16le : Encoding::utf16be;
    out.encoding = platform::encodingName(encoding);
    read = decodeAs(bytes.substr(2), encoding, out.utf8);
  } else if (Encoding utf16 = Encoding::utf16le; looksLikeUtf16(bytes, utf16)) {
    out.encoding = platform::encodingName(utf16);
    read = decodeAs(bytes, utf16, out.utf8);
  } else {
    for (Encoding encoding : {Encoding::utf8, Encoding::cp932, Encoding::eucJp}) {
      out.encoding = platform::encodingName(encoding);
      if ((read = decodeAs(bytes, encoding, out.utf8))) break;
    }
  }
  if (!read) {
    error = out.encoding == "CP932" || out.encoding == "EUC-JP"
                ? "not a text in UTF-8, UTF-16, Shift_JIS (CP932) or EUC-JP"
                : "not valid " + out.encoding;
    return false;
  }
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

}  // namespace

bool readText(const std::string& path, InputText& out, std::string& error, std::size_t limit) {
  std::string bytes;
  if (path == "-") {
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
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
