#include "engine/core/ignore_key_archive.h"

#include <openssl/evp.h>

#include "engine/foundation/byte_archive.h"

namespace zmprf {

namespace {

// A count, then that many UTF-16LE units; embedded NUL units are kept.
bool readText(ByteArchive& in, std::u16string& out) {
    uint32_t n = 0;
    if (!in.readVarUInt(n) || in.remaining() / 2 < n) return false;
    out.resize(n);
    for (char16_t& unit : out) {
        uint16_t value = 0;
        in.readUInt16(value);
        unit = static_cast<char16_t>(value);
    }
    return true;
}

}  // namespace

std::vector<uint8_t> archiveIgnoreKey(const ProofElementKeyImpl& key) { return key.toBytes(); }

bool readIgnoreKey(const std::vector<uint8_t>& bytes, ProofElementKeyImpl& key) {
    ByteArchive in(bytes);
    ProofElementKeyImpl read;
    if (readText(in, read.functionName) && readText(in, read.textKey) && in.readUInt16(read.value) &&
        readText(in, read.recordText)) {
        key = std::move(read);
        return true;
    }
    key = ProofElementKeyImpl();
    return false;
}

std::u16string recordInfo(const ProofElementKeyImpl& key) {
    std::vector<uint8_t> bytes = archiveIgnoreKey(key);
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(), static_cast<int>(bytes.size()));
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
    size_t padding = 0;
    if (!narrow.empty() && narrow.back() == '=') ++padding;
    if (narrow.size() > 1 && narrow[narrow.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<size_t>(n) - padding);
    return true;
}

std::vector<uint8_t> decodeBase64Leniently(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            kept.push_back(c);
    }
    size_t whole = kept.size() / 4 * 4;
    size_t rest = kept.size() - whole;
    size_t tailBytes = rest == 2 ? 1 : rest == 3 ? 2 : 0;
    if (rest == 1) kept.resize(whole);
    if (rest == 2) kept += "==";
    if (rest == 3) kept += "=";
    std::vector<uint8_t> bytes(kept.size() / 4 * 3);
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(kept.data()),
                            static_cast<int>(kept.size()));
    if (n < 0) return {};
    bytes.resize(whole / 4 * 3 + tailBytes);
    return bytes;
}

}  // namespace zmprf
