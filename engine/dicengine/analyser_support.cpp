// Small pure helpers of the morphological engine: analyser error translation, part-of-speech groups,
// bracket stripping, the notation-variant flag merge and the command flags.
#include <array>

#include "engine/core/command_manager.h"
#include "engine/dicengine/morph_engine_impl.h"
#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/format_string.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

// Engine codes of analyser codes 0 to 33; any other code gives 24.
constexpr std::array<int32_t, 34> kAnalyserCodeMap = {
    0,  24, 1,  13, 7,  5,  11, 12, 15, 8,  9,  3,  4,  6,  14, 10, 16,
    27, 28, 29, 30, 25, 34, 35, 22, 23, 17, 33, 18, 19, 20, 21, 31, 32,
};

}  // namespace

std::u16string formatAnalyserError(const CMorphException& e) {
    return formatString(u"[Corvel Error] Code=%d, DicNo=%d, PartID=%d", e.nGetErrorCode(), e.nGetErrorDic(),
                        e.nGetErrorPart());
}

std::pair<int32_t, std::u16string> translateAnalyserError(const CMorphException& e) {
    const int code = e.nGetErrorCode();
    // Both bounds are tested before the table is indexed: code 3 gives 13, while -1 and 40 give
    // 24.
    const int32_t engineCode =
        code >= 0 && code < static_cast<int>(kAnalyserCodeMap.size()) ? kAnalyserCodeMap[code] : 24;
    // The analyser's own dictionary (IPADIC) that cannot be loaded is named, with the analyser's reason.
    if (code == morvane::kErrorAnalyserModel) return {engineCode, ferro::platform::fromUtf8(e.what())};
    return {engineCode, formatAnalyserError(e)};
}

// The ranges do not overlap, so the order of the tests is free. Codes in the gaps, such as 11 to
// 16 or 39 to 43, and those above 61 give 0.
int32_t posGroup(uint32_t code) {
    if (code >= 1 && code <= 10) return 1;
    if (code >= 17 && code <= 23) return 2;
    if (code == 24 || code == 25) return 3;
    if (code >= 26 && code <= 28) return 4;
    if (code == 61) return 5;
    if (code >= 29 && code <= 38) return -1;
    if (code == 44) return -2;
    if (code == 45) return -3;
    if (code == 46) return -4;
    return 0;
}

// "東京（とうきょう）都" becomes "東京都". The empty string means that there was nothing to strip, that a
// bracket never closes or that nothing stood outside the brackets. Half-width and full-width
// brackets may close each other.
std::u16string stripBracketed(const std::u16string& text) {
    auto isOpen = [](char16_t c) { return c == u'(' || c == u'（'; };
    auto isClose = [](char16_t c) { return c == u')' || c == u'）'; };
    std::u16string out;
    bool sawOpen = false;
    size_t i = 0;
    while (i < text.size()) {
        if (!isOpen(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        sawOpen = true;
        size_t j = i + 1;
        while (j < text.size() && !isClose(text[j])) ++j;
        if (j == text.size()) return std::u16string();  // never closed
        // Nesting is not counted: the first closing bracket ends the group, so "a(b(c)d)" gives
        // "ad)". A closing bracket outside a group is copied like other text.
        i = j + 1;
    }
    return sawOpen ? out : std::u16string();
}

// Rebuilds the record list in a second archive and replaces bytes only at the end, so a malformed
// list or one without a readable record of this kind stays as it was and gives false.
bool mergeYureFlags(uint32_t bits, std::vector<uint8_t>& bytes) {
    if (bits == 0) return false;
    ByteArchive in(bytes);
    ByteArchive out;
    bool found = false;
    while (in.remaining() > 0) {
        uint32_t length = 0;
        uint8_t kind = 0;
        // The length counts the kind byte as well as the payload, so 0 is invalid and 1 means an
        // empty payload.
        if (!in.readVarUInt(length) || length == 0 || !in.readUInt8(kind)) return false;
        std::vector<uint8_t> payload;
        if (!in.readBytes(payload, length - 1)) return false;
        if (kind == kAddInfoYureNo) {
            AddInfoYureNo record;
            ByteArchive payloadArchive(payload);
            if (record.read(payloadArchive)) {
                record.addFlags(bits);
                ByteArchive rewritten;
                record.write(rewritten);
                payload = rewritten.bytes();
                found = true;
            }
        }
        // The length is computed afresh because the rewritten record may differ in size; records
        // of other kinds pass through with their payload unchanged.
        out.writeVarUInt(static_cast<uint32_t>(payload.size() + 1));
        out.writeUInt8(kind);
        out.writeBytes(payload);
    }
    if (found) bytes = out.bytes();
    return found;
}

uint32_t commandFlagsFor(const std::u16string& commandName) {
    if (commandName == kBuntaiCommandName) return kCommandFlagStyle;
    if (commandName == kVariationCommandName) return kCommandFlagVariant;
    // Other command names contribute no flag.
    return 0;
}

}  // namespace zmprf
