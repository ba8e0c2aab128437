// The characters of numerals: the fixed sets the numeral analyser, the formatter and the numeral rules test
// against, the digit values and the unit exponents. Every member lies in the Basic Multilingual Plane, so
// neither half of a surrogate pair is ever a member.
#pragma once

#include <cstdint>
#include <string_view>

namespace zmprf::numeral {

inline constexpr std::u16string_view ArabicDigits = u"0123456789０１２３４５６７８９";
inline constexpr std::u16string_view HalfwidthDigits = u"0123456789";
inline constexpr std::u16string_view FullwidthDigits = u"０１２３４５６７８９";
inline constexpr std::u16string_view KanjiDigits = u"〇零一壱弌壹二弐弍貳貮三参四五六七八九";
inline constexpr std::u16string_view KanjiNumeralChars = u"〇一二三四五六七八九十百千万億兆";
inline constexpr std::u16string_view DaijiOnlyChars = u"零壱弌壹弐弍貳貮参拾萬";
inline constexpr std::u16string_view SharedNumeralChars = u"四五六七八九千百兆億";
inline constexpr std::u16string_view SmallUnits = u"千百十拾";
inline constexpr std::u16string_view LargeUnits = u"兆億万萬";
inline constexpr std::u16string_view ZeroChars = u"0０〇零";
inline constexpr std::u16string_view GroupSeparators = u",，、､";
inline constexpr std::u16string_view HalfwidthMarks = u".･,､";
inline constexpr std::u16string_view FullwidthMarks = u"．・，、";
inline constexpr std::u16string_view DecimalPoints = u".．";
inline constexpr std::u16string_view DecimalPointsWide = u".．･・";
inline constexpr std::u16string_view PlainKanjiDigits = u"〇一二三四五六七八九";
inline constexpr std::u16string_view PlainSmallUnits = u"千百十";

// Whether c is a member of the set (0 never is).
inline bool inSet(std::u16string_view set, char16_t c) { return c != 0 && set.find(c) != std::u16string_view::npos; }

// 0-9 for an Arabic, kanji or formal digit, -1 for any other character.
int digitValue(char16_t c);

}  // namespace zmprf::numeral

namespace zmprf {

// The exponent of a unit word: 千 3, 百 2, 十 and 拾 1, 兆 12, 億 8, 万 and 萬 4; 0 for any other character.
int numeralUnitExponent(char16_t c);
// In ArabicDigits or KanjiDigits.
bool isNumeralDigitChar(char16_t c);
// In SmallUnits or LargeUnits.
bool isNumeralUnitChar(char16_t c);
bool isSmallUnitChar(char16_t c);

}  // namespace zmprf
