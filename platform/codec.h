// Text encodings: CP932 (the Windows Japanese code page), EUC-JP, UTF-8 and UTF-16 LE/BE.
//
// Engine text is UTF-16 (std::u16string). Bytes from files, the registry or the OS are converted here and
// nowhere else. ICU converters do the work; each thread keeps its own converters.
//
// Behaviour shared by every conversion:
// - decoding: a byte sequence that is not valid in the source encoding becomes U+FFFD (one per bad sequence)
//   and the result reports it (`hadErrors`); decoding never fails outright.
// - encoding: a character that the target cannot hold becomes '?' (0x3F), as Windows does, and the result
//   reports it (`hadErrors`). UTF-8 and UTF-16 can hold everything except lone surrogates, which become
//   U+FFFD there (also reported).
// - no BOM is added, stripped or interpreted: a leading U+FEFF is an ordinary character.
// - characters outside the BMP are surrogate pairs in UTF-16 and four bytes in UTF-8.
// - CP932 uses Microsoft's mapping (ICU's ibm-943_P15A-2003, alias windows-932): 0x8160 <-> U+FF5E,
//   0x815F <-> U+FF3C, 0x8740 <-> U+2460 (circled 1), 0x878A <-> U+3231 (parenthesised "kabu"), the NEC and
//   IBM extension rows; bytes without a mapping (0x80, 0xA0, 0xFD-0xFF) are invalid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferro::platform {

enum class Encoding {
  cp932,    // Shift-JIS with the Microsoft extensions ("ANSI code page")
  eucJp,    // EUC-JP
  utf8,     // UTF-8
  utf16le,  // UTF-16 little-endian
  utf16be,  // UTF-16 big-endian
};

// Name of the encoding for messages ("CP932", "EUC-JP", "UTF-8", "UTF-16LE", "UTF-16BE").
const char* encodingName(Encoding encoding);

struct DecodeResult {
  std::u16string text;
  bool hadErrors = false;  // some input bytes were invalid and became U+FFFD
};

struct EncodeResult {
  std::string bytes;
  bool hadErrors = false;  // some characters could not be represented and became '?'
};

// Converts bytes in the given encoding to UTF-16. An odd trailing byte of UTF-16 input counts as an error.
DecodeResult decode(std::string_view bytes, Encoding encoding);

// Converts UTF-16 text to bytes in the given encoding (no BOM is added).
EncodeResult encode(std::u16string_view text, Encoding encoding);

// Convenience forms that drop the error flag.
std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view text);
std::u16string fromCp932(std::string_view cp932);
std::string toCp932(std::u16string_view text);

// A path as the narrow string the dictionary libraries take and give back: the file system's own bytes (UTF-8),
// never CP932, so that dictionaries open under a folder of any name (é, Hangul, emoji) the file system allows.
std::string toNarrowPath(std::u16string_view path);
std::u16string fromNarrowPath(std::string_view path);

// Number of bytes the text takes in CP932 (unmappable characters count one byte, as '?').
std::size_t cp932ByteLength(std::u16string_view text);

// True when every character of the text has a CP932 form (round trip without '?').
bool isCp932Representable(std::u16string_view text);

// Removes a UTF-8 BOM (EF BB BF) from the start of bytes; returns whether one was there.
bool stripUtf8Bom(std::string_view& bytes);

}  // namespace ferro::platform
