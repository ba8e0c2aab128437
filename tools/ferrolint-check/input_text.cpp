#include "tools/ferrolint-check/input_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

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

bool readText(const std::string& path, InputText& out, std::string& error) {
  std::string bytes;
  if (path == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      error = "cannot be read";
      return false;
    }
  }
  return decodeText(bytes, out, error);
}

}  // namespace ferro::check
