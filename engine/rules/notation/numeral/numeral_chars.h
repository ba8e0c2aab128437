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

// Membership in the sets the analyser asks about for every character it looks at, decided without a scan
// (each answers as inSet with the set named).
// ArabicDigits.
inline bool isArabicDigit(char16_t c) {
    return static_cast<unsigned>(c - u'0') < 10u || static_cast<unsigned>(c - u'０') < 10u;
}
// HalfwidthDigits.
inline bool isHalfwidthDigit(char16_t c) { return static_cast<unsigned>(c - u'0') < 10u; }
// FullwidthDigits.
inline bool isFullwidthDigit(char16_t c) { return static_cast<unsigned>(c - u'０') < 10u; }
// KanjiDigits.
inline bool isKanjiDigit(char16_t c) {
    switch (c) {
        case u'〇':
        case u'零':
        case u'一':
        case u'壱':
        case u'弌':
        case u'壹':
        case u'二':
        case u'弐':
        case u'弍':
        case u'貳':
        case u'貮':
        case u'三':
        case u'参':
        case u'四':
        case u'五':
        case u'六':
        case u'七':
        case u'八':
        case u'九':
            return true;
        default:
            return false;
    }
}
// ZeroChars.
inline bool isZeroChar(char16_t c) { return c == u'0' || c == u'０' || c == u'〇' || c == u'零'; }
// SmallUnits.
inline bool isSmallUnit(char16_t c) { return c == u'千' || c == u'百' || c == u'十' || c == u'拾'; }
// LargeUnits.
inline bool isLargeUnit(char16_t c) { return c == u'兆' || c == u'億' || c == u'万' || c == u'萬'; }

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
