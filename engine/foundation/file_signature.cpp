/*
 * Signs and checks a file by hashing one byte range of it together with an optional keyword.
 * Writing and verifying both go through computeFileSignature and leave their outcome in
 * layout.status. Verifying reads the stored bytes first, because the flag in the last of them
 * decides whether the keyword takes part in the recomputation.
 */
#include "engine/foundation/file_signature.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/path_utils.h"
#include "platform/md5.h"

namespace zmprf {

namespace {

// Reads the 8 stored signature bytes into a zeroed buffer; false unless all 8 could be read.
bool readStoredSignature(const std::u16string& path, uint8_t stored[kSignatureBytes]) {
    std::memset(stored, 0, kSignatureBytes);
    return readFileBytesAt(path, stored, kSignatureOffset, kSignatureBytes) == kSignatureBytes;
}

}  // namespace

bool computeFileSignature(const SignatureLayout& layout, uint8_t out[7], const std::u16string& path,
                          const std::u16string& keyword) {
    if (out == nullptr) return false;
    // The range bytes; those past the end of the file count as zeros.
    std::vector<uint8_t> range(layout.rangeLength, 0);
    bool opened = false;
    readFileBytesAt(path, range.data(), layout.rangeOffset, range.size(), &opened);
    if (!opened) return false;

    boost::crc_32_type crc;
    crc.process_bytes(range.data(), range.size());
    uint32_t checksum = crc.checksum();
    // An empty range has CRC-32 0, so a layout with rangeLength 0 also fails here.
    if (checksum == 0) return false;

    // The message: the inverted CRC-32 little-endian, then the keyword's units, the rest zeros.
    size_t keywordBytes = static_cast<size_t>(layout.keywordUnits) * 2;
    // Sized for the longer of the two, so the keyword loop below stays inside the buffer whatever
    // messageLength is; the hash covers messageLength bytes. For 30 units and length 64 they
    // agree: 4 + 60.
    std::vector<uint8_t> message(std::max<size_t>(layout.messageLength, 4 + keywordBytes), 0);
    uint32_t inverted = ~checksum;
    // A checksum of 0x12345678 inverts to 0xEDCBA987 and is stored as 87 A9 CB ED on any host.
    for (int i = 0; i < 4; ++i) message[static_cast<size_t>(i)] = static_cast<uint8_t>(inverted >> (8 * i));
    for (size_t i = 0; i < layout.keywordUnits && i < keyword.size(); ++i) {
        message[4 + 2 * i] = static_cast<uint8_t>(keyword[i] & 0xFF);
        message[4 + 2 * i + 1] = static_cast<uint8_t>(keyword[i] >> 8);
    }

    ferro::platform::Md5Digest digest = ferro::platform::md5(message.data(), layout.messageLength);
    std::memcpy(out, digest.data(), 7);
    return true;
}

bool writeFileSignature(SignatureLayout& layout, const std::u16string& path, const std::u16string& keyword) {
    uint8_t signature[kSignatureBytes] = {};
    if (!computeFileSignature(layout, signature, path, keyword)) {
        layout.status = kSignatureCannotCompute;
        return false;
    }
    signature[7] = keyword.empty() ? 0 : 1;
    // The summed range must not overlap these bytes (32 to 39), or this write would change the
    // checksum that verification recomputes.
    if (writeFileBytesAt(path, signature, kSignatureOffset, kSignatureBytes) != kSignatureBytes) {
        layout.status = kSignatureCannotWrite;
        return false;
    }
    layout.status = kSignatureOk;
    return true;
}

bool verifyFileSignature(SignatureLayout& layout, const std::u16string& path, const std::u16string& keyword) {
    uint8_t stored[kSignatureBytes];
    readStoredSignature(path, stored);
    uint8_t computed[7] = {};
    // A file signed without a keyword is checked without one, even if the caller passes a keyword.
    bool keyed = (stored[7] & 1) != 0;
    if (!computeFileSignature(layout, computed, path, keyed ? keyword : std::u16string())) {
        layout.status = kSignatureCannotCompute;
        return false;
    }
    if (std::memcmp(stored, computed, 7) != 0) {
        layout.status = kSignatureDiffers;
        return false;
    }
    layout.status = kSignatureOk;
    return true;
}

bool isKeywordSigned(SignatureLayout& layout, const std::u16string& path, bool alsoUnsigned) {
    // Set before the read, so an unreadable file answers false with status 0.
    layout.status = kSignatureOk;
    uint8_t stored[kSignatureBytes];
    if (!readStoredSignature(path, stored)) return false;
    if ((stored[7] & 1) != 0) return true;
    if (alsoUnsigned) return std::all_of(stored, stored + 7, [](uint8_t b) { return b == 0; });
    return false;
}

}  // namespace zmprf
