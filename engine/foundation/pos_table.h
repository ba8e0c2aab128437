// The part-of-speech code table: one constant row per analyser code (0 to 836) with the five
// classification words and the code's plain and spaced names.
#pragma once

#include <cstdint>
#include <string_view>

namespace zmprf {

// Number of part-of-speech codes (codes 0 to 836).
inline constexpr std::uint32_t kPosCodeCount = 837;

// One row of the table. Rows without names hold null pointers.
struct PosCodeRow {
    // word[0] base classification, word[1] sub-classification (noun, particle or unregistered word,
    // chosen by word[0]), word[2] conjugation type, word[3] five-step row, word[4] conjugation forms.
    std::uint16_t word[5];
    const char16_t* name;        // "#1100"
    const char16_t* spacedName;  // "#11 00"
};

// Masks of word 0 that the engine tests.
namespace pos {
inline constexpr std::uint16_t kNounLike = 0x8000;
inline constexpr std::uint16_t kConjugableStem = 0x4000;
inline constexpr std::uint16_t kAuxiliaryStem = 0x2000;
inline constexpr std::uint16_t kEnding = 0x1000;
inline constexpr std::uint16_t kGroup41 = 0x0800;
inline constexpr std::uint16_t kGroup43 = 0x0400;
inline constexpr std::uint16_t kParticle = 0x0200;
inline constexpr std::uint16_t kAmpersandGroup = 0x0100;
inline constexpr std::uint16_t kUnregistered = 0x0008;
inline constexpr std::uint16_t kAuxiliaryStemEnding = 0x0004;
inline constexpr std::uint16_t kUserWord = 0x0002;       // set by the morpheme layer, never in the table
inline constexpr std::uint16_t kExtensionWord = 0x0001;  // set by the morpheme layer, never in the table

inline constexpr std::uint16_t kHasNounClass = 0x8400;
inline constexpr std::uint16_t kHasConjugableStem = 0x6000;
inline constexpr std::uint16_t kHasConjugationType = 0x7004;
inline constexpr std::uint16_t kHasConjugationForm = 0x1304;
inline constexpr std::uint16_t kHasEnding = 0x1004;
}  // namespace pos

// The row of a code. Throws std::out_of_range for a code above 836.
const PosCodeRow* posCodeInfo(std::uint32_t code);

// The plain ("#1100") or spaced ("#11 00") name of a code, or null when the row has no such name.
// Throws std::out_of_range for a code above 836.
const char16_t* posCodeName(std::uint32_t code, bool plain);

// The code whose plain name equals name exactly (case and width significant); 0 when there is none.
std::int32_t posCodeFromName(std::u16string_view name);

namespace detail {
extern const PosCodeRow kPosCodeRows[kPosCodeCount];
}  // namespace detail

}  // namespace zmprf
