/*
 * Converts an ignore key to bytes and back, and the bytes to Base64 text and back. A stored text
 * goes through decodeRecordInfo and then readIgnoreKey, the reverse of recordInfo. Both readers
 * report malformed input by returning false.
 */
#include "engine/com/ignore_key.h"

#include <openssl/evp.h>

namespace zmprf::com {

namespace {

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Reads seven bits per byte, lowest group first, with the high bit meaning more follow: AC 02
    // gives 0x2C + (2 << 7) = 300. Four bytes fill 28 bits, so a fifth may add only four, hence
    // the limit of 15.
    bool count(uint32_t& out) {
        out = 0;
        for (int i = 0; i < 5; ++i) {
            if (pos_ >= bytes_.size()) return false;
            uint8_t b = bytes_[pos_++];
            if (i == 4 && b > 15) return false;
            out |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool text(std::u16string& out) {
        uint32_t n = 0;
        if (!count(n)) return false;
        // Dividing the remaining bytes avoids the overflow that doubling n could cause, and a huge
        // count is refused before resize allocates.
        if ((bytes_.size() - pos_) / 2 < n) return false;
        out.resize(n);
        for (uint32_t i = 0; i < n; ++i, pos_ += 2)
            out[i] = static_cast<char16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        return true;
    }
    bool u16(uint16_t& out) {
        if (bytes_.size() - pos_ < 2) return false;
        out = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> archiveIgnoreKey(const ProofElementKeyImpl& key) {
    return key.toBytes();
}

bool readIgnoreKey(const std::vector<uint8_t>& bytes, ProofElementKeyImpl& key) {
    Reader reader(bytes);
    // Fields go into a local key, so a failure halfway never leaves a mixture in the caller's key.
    ProofElementKeyImpl read;
    if (reader.text(read.functionName) && reader.text(read.textKey) && reader.u16(read.value) &&
        reader.text(read.recordText)) {
        key = std::move(read);
        return true;
    }
    key = ProofElementKeyImpl();
    return false;
}

std::u16string recordInfo(const ProofElementKeyImpl& key) {
    std::vector<uint8_t> bytes = archiveIgnoreKey(key);
    // EVP_EncodeBlock also writes a closing NUL: 4 bytes need 8 characters plus 1.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    encoded.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return std::u16string(encoded.begin(), encoded.end());
}

bool decodeRecordInfo(std::u16string_view text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    std::string narrow;
    for (char16_t c : text) {
        bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                  c == u'/' || c == u'=';
        if (!ok) return false;
        narrow.push_back(static_cast<char>(c));
    }
    bytes.resize(narrow.size() / 4 * 3);
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(narrow.data()),
                            static_cast<int>(narrow.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as decoded bytes: "TQ==" returns 3, less 2 leaves 1.
    size_t padding = 0;
    if (!narrow.empty() && narrow.back() == '=') ++padding;
    if (narrow.size() > 1 && narrow[narrow.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<size_t>(n) - padding);
    return true;
}

}  // namespace zmprf::com
