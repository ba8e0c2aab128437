/*
 * Converts between UTF-16 and five byte encodings with ICU. decode and encode follow the same
 * path: empty or plain ASCII input is answered without a converter; other input goes through the
 * thread's cached converter, with a callback that replaces bad input and records it in a
 * CallbackState. The output buffer grows until everything fits and is then cut to the length
 * written. The shorthand conversions and the CP932 queries are built on these two functions.
 */
#include "platform/codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace ferro::platform {
namespace {

// Must match the number of Encoding enumerators: ConverterCache uses the enumerator's value as an
// array index, so a new encoding needs a larger count here.
constexpr std::size_t kEncodingCount = 5;

// These names are for ucnv_open, unlike those of encodingName, which are for messages. The UTF-16
// names state the byte order, because ICU's plain "UTF-16" would interpret a BOM.
const char* icuName(Encoding encoding) {
  switch (encoding) {
    case Encoding::cp932:
      return "ibm-943_P15A-2003";
    case Encoding::eucJp:
      return "euc-jp-2007";
    case Encoding::utf8:
      return "UTF-8";
    case Encoding::utf16le:
      return "UTF-16LE";
    case Encoding::utf16be:
      return "UTF-16BE";
  }
  return "UTF-8";
}

bool isUnicodeEncoding(Encoding encoding) {
  return encoding == Encoding::utf8 || encoding == Encoding::utf16le || encoding == Encoding::utf16be;
}

// True when every unit is an ASCII character below DEL (0x7F) that stands for itself as one byte in the
// encoding, so that converting is copying (paths, keys and most settings): no converter is opened for them.
// CP932, as its converter maps it, swaps 0x1A, 0x1C and DEL among themselves: those go through the converter.
template <typename Unit>
bool isPlainAscii(const Unit* units, std::size_t count, Encoding encoding) {
  // UTF-16 uses two bytes for an ASCII character, so copying would be wrong: the bytes 41 00 would
  // decode to two units instead of one.
  if (encoding == Encoding::utf16le || encoding == Encoding::utf16be) return false;
  const bool codePage = encoding == Encoding::cp932;
  for (std::size_t i = 0; i < count; ++i) {
    const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
    if (u >= 0x7F || (codePage && (u == 0x1A || u == 0x1C))) return false;
  }
  return true;
}

// ICU converters are not thread-safe; each thread opens its own on first use.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (UConverter* c : converters_)
      if (c) ucnv_close(c);
  }
  // Opens the converter on first use and keeps ownership of it. When opening fails the slot stays
  // null, so the next call tries again.
  UConverter* get(Encoding encoding) {
    UConverter*& slot = converters_[static_cast<std::size_t>(encoding)];
    if (!slot) {
      UErrorCode status = U_ZERO_ERROR;
      slot = ucnv_open(icuName(encoding), &status);
      if (U_FAILURE(status)) {
        slot = nullptr;
        throw std::runtime_error(std::string("cannot open text converter ") + icuName(encoding) + ": " +
                                 u_errorName(status));
      }
    }
    // Clears what an earlier conversion may have left behind, such as half a character, so that it
    // cannot leak into the next text.
    ucnv_reset(slot);
    return slot;
  }

 private:
  std::array<UConverter*, kEncodingCount> converters_{};
};

UConverter* converterFor(Encoding encoding) {
  // One cache per thread needs no lock, and its destructor closes the converters when the thread
  // ends.
  thread_local ConverterCache cache;
  return cache.get(encoding);
}

// Lives on the stack of decode or encode and reaches the callbacks as ICU's context pointer, so it
// is valid only during that one conversion.
struct CallbackState {
  bool hadErrors = false;
  bool unicodeTarget = false;
};

void toUnicodeCallback(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                       UConverterCallbackReason reason, UErrorCode* err) {
  // The reasons up to UCNV_IRREGULAR report bad input; the later ones are notices about the
  // converter itself and must not count as errors in the text.
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
  static_cast<CallbackState*>(const_cast<void*>(context))->hadErrors = true;
  *err = U_ZERO_ERROR;
  // With the error cleared, ICU carries on after the bad bytes; left set, it would end the
  // conversion there.
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

void fromUnicodeCallback(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                         UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  auto* state = static_cast<CallbackState*>(const_cast<void*>(context));
  state->hadErrors = true;
  *err = U_ZERO_ERROR;
  // A Unicode target gets U+FFFD passed through the converter, so it comes out in the target's own
  // form, EF BF BD in UTF-8. The code pages get a single '?' byte.
  if (state->unicodeTarget) {
    const UChar replacement = 0xFFFD;
    const UChar* source = &replacement;
    ucnv_cbFromUWriteUChars(args, &source, &replacement + 1, 0, err);
  } else {
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
  }
}

}  // namespace

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::cp932:
      return "CP932";
    case Encoding::eucJp:
      return "EUC-JP";
    case Encoding::utf8:
      return "UTF-8";
    case Encoding::utf16le:
      return "UTF-16LE";
    case Encoding::utf16be:
      return "UTF-16BE";
  }
  return "?";
}

DecodeResult decode(std::string_view bytes, Encoding encoding) {
  DecodeResult result;
  if (bytes.empty()) return result;
  if (isPlainAscii(bytes.data(), bytes.size(), encoding)) {
    // Values below 0x7F widen to the same UTF-16 unit, and hadErrors keeps its default of false.
    result.text.assign(bytes.begin(), bytes.end());
    return result;
  }
  UConverter* converter = converterFor(encoding);
  CallbackState state;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, toUnicodeCallback, &state, nullptr, nullptr, &status);

  // One byte never yields more than one UTF-16 unit in these encodings (bad bytes give one U+FFFD each).
  result.text.resize(bytes.size() + 2);
  const char* source = bytes.data();
  const char* sourceEnd = bytes.data() + bytes.size();
  std::size_t written = 0;
  for (;;) {
    UChar* target = result.text.data() + written;
    UChar* targetEnd = result.text.data() + result.text.size();
    // Reset on each round, because ICU calls return at once when they are handed a failed status.
    status = U_ZERO_ERROR;
    // ICU advances source, so a retry goes on where the last round stopped. The flush argument is
    // true because this is the whole input: a sequence cut off at the end is then reported as bad
    // instead of being held back.
    ucnv_toUnicode(converter, &target, targetEnd, &source, sourceEnd, nullptr, true, &status);
    // Kept as an offset, since the resize below may move the buffer and leave target pointing at
    // the old one.
    written = static_cast<std::size_t>(target - result.text.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      result.text.resize(result.text.size() * 2);
      continue;
    }
    if (U_FAILURE(status)) state.hadErrors = true;
    break;
  }
  result.text.resize(written);
  result.hadErrors = state.hadErrors;
  // The cached converter outlives `state`, so the callback that holds its address is exchanged for
  // ICU's default.
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  return result;
}

EncodeResult encode(std::u16string_view text, Encoding encoding) {
  EncodeResult result;
  if (text.empty()) return result;
  if (isPlainAscii(text.data(), text.size(), encoding)) {
    result.bytes.assign(text.begin(), text.end());
    return result;
  }
  UConverter* converter = converterFor(encoding);
  CallbackState state;
  state.unicodeTarget = isUnicodeEncoding(encoding);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter, fromUnicodeCallback, &state, nullptr, nullptr, &status);

  // Three bytes a unit cover UTF-8: a BMP character takes at most 3, and a surrogate pair takes 4
  // for its two units. Ten units reserve 34 bytes; a longer result goes through the overflow
  // branch.
  result.bytes.resize(text.size() * 3 + 4);
  const UChar* source = text.data();
  const UChar* sourceEnd = text.data() + text.size();
  std::size_t written = 0;
  for (;;) {
    char* target = result.bytes.data() + written;
    char* targetEnd = result.bytes.data() + result.bytes.size();
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, targetEnd, &source, sourceEnd, nullptr, true, &status);
    written = static_cast<std::size_t>(target - result.bytes.data());
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      result.bytes.resize(result.bytes.size() * 2);
      continue;
    }
    // A failure that did not pass through the callback also ends up in the flag, and the bytes
    // written so far are kept.
    if (U_FAILURE(status)) state.hadErrors = true;
    break;
  }
  result.bytes.resize(written);
  result.hadErrors = state.hadErrors;
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  return result;
}

std::u16string fromUtf8(std::string_view utf8) { return decode(utf8, Encoding::utf8).text; }
std::string toUtf8(std::u16string_view text) { return encode(text, Encoding::utf8).bytes; }
std::u16string fromCp932(std::string_view cp932) { return decode(cp932, Encoding::cp932).text; }
std::string toCp932(std::u16string_view text) { return encode(text, Encoding::cp932).bytes; }

std::string toNarrowPath(std::u16string_view path) { return toUtf8(path); }
std::u16string fromNarrowPath(std::string_view path) { return fromUtf8(path); }

// Encodes the whole text just to count: "A" followed by a kanji gives 1 + 2 = 3.
std::size_t cp932ByteLength(std::u16string_view text) { return encode(text, Encoding::cp932).bytes.size(); }

// Relies on the flag and not on the output, so a real '?' in the text does not count as
// unrepresentable.
bool isCp932Representable(std::u16string_view text) { return !encode(text, Encoding::cp932).hadErrors; }

bool stripUtf8Bom(std::string_view& bytes) {
  // The size test guards the three reads. The casts matter where char is signed: 0xEF would be -17
  // there and never compare equal.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    bytes.remove_prefix(3);
    return true;
  }
  return false;
}

}  // namespace ferro::platform
