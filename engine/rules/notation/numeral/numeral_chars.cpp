/*
 * Turns single numeral characters into digit values and unit exponents, and answers which class a
 * character belongs to. The two switches hold the numbers, while the class tests combine the
 * inline tests of the header; nothing here keeps state.
 */
#include "engine/rules/notation/numeral/numeral_chars.h"

namespace zmprf::numeral {

// Zero is a real value here, so callers must compare with -1 to detect a non-digit. The kanji
// cases must stay in step with isKanjiDigit, or an accepted digit would have no value.
int digitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'０' && c <= u'９') return c - u'０';
    switch (c) {
        case u'〇':
        case u'零':
            return 0;
        case u'一':
        case u'壱':
        case u'弌':
        case u'壹':
            return 1;
        case u'二':
        case u'弐':
        case u'弍':
        case u'貳':
        case u'貮':
            return 2;
        case u'三':
        case u'参':
            return 3;
        case u'四':
            return 4;
        case u'五':
            return 5;
        case u'六':
            return 6;
        case u'七':
            return 7;
        case u'八':
            return 8;
        case u'九':
            return 9;
        default:
            return -1;
    }
}

}  // namespace zmprf::numeral

namespace zmprf {

// No unit has exponent 0, so 0 can safely mean "not a unit".
int numeralUnitExponent(char16_t c) {
    switch (c) {
        case u'千':
            return 3;
        case u'百':
            return 2;
        case u'十':
        case u'拾':
            return 1;
        case u'兆':
            return 12;
        case u'億':
            return 8;
        case u'万':
        case u'萬':
            return 4;
        default:
            return 0;
    }
}

bool isNumeralDigitChar(char16_t c) { return numeral::isArabicDigit(c) || numeral::isKanjiDigit(c); }
bool isNumeralUnitChar(char16_t c) { return numeral::isSmallUnit(c) || numeral::isLargeUnit(c); }
bool isSmallUnitChar(char16_t c) { return numeral::isSmallUnit(c); }

}  // namespace zmprf
