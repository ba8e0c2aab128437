/*
 * Rewrites the numeral at the start of a text in the notations, layouts and marks that a packed
 * request asks for. convert has the analyser read the numeral and gives the result to the
 * expression as its source; buildChoices then turns the request and the numeral's attributes into
 * four lists. Each combination of their entries becomes one format request, and the distinct
 * results that differ from the input are returned. The lists and the expression belong to the
 * latest analysis, so these steps must keep their order.
 */
#include "engine/rules/notation/numeral/numeral_converter.h"

#include <algorithm>

namespace zmprf {

using namespace numeral_format;

namespace {

// x is included in y.
bool included(std::uint32_t x, std::uint32_t y) { return (x & y) == x; }

// One kind of mark: value is the family bit alone, while the other two codes add the width, half
// for first and full for second. These are the codes the analyser stores in separatorCode and
// decimalCode.
struct Family {
    std::uint32_t value;
    std::uint32_t firstValue;
    char16_t first;
    std::uint32_t secondValue;
    char16_t second;
};
constexpr Family kSeparatorFamilies[] = {{0x10, 0x11, u',', 0x12, u'，'}, {0x20, 0x21, u'､', 0x22, u'、'}};
constexpr Family kPointFamilies[] = {{0x10, 0x11, u'.', 0x12, u'．'}, {0x20, 0x21, u'･', 0x22, u'・'}};

// Step 3 of the separator and point choice: explicit characters first, else the family as the numeral
// writes it, else by the notation.
void chooseFromFamilies(const Family (&families)[2], std::uint32_t field, std::uint32_t code, std::uint32_t notation,
                        std::vector<char16_t>& out) {
    // Field 0x12 names ， or ． outright; field 0x10 names only the family and leaves the width
    // open; field 0x33 yields all four characters.
    for (const Family& f : families) {
        bool added = false;
        if (included(f.firstValue, field)) {
            out.push_back(f.first);
            added = true;
        }
        if (included(f.secondValue, field)) {
            out.push_back(f.second);
            added = true;
        }
        // An explicitly named character ends the matter for this family, and a family the field
        // does not ask for adds nothing.
        if (added || !included(f.value, field)) continue;
        // The width is carried over from the numeral's own mark even into the other family: with
        // field 0x20 and code 0x11 a numeral written with , gets ､.
        if (included(0x11, code) || included(0x21, code)) out.push_back(f.first);
        if (included(0x12, code) || included(0x22, code)) out.push_back(f.second);
        // The numeral shows no mark to copy, so the notation sets the width: 17 takes the
        // halfwidth form, other notations with a bit of 0x33 the fullwidth one, and notation 0
        // adds nothing.
        if ((code & 0x30) == 0) {
            if (notation == 17) {
                out.push_back(f.first);
            } else if ((notation & 0x33) != 0) {
                out.push_back(f.second);
            }
        }
    }
}

}  // namespace

// The request packs four bytes, from the lowest: notation, layout, separator and decimal point. A
// zero byte means to follow the numeral as written. 0x00104011 on 1234567 selects ASCII digits,
// the separated layout and the comma, with . as the point.
void NumeralConverter::buildChoices(std::uint32_t request) {
    const NumeralAttributes& a = analyser_.attributes();
    const std::uint32_t n = request & 0xFF;
    const std::uint32_t l = (request >> 8) & 0xFF;
    const std::uint32_t s = (request >> 16) & 0xFF;
    const std::uint32_t d = (request >> 24) & 0xFF;
    alphabetCodes_.clear();
    layouts_.clear();
    separators_.clear();
    decimalPoints_.clear();

    // Plain kanji wins over formal: 四百 has both flags set by the analyser, so it is not formal
    // here and stays kanji.
    const bool formal = !a.isKanjiForm && !a.hasFullwidthDigit && !a.hasHalfwidthDigit;
    switch (n) {
        case 0:
            alphabetCodes_.push_back(a.notationKind == 2   ? kAscii
                                     : a.notationKind == 3 ? kFullwidth
                                     : formal              ? kDaiji
                                                           : kKanji);
            break;
        case 16:
            alphabetCodes_.push_back(a.notationKind == 2 ? kAscii : kFullwidth);
            break;
        case 17:
            alphabetCodes_.push_back(kAscii);
            break;
        case 18:
            alphabetCodes_.push_back(kFullwidth);
            break;
        case 32:
            alphabetCodes_.push_back(formal ? kDaiji : kKanji);
            break;
        case 33:
        case 35:
            alphabetCodes_.push_back(kKanji);
            break;
        case 34:
            alphabetCodes_.push_back(kDaiji);
            break;
        default:
            break;  // no notation
    }

    // Separators are left out when the request says so with 0x40, or when it leaves the choice
    // open and the numeral has none.
    const bool noSeparators = s == 0x40 || (s == 0 && !a.hasSeparator);
    if (l == 0x40) {
        layouts_.push_back(noSeparators ? kPlain : kSeparated);
    } else if (l == 0x20) {
        layouts_.push_back(noSeparators ? kPaddedGroups : kSeparatedPaddedGroups);
    } else if (l >= 0x01 && l <= 0x1F) {
        layouts_.push_back(kUnitWords);
    } else if (l == 0) {
        // The order of the tests matters because several style bits can be set. 5万 has mask 3 and
        // takes unit words; 1234 has mask 5 and takes the grouped layout, not the plain one.
        if (a.styleMask & 2) {
            layouts_.push_back(!noSeparators && a.hasLargeUnit ? kSeparatedPaddedGroups : kUnitWords);
        } else if (a.styleMask & 1) {
            layouts_.push_back(noSeparators ? kPaddedGroups : kSeparatedPaddedGroups);
        } else if (a.styleMask == 0) {
            // No style fitted, so several layouts are offered and one request can give several
            // results.
            if (noSeparators) {
                layouts_.insert(layouts_.end(), {kUnitWords, kPaddedGroups, kPlain});
            } else {
                layouts_.insert(layouts_.end(), {kSeparatedPaddedGroups, kSeparated});
            }
        } else {
            layouts_.push_back(noSeparators ? kPlain : kSeparated);
        }
    }

    const std::uint32_t c = a.separatorCode;
    if (!included(0x40, s)) {
        std::uint32_t widened = n;
        // With no separator to copy and an open notation, the width comes from the digits: 17 if
        // there are halfwidth digits, else 18. Without this, notation 0 would find no mark for a
        // requested family.
        if (included(0x40, c) && (n == 0 || n == 16)) widened = n | (a.hasHalfwidthDigit ? 17u : 18u);
        chooseFromFamilies(kSeparatorFamilies, s, c, widened, separators_);
        // The field selected nothing, for example because it is 0. A numeral without a separator
        // gets one suited to the notation and its digits; otherwise its own mark is kept.
        if (separators_.empty()) {
            if (included(0x40, c)) {
                switch (n) {
                    case 0:
                        separators_.push_back(a.hasHalfwidthDigit ? u',' : a.hasFullwidthDigit ? u'，' : u'、');
                        break;
                    case 16:
                        separators_.push_back(a.hasHalfwidthDigit ? u',' : u'，');
                        break;
                    case 17:
                        separators_.push_back(u',');
                        break;
                    case 18:
                        separators_.push_back(u'，');
                        break;
                    case 32:
                    case 33:
                    case 34:
                        separators_.push_back(u'、');
                        break;
                    default:
                        break;
                }
            } else if (included(0x11, c)) {
                separators_.push_back(u',');
            } else if (included(0x12, c)) {
                separators_.push_back(u'，');
            } else if (included(0x21, c)) {
                separators_.push_back(u'､');
            } else if (included(0x22, c)) {
                separators_.push_back(u'、');
            }
        }
    }

    const std::uint32_t p = a.decimalCode;
    chooseFromFamilies(kPointFamilies, d, p, n, decimalPoints_);
    // Keeps the numeral's own point when the field selected none. A numeral without a point has
    // code 0x33, which passes the first test and gives the period.
    if (decimalPoints_.empty() && p != 0) {
        if (included(0x11, p)) {
            decimalPoints_.push_back(u'.');
        } else if (included(0x12, p)) {
            decimalPoints_.push_back(u'．');
        } else if (included(0x21, p)) {
            decimalPoints_.push_back(u'･');
        } else if (included(0x22, p)) {
            decimalPoints_.push_back(u'・');
        }
    }
}

bool NumeralConverter::convert(const std::u16string& text, std::uint32_t request, std::vector<std::u16string>& out) {
    out.clear();
    requests_.clear();
    if (analyser_.analyzeText(text, 0, normalized_) == 0) return false;
    expression_.clear();
    // The expression is handed the addresses of the analyser's own parts, so the formatting below
    // must finish before the analyser reads another text.
    expression_.setSource(analyser_.start(), analyser_.integerEnd(), &analyser_.parts(), &analyser_.fractionDigits());
    // A request whose notation field names no notation gives no alphabet, and the expression then writes its
    // default alphabet, the formal numerals (12345 becomes 壱弐参四五 with plain digits).
    buildChoices(request);

    // An empty list would make the nested loops produce no request at all, so it is replaced by a
    // single zero, meaning no flag or no mark.
    auto orZero = [](const auto& list) {
        using T = typename std::decay_t<decltype(list)>::value_type;
        return list.empty() ? std::vector<T>{T{}} : list;
    };
    const auto alphabets = orZero(alphabetCodes_);
    const auto layouts = orZero(layouts_);
    const auto separators = orZero(separators_);
    const auto points = orZero(decimalPoints_);
    // The nesting fixes the order of the results: alphabets change fastest, points slowest. One
    // point, one separator, three layouts and one alphabet make three requests.
    for (const char16_t point : points) {
        for (const char16_t separator : separators) {
            for (const std::uint32_t layout : layouts) {
                for (const std::uint32_t alphabet : alphabets) {
                    requests_.push_back({alphabet | layout, separator, point});
                }
            }
        }
    }

    for (const FormatRequest& r : requests_) {
        expression_.setMarkA(r.separator);
        expression_.setMarkB(r.point);
        std::u16string result;
        expression_.format(r.flags, result, 0, 0);
        // Different requests can give the same string, for instance when only an unused mark
        // differs. The first occurrence is kept, so the order of requests_ carries over to out.
        if (result.empty() || result == text) continue;
        if (std::find(out.begin(), out.end(), result) == out.end()) out.push_back(result);
    }
    // False also when a numeral was found but every result was empty or equal to the input.
    return !out.empty();
}

}  // namespace zmprf
