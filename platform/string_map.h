// Width, kana and case mapping of UTF-16 text (the stand-in for the Windows locale string mapping).
//
// Flags have the Windows values so that code and tables written with those numbers keep working:
//   lowercase 0x100, uppercase 0x200, hiragana 0x100000, katakana 0x200000, halfWidth 0x400000,
//   fullWidth 0x800000 (linguisticCasing 0x1000000 is accepted and changes nothing here).
// Any combination is allowed except both members of one pair (lower+upper, hiragana+katakana,
// half+full width) and flags outside the list; those make mapLocaleString return false. No flag at all copies.
//
// Order of work: to full width first widen, then change kana, then case; to half width change kana, then
// case, then narrow. So ｶﾞ with fullWidth|hiragana gives が, and が with halfWidth|katakana gives ｶﾞ.
//
// Full width <-> half width covers ASCII (space <-> U+3000), the half-width katakana and symbols of the
// U+FF61-U+FF9F block (voiced and semi-voiced marks compose when widening: ｶﾞ -> ガ, ﾊﾟ -> パ, ｳﾞ -> ヴ;
// and decompose when narrowing), half-width Hangul and the U+FFE0-U+FFEE signs. The pairs come from the
// Unicode <wide>/<narrow> decompositions (ICU), so characters without a partner stay as they are.
// Hiragana <-> katakana: U+3041-U+3096 <-> U+30A1-U+30F6 and ゝゞ <-> ヽヾ; ヷヸヹヺ and half-width
// katakana have no hiragana form and stay. Case: Unicode simple case mapping, one character for one, so
// ASCII and full-width Latin letters both change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferro::platform {

namespace lcmap {
inline constexpr std::uint32_t lowercase = 0x00000100;
inline constexpr std::uint32_t uppercase = 0x00000200;
inline constexpr std::uint32_t hiragana = 0x00100000;
inline constexpr std::uint32_t katakana = 0x00200000;
inline constexpr std::uint32_t halfWidth = 0x00400000;
inline constexpr std::uint32_t fullWidth = 0x00800000;
inline constexpr std::uint32_t linguisticCasing = 0x01000000;
}  // namespace lcmap

// Maps `source` with `flags` into `out`. False (out unchanged) for an invalid flag combination.
bool mapLocaleString(std::uint32_t flags, std::u16string_view source, std::u16string& out);

// The same over `text` itself: false (text unchanged) for an invalid flag combination.
bool mapLocaleStringInPlace(std::uint32_t flags, std::u16string& text);

// Convenience form: the mapped text, or the source unchanged when the flags are invalid.
std::u16string mapLocaleString(std::uint32_t flags, std::u16string_view source);

}  // namespace ferro::platform
