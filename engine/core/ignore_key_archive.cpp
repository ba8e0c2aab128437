/*
 * Turns an ignore key into bytes and Base64 text, and such text back into a key. recordInfo chains
 * archiving, encoding and widening to UTF-16; on the way back a strict or a lenient decoder yields
 * bytes for readIgnoreKey. The strict one refuses text with foreign characters, the lenient one
 * drops them. Decoding needs libcrypto, encoding does not.
 */
#include "engine/core/ignore_key_archive.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include "engine/foundation/byte_archive.h"
#include "platform/crypto.h"

namespace zmprf {

namespace {

// A count, then that many UTF-16LE units; embedded NUL units are kept.
bool readText(ByteArchive& in, std::u16string& out) {
    uint32_t n = 0;
    // The count is checked before the resize, so a damaged one cannot demand more units than the
    // data holds. Halving the remainder avoids an overflow in n * 2: with 7 bytes left, 3 units
    // pass and 4 fail.
    if (!in.readVarUInt(n) || in.remaining() / 2 < n) return false;
    out.resize(n);
    for (char16_t& unit : out) {
        uint16_t value = 0;
        in.readUInt16(value);
        unit = static_cast<char16_t>(value);
    }
    return true;
}

// libcrypto's block decoder (loaded on first use); -1 when the text is refused or the library cannot be loaded.
int decodeBlock(std::vector<uint8_t>& out, const std::string& text) {
    const ferro::platform::LibCrypto* crypto = ferro::platform::libCryptoOrNull();
    if (crypto == nullptr) return -1;
    return crypto->EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
}

}  // namespace

std::vector<uint8_t> archiveIgnoreKey(const ProofElementKeyImpl& key) { return key.toBytes(); }

bool readIgnoreKey(const std::vector<uint8_t>& bytes, ProofElementKeyImpl& key) {
    ByteArchive in(bytes);
    // Fields are read into a temporary, so the caller gets a complete key or a default one, never
    // a half-filled one.
    ProofElementKeyImpl read;
    if (readText(in, read.functionName) && readText(in, read.textKey) && in.readUInt16(read.value) &&
        readText(in, read.recordText)) {
        key = std::move(read);
        return true;
    }
    key = ProofElementKeyImpl();
    return false;
}

std::string encodeBase64(const std::vector<uint8_t>& bytes) {
    // Six bits at a time from the bytes (the last group filled with zero bits), each made a Base64 character;
    // '=' pads the text to whole groups of four.
    using Encoder = boost::archive::iterators::base64_from_binary<
        boost::archive::iterators::transform_width<std::vector<uint8_t>::const_iterator, 6, 8>>;
    std::string encoded(Encoder(bytes.begin()), Encoder(bytes.end()));
    // One byte gives two characters and two '='; three bytes give four characters, and the outer
    // remainder turns the 4 into no padding.
    encoded.append((4 - encoded.size() % 4) % 4, '=');
    return encoded;
}

std::u16string recordInfo(const ProofElementKeyImpl& key) {
    const std::string encoded = encodeBase64(archiveIgnoreKey(key));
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
    const int n = decodeBlock(bytes, narrow);
    if (n < 0) {
        bytes.clear();
        return false;
    }
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" returns 3, and taking off two leaves
    // the one real byte.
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
        // '=' is dropped too, wherever it stands; the padding is rebuilt from the count of kept
        // characters.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            kept.push_back(c);
    }
    size_t whole = kept.size() / 4 * 4;
    size_t rest = kept.size() - whole;
    // Two left-over characters carry 12 bits, one whole byte; three carry 18, two bytes; a single
    // one holds too few and is dropped. Seven characters are padded to eight, decode to 6 bytes
    // and are cut to 5.
    size_t tailBytes = rest == 2 ? 1 : rest == 3 ? 2 : 0;
    if (rest == 1) kept.resize(whole);
    if (rest == 2) kept += "==";
    if (rest == 3) kept += "=";
    std::vector<uint8_t> bytes(kept.size() / 4 * 3);
    if (decodeBlock(bytes, kept) < 0) return {};
    bytes.resize(whole / 4 * 3 + tailBytes);
    return bytes;
}

std::vector<uint8_t> decodeRecordInfoLeniently(std::u16string_view text) {
    std::string ascii;
    ascii.reserve(text.size());
    // Other units are skipped before narrowing, which could turn them into Base64 letters: U+0141
    // would become 'A'.
    for (char16_t c : text)
        if (c < 0x80) ascii.push_back(static_cast<char>(c));
    return decodeBase64Leniently(ascii);
}

}  // namespace zmprf
