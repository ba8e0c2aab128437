// Reading a text to check: a file or standard input in UTF-8 (with or without a byte-order mark), UTF-16 (with a
// byte-order mark, or recognised by the characters its units make), Shift_JIS (CP932) or EUC-JP, turned
// into UTF-8 without a byte-order mark so that the host's positions are positions in the text the user sees.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferro::check {

// The largest input read (64 MiB, far above any real document); a larger one is refused, not read on. The
// environment variable FERROLINT_CHECK_INPUT_LIMIT (bytes) sets a smaller limit, for tests.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
std::size_t inputLimit();

struct InputText {
  std::string utf8;      // the text, without a byte-order mark
  std::string encoding;  // "UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE", "CP932", "EUC-JP"
};

// Recognises the encoding of `bytes` and converts them. False with `error` when no encoding reads the bytes
// without a fault, when unmarked bytes make Japanese text in more than one encoding and so cannot be told ("cannot
// tell its encoding: read as UTF-16LE it is 「東京」 and as Shift_JIS (CP932) 「qgｬN」: not checked …"), or when the
// text holds a zero character.
bool decodeText(std::string_view bytes, InputText& out, std::string& error);

// Called first by a program that reads standard input: when descriptor 0 is closed, an empty pipe takes its
// place (so that no file the program opens becomes standard input), and readText then refuses "-" and every
// other name of it (/dev/stdin, /dev/fd/0, /proc/self/fd/0) as "cannot be read: standard input is closed".
// True when standard input was closed.
bool holdClosedStandardInput();

// Reads a file ("-": standard input) and decodes it. The error names what is wrong: a missing file, a folder,
// a file or standard input that cannot be read (a read error is never taken for the end of the text), an input
// larger than `limit` bytes, or bytes in no known encoding. `command` is how the user ran the check, for the advice
// to give a FIFO or a device as standard input.
bool readText(const std::string& path, InputText& out, std::string& error, std::size_t limit = inputLimit(),
              const std::string& command = "ferrolint-check");

// "HTML" or "Markdown" when a file looks like markup (by its name's extension, or by closing tags, or by code
// fences, headings and links at line starts), else empty: such a file is still checked as plain text, with a
// warning.
std::string markupKind(const std::string& path, std::string_view utf8);

}  // namespace ferro::check
