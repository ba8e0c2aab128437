// Width and kana mapping of strings over the platform's locale string mapping, with the engine's own
// partners for 34 symbols and "う゛" for the voiced "ヴ" when mapping to hiragana.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zmprf {

namespace lcmapflag {
inline constexpr std::uint32_t kHiragana = 0x00100000;
inline constexpr std::uint32_t kKatakana = 0x00200000;
inline constexpr std::uint32_t kHalfWidth = 0x00400000;
inline constexpr std::uint32_t kFullWidth = 0x00800000;
}  // namespace lcmapflag

// Maps source with the locale-mapping flags into result. False (result unchanged) when the platform
// mapping refuses the flags or source is null.
bool mapString(std::uint32_t flags, const char16_t* source, std::u16string& result);
bool mapString(std::uint32_t flags, std::u16string_view source, std::u16string& result);

}  // namespace zmprf
