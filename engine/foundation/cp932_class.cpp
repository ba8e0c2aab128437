#include "engine/foundation/cp932_class.h"

#include <string>

#include "engine/foundation/char_class.h"
#include "platform/codec.h"

namespace zmprf {

int classifyCp932Char(char16_t c) {
    const std::int32_t cls = classifyChar(c, 0);
    if (cls == charclass::kNul) return kCp932Ordinary;
    if (cls == charclass::kPrivateUse) return kCp932UserDefined;
    if (c >= 0xD800 && c < 0xE000) return kCp932ApplicationDependent;
    const std::u16string one(1, c);
    const ferro::platform::EncodeResult bytes = ferro::platform::encode(one, ferro::platform::Encoding::cp932);
    if (bytes.hadErrors || bytes.bytes.empty()) return kCp932ApplicationDependent;
    const ferro::platform::DecodeResult back = ferro::platform::decode(bytes.bytes, ferro::platform::Encoding::cp932);
    if (back.hadErrors || back.text != one) return kCp932ApplicationDependent;
    std::uint32_t code = 0;
    for (unsigned char b : bytes.bytes) code = code * 256 + b;
    if ((code >= 0x8540 && code <= 0x889E) || code >= 0xEB40) return kCp932MachineDependent;
    return kCp932Ordinary;
}

}  // namespace zmprf
