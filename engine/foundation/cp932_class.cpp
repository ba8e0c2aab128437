/*
 * Sorts one UTF-16 unit by cheap range tests first and a conversion to code page 932 and back
 * last. NUL, private-use units and surrogates are settled before any conversion, so the converter
 * sees only units that are characters by themselves.
 */
#include "engine/foundation/cp932_class.h"

#include <string>

#include "engine/foundation/char_class.h"
#include "platform/codec.h"

namespace zmprf {

int32_t classifyCp932Char(char16_t c) {
    const char16_t text[2] = {c, 0};
    const int32_t k = classifyCharAt(text);
    if (k == charclass::kNul) return 0;
    if (c >= 0xE000 && c <= 0xF8FF) return 2;
    if (c >= 0xD800 && c <= 0xDFFF) return 3;  // half of a surrogate pair: never in the code page
    const auto encoded = ferro::platform::encode(std::u16string_view(text, 1), ferro::platform::Encoding::cp932);
    if (encoded.hadErrors) return 3;
    const auto decoded = ferro::platform::decode(encoded.bytes, ferro::platform::Encoding::cp932);
    // A character that encodes to bytes standing for a different character counts as absent.
    if (decoded.hadErrors || decoded.text != std::u16string(1, c)) return 3;
    if (encoded.bytes.size() != 2) return 0;
    // The casts stop a signed char from extending its sign into the code: U+2460 encodes to 87 40,
    // gives 0x8740 and returns 1.
    const uint32_t code = (static_cast<uint8_t>(encoded.bytes[0]) << 8) | static_cast<uint8_t>(encoded.bytes[1]);
    const bool machineDependent = (code >= 0x8740 && code <= 0x879C) || (code >= 0xED40 && code <= 0xEEFC) ||
                                  (code >= 0xFA40 && code <= 0xFC4B);
    return machineDependent ? 1 : 0;
}

}  // namespace zmprf
