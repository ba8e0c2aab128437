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

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace ferro::check {

namespace {

using platform::Encoding;

bool decodeAs(std::string_view bytes, Encoding encoding, std::string& utf8) {
  platform::DecodeResult decoded = platform::decode(bytes, encoding);
  if (decoded.hadErrors) return false;
  utf8 = platform::toUtf8(decoded.text);
  return true;
}

// How much a character speaks for the reading that made it, per byte it takes (see weigh): line ends, tabs and
// printable ASCII, kana and the marks of Japanese text 2; kanji 1 (any two bytes of a text in another encoding
// often make one); other letters and symbols 0; control characters, the zero character, unassigned and
// private-use code points and lone surrogates -4 (a real text hardly holds them).
int weight(UChar32 c) {
  if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F)) return 2;
  const int8_t type = u_charType(c);
  if (type == U_CONTROL_CHAR || type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE ||
      U_IS_UNICODE_NONCHAR(c)) {
    return -4;
  }
  if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF01 && c <= 0xFF9F)) return 2;
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(c, &status) == USCRIPT_HAN ? 1 : 0;
}

// Whether a character is a combining mark of a script of its own (a vowel sign of Devanagari, say) that follows a
// character of another script: no text writes one so, while the other byte order of Japanese in UTF-16 often
// makes one (三, U+4E09, is U+094E the other way round). Marks that serve every script (accents, variation
// selectors) are no such sign.
bool isStrayMark(UChar32 c, UChar32 previous) {
  const int8_t type = u_charType(c);
  if (type != U_NON_SPACING_MARK && type != U_COMBINING_SPACING_MARK && type != U_ENCLOSING_MARK) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  if (script == USCRIPT_INHERITED || script == USCRIPT_COMMON) return false;
  return previous < 0 || uscript_getScript(previous, &status) != script;
}

// The weight of a reading: each character's weight times the bytes it takes in `encoding` (so that readings of
// one text in encodings of other widths weigh the same bytes); a stray combining mark weighs as a control
// character.
long weigh(std::u16string_view text, Encoding encoding) {
  long total = 0;
  UChar32 previous = -1;
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = 0;
    U16_NEXT(text.data(), i, text.size(), c);
    const UChar32 before = previous;
    previous = c;
    long bytes = 2;
    if (encoding == Encoding::utf16le || encoding == Encoding::utf16be) {
      bytes = U16_LENGTH(c) * 2;
    } else if (encoding == Encoding::utf8) {
      bytes = U8_LENGTH(c);
    } else if (c < 0x80) {
      bytes = 1;
    }
    total += (isStrayMark(c, before) ? -4 : weight(c)) * bytes;
  }
  return total;
}

// The weight of the bytes read as UTF-16 in one byte order (lone surrogates included, as U+FFFD would hide them).
long weighUtf16(std::string_view bytes, bool little) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
  }
  return weigh(units, Encoding::utf16le);
}

// Whether a UTF-16 unit is one of those Japanese text is mostly written in: ASCII (printable, the tab and line
// ends), kana and the CJK marks, the full-width forms and the common kanji (the first level of JIS X 0208: the
// kanji Shift_JIS writes with the lead bytes 0x88 to 0x98). Read in the other byte order, Japanese makes rare
// kanji, other scripts and control characters, and English makes rare kanji and symbols.
bool isUsualUnit(char16_t unit) {
  static const std::vector<bool> commonKanji = [] {
    std::vector<bool> common(0xA000 - 0x4E00);
    for (char16_t c = 0x4E00; c < 0xA000; ++c) {
      const platform::EncodeResult encoded = platform::encode(std::u16string_view(&c, 1), Encoding::cp932);
      const auto lead = encoded.bytes.empty() ? 0 : static_cast<unsigned char>(encoded.bytes[0]);
      common[c - 0x4E00] = !encoded.hadErrors && encoded.bytes.size() == 2 && lead >= 0x88 && lead <= 0x98;
    }
    return common;
  }();
  if (unit == '\t' || unit == '\n' || unit == '\r' || (unit >= 0x20 && unit < 0x7F)) return true;
  if ((unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0xFF01 && unit <= 0xFF9F)) return true;
  return unit >= 0x4E00 && unit < 0xA000 && commonKanji[unit - 0x4E00];
}

// How many units of the bytes read as UTF-16 in one byte order are usual ones.
std::size_t usualUnits(std::string_view bytes, bool little) {
  std::size_t usual = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    usual += isUsualUnit(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second)) ? 1 : 0;
  }
  return usual;
}

// UTF-16 without a byte-order mark. Only bytes with a zero among them are taken for it (every text of more than
// kanji and kana holds characters below U+0100, whose units have one), and only when the characters one of its
// byte orders makes outweigh those the first 8-bit encoding that reads the bytes makes: a zero byte there is a
// zero character, which a text does not hold, where in UTF-16 it belongs to a line end, a space, a letter, U+3000
// or 一. A stray zero in a text in UTF-8, Shift_JIS or EUC-JP thus stays one (and is refused), however few or
// wherever it is; a real UTF-16 text with few zero bytes (paragraphs indented with U+3000, a line of Japanese
// without a line end) is read in the byte order that makes Japanese of it. A text whose bytes are valid UTF-8
// with a multi-byte character in it is never read as UTF-16 (Japanese in UTF-16 does not form UTF-8's sequences).
bool looksLikeUtf16(std::string_view bytes, Encoding& which) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.find('\0') == std::string_view::npos) return false;
  const long little = weighUtf16(bytes, true), big = weighUtf16(bytes, false);
  // The byte order is the one that makes more of the units Japanese text is written in; where both make as many
  // (一 alone is N the other way round), the weights decide.
  const std::size_t usualLittle = usualUnits(bytes, true), usualBig = usualUnits(bytes, false);
  which = usualLittle != usualBig ? (usualLittle > usualBig ? Encoding::utf16le : Encoding::utf16be)
                                  : (little >= big ? Encoding::utf16le : Encoding::utf16be);
  const long utf16 = std::max(little, big);
  for (Encoding encoding : {Encoding::utf8, Encoding::cp932, Encoding::eucJp}) {
    const platform::DecodeResult decoded = platform::decode(bytes, encoding);
    if (decoded.hadErrors) continue;
    if (encoding == Encoding::utf8 &&
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      return false;
    }
    return utf16 > weigh(decoded.text, encoding);
  }
  // Bytes no 8-bit encoding reads are UTF-16 only when the characters they make are mostly those of a text: a
  // program or a compressed file makes control characters and unassigned code points.
  return utf16 > 0;
}

// The text of `units` for a message: at most 12 characters, a control character as U+XXXX.
std::string shown(std::u16string_view units) {
  std::u16string text;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < units.size() && characters < 12; ++characters) {
    UChar32 c = 0;
    U16_NEXT(units.data(), i, units.size(), c);
    if (c < 0x20 || c == 0x7F) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      text += platform::fromUtf8(code);
    } else {
      char16_t pair[2];
      std::size_t n = 0;
      U16_APPEND_UNSAFE(pair, n, c);
      text.append(pair, n);
    }
  }
  return "「" + platform::toUtf8(text) + (characters >= 12 ? "…" : "") + "」";
}

// Unmarked bytes whose encoding the characters cannot tell: more than one reading (UTF-16 in either byte order, the
// first 8-bit encoding that reads them) makes nothing but the characters Japanese text is written in (isUsualUnit),
// and they make different texts. 東京 in UTF-16LE (71 67 AC 4E) is qgｬN in Shift_JIS; 一 alone in UTF-16BE (4E 00)
// is N in UTF-16LE. Such bytes are refused (`why`) rather than checked as a text the file may not hold. When one
// reading alone makes such characters and it is UTF-16, it is `chosen` (kanji alone without a zero byte, which no
// 8-bit encoding reads); otherwise nothing is decided here. A few letters of ASCII alone without a line end can be
// kanji in UTF-16 too (gq is 東 in UTF-16BE), and so can two bytes of UTF-8 (C3 80, À, is 胃 in UTF-16LE): such
// bytes are refused as well.
enum class Told { undecided, utf16, ambiguous };
Told tellUnmarked(std::string_view bytes, Encoding& chosen, std::string& why) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return Told::undecided;
  struct Reading {
    Encoding encoding;
    std::u16string text;
  };
  std::vector<Reading> plausible;
  const auto usual = [](std::u16string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t u) { return isUsualUnit(u); });
  };
  for (bool little : {true, false}) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
      units[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    if (usual(units)) plausible.push_back({little ? Encoding::utf16le : Encoding::utf16be, std::move(units)});
  }
  // The first 8-bit encoding that reads the bytes, as the reading below takes it. UTF-8 with a multi-byte
  // character counts as a text unless it holds control characters or code points no text has (Japanese in UTF-8
  // never makes Japanese text in UTF-16: its lead bytes make private-use units there).
  for (Encoding encoding : {Encoding::utf8, Encoding::cp932, Encoding::eucJp}) {
    platform::DecodeResult decoded = platform::decode(bytes, encoding);
    if (decoded.hadErrors) continue;
    const bool multiByte =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const bool text = encoding == Encoding::utf8 && multiByte ? weigh(decoded.text, encoding) >= 0 &&
                                                                    std::none_of(decoded.text.begin(), decoded.text.end(),
                                                                                 [](char16_t u) { return u < 0x20 && u != '\t' && u != '\n' && u != '\r'; })
                                                              : usual(decoded.text);
    if (text) plausible.push_back({encoding, std::move(decoded.text)});
    break;
  }
  if (plausible.empty()) return Told::undecided;
  if (plausible.size() == 1 || std::all_of(plausible.begin(), plausible.end(), [&](const Reading& r) {
        return r.text == plausible.front().text;
      })) {
    const Encoding only = plausible.front().encoding;
    if (only != Encoding::utf16le && only != Encoding::utf16be) return Told::undecided;
    chosen = only;
    return Told::utf16;
  }
  const auto name = [](Encoding encoding) {
    return encoding == Encoding::cp932 ? std::string("Shift_JIS (CP932)") : std::string(platform::encodingName(encoding));
  };
  why = "cannot tell its encoding: read as " + name(plausible[0].encoding) + " it is " + shown(plausible[0].text);
  for (std::size_t i = 1; i < plausible.size(); ++i) {
    why += std::string(i + 1 == plausible.size() ? " and" : ",") + " as " + name(plausible[i].encoding) + " " +
           shown(plausible[i].text);
  }
  why += ": not checked (save it with a byte-order mark or in UTF-8, or end it with a line end, and check it again)";
  return Told::ambiguous;
}

}  // namespace

bool decodeText(std::string_view bytes, InputText& out, std::string& error) {
  out = InputText{};
  bool read = false;
  // Marked: the byte-order mark chose the encoding, so bytes it cannot read are named by it. Unmarked bytes that
  // no encoding reads are no text (a program, a compressed file), whichever encoding was tried last.
  const bool utf8Mark = platform::stripUtf8Bom(bytes);
  const bool utf16Mark =
      !utf8Mark && bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF");
  const bool marked = utf8Mark || utf16Mark;
  Told toldAs = Told::undecided;
  if (utf8Mark) {
    out.encoding = "UTF-8 with BOM";
    read = decodeAs(bytes, Encoding::utf8, out.utf8);
  } else if (utf16Mark) {
    const Encoding encoding = bytes[0] == '\xFF' ? Encoding::utf16le : Encoding::utf16be;
    out.encoding = platform::encodingName(encoding);
    read = decodeAs(bytes.substr(2), encoding, out.utf8);
  } else if (Encoding told = Encoding::utf16le; (toldAs = tellUnmarked(bytes, told, error)) != Told::undecided) {
    if (toldAs == Told::ambiguous) return false;
    out.encoding = platform::encodingName(told);
    read = decodeAs(bytes, told, out.utf8);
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
    error = marked ? "not valid " + out.encoding : "not a text in UTF-8, UTF-16, Shift_JIS (CP932) or EUC-JP";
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
