// The 8-byte signature stored at offset 32 of the engine's spelling-dictionary files: the first 7 bytes
// of the MD5 of a message built from the CRC-32 of a byte range and, optionally, a keyword; the 8th byte
// is 1 when a keyword was used.
#pragma once

#include <cstdint>
#include <string>

namespace zmprf {

// What the caller signs, and the status of the last verification or write.
struct SignatureLayout {
    uint32_t status = 0;         // 0 fine, 1 cannot compute, 2 cannot write, 3 differs
    uint32_t rangeOffset = 0;    // file offset of the summed byte range
    uint32_t rangeLength = 0;    // its length
    uint32_t keywordUnits = 0;   // UTF-16 units of the keyword that enter the message
    uint32_t messageLength = 0;  // bytes hashed; at least 4 + 2 * keywordUnits
};

enum SignatureStatus : uint32_t {
    kSignatureOk = 0,
    kSignatureCannotCompute = 1,
    kSignatureCannotWrite = 2,
    kSignatureDiffers = 3,
};

inline constexpr uint64_t kSignatureOffset = 32;
inline constexpr size_t kSignatureBytes = 8;

// The layout of the spelling dictionaries.
inline constexpr SignatureLayout kSpellDictionarySignatureLayout{0, 4096, 8192, 30, 64};

// The first 7 digest bytes; false when the file cannot be opened, the CRC-32 of the range is 0 or the
// layout is unusable.
bool computeFileSignature(const SignatureLayout& layout, uint8_t out[7], const std::u16string& path,
                          const std::u16string& keyword);
bool writeFileSignature(SignatureLayout& layout, const std::u16string& path, const std::u16string& keyword);
bool verifyFileSignature(SignatureLayout& layout, const std::u16string& path, const std::u16string& keyword);
// True when the stored signature was made with a keyword; with alsoUnsigned, also when the first 7 stored
// bytes are zero (no signature yet).
bool isKeywordSigned(SignatureLayout& layout, const std::u16string& path, bool alsoUnsigned);

}  // namespace zmprf
