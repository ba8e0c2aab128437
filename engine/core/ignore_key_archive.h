// The archived form of an ignore key and its record information.
//
// Archived form, little-endian, no header or padding: function name, text key (each a count as an unsigned
// variable-length integer — 7 bits per byte, lowest group first, at most 5 bytes, the fifth at most 15 —
// followed by that many UTF-16LE units), the 16-bit value, the extra text (as the texts before). The record
// information is that archive in standard Base64 (RFC 4648, padded, no line breaks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/proof_element.h"

namespace zmprf {

std::vector<uint8_t> archiveIgnoreKey(const ProofElementKeyImpl& key);
// Reads the four fields from the start of `bytes` (later bytes are not read). On failure (the data ends
// inside a field, a count is malformed) the key is cleared — empty texts, value 0 — and false is returned.
bool readIgnoreKey(const std::vector<uint8_t>& bytes, ProofElementKeyImpl& key);

std::u16string recordInfo(const ProofElementKeyImpl& key);
// Standard Base64 of `bytes` (RFC 4648, padded, no line breaks), as the record information is written.
std::string encodeBase64(const std::vector<uint8_t>& bytes);
// The bytes of a record information text; false for text that is not Base64.
bool decodeRecordInfo(std::u16string_view text, std::vector<uint8_t>& bytes);
// The bytes of Base64 text read leniently, as word lists are read: characters outside the standard alphabet
// ('=' and line breaks included) are passed over, each four characters give three bytes and a last group of
// two or three characters gives one or two bytes (a last lone character gives nothing).
std::vector<uint8_t> decodeBase64Leniently(std::string_view text);
// The bytes of a record information text read as leniently: a record copied from a mail or a wrapped text
// (line breaks, blanks, a lost or stray '=') still gives its bytes. A character outside ASCII is passed over
// whole, never read as the bytes of its multibyte form.
std::vector<uint8_t> decodeRecordInfoLeniently(std::u16string_view text);

}  // namespace zmprf
