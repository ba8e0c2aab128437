/*
 * Expands a printf-style format over an array of typed arguments into UTF-16 text. formatArgs
 * scans the format once, collects each conversion's flags, width, precision and size in a
 * Directive, takes the next argument and hands both to the formatter for that conversion. The
 * formatters read the argument through the converting accessors of FormatArg, so a mismatched type
 * yields a value or nothing instead of a misread. Their output goes through one Writer, which
 * enforces the length limit and ends the scan once it is full.
 */
#include "engine/foundation/format_string.h"

#include <cstdio>
#include <cstring>

#include "platform/codec.h"

namespace zmprf {

// Converts whatever number is held: a double loses its fraction (3.9 gives 3), an unsigned value
// above the signed range wraps to negative, and text gives 0.
int64_t FormatArg::asSigned() const {
    switch (kind_) {
        case Kind::signedInt:
            return i_;
        case Kind::unsignedInt:
        case Kind::pointer:
            return static_cast<int64_t>(u_);
        case Kind::floating:
            return static_cast<int64_t>(d_);
        default:
            return 0;
    }
}

uint64_t FormatArg::asUnsigned() const {
    switch (kind_) {
        case Kind::signedInt:
            return static_cast<uint64_t>(i_);
        case Kind::unsignedInt:
        case Kind::pointer:
            return u_;
        case Kind::floating:
            // Goes through int64_t because converting a negative double straight to an unsigned
            // type is undefined; -1.5 becomes -1 and then the all-ones value.
            return static_cast<uint64_t>(static_cast<int64_t>(d_));
        default:
            return 0;
    }
}

double FormatArg::asDouble() const {
    switch (kind_) {
        case Kind::floating:
            return d_;
        case Kind::signedInt:
            return static_cast<double>(i_);
        case Kind::unsignedInt:
        case Kind::pointer:
            return static_cast<double>(u_);
        default:
            return 0.0;
    }
}

namespace {

// One parsed conversion. Width 0 means no padding, and precision -1 means none was given, which
// differs from an explicit 0.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    // In formatInteger, normal and narrow32 both cut to 32 bits; half cuts to 16 and wide64 keeps
    // the whole value.
    enum class Size { normal, half, wide64, narrow32 } size = Size::normal;
    bool sizeLong = false;   // "l" or "w": %C becomes a wide character
    bool sizeShort = false;  // "h": %c becomes a narrow character
};

// Collects the output up to a limit in UTF-16 units, where 0 means unlimited. After the first
// refused unit everything later is dropped, so the result is a prefix of the full text.
class Writer {
public:
    explicit Writer(size_t maxUnits) : max_(maxUnits) {}
    void put(char16_t c) {
        if (full_) return;
        // Full is set by a unit that does not fit, not by reaching the limit, so a text of exactly
        // max_ units does not count as cut. With limit 3, "ab" plus a surrogate pair stores the
        // high half, refuses the low half, and finish() then returns "ab".
        if (max_ != 0 && out_.size() >= max_) {
            full_ = true;
            return;
        }
        out_.push_back(c);
    }
    void put(std::u16string_view s) {
        for (char16_t c : s) put(c);
    }
    void putAscii(std::string_view s) {
        for (char c : s) put(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    // A zero or negative n writes nothing; padded relies on this when the body is wider than the
    // field.
    void repeat(char16_t c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
    bool full() const { return full_; }
    std::u16string finish() {
        // Never leave half a surrogate pair at a cut.
        if (full_ && !out_.empty() && out_.back() >= 0xD800 && out_.back() <= 0xDBFF) out_.pop_back();
        return std::move(out_);
    }

private:
    std::u16string out_;
    size_t max_;
    bool full_ = false;
};

// Pads with spaces to the field width, counted in UTF-16 units, and never shortens the body.
void padded(Writer& w, const Directive& directive, std::u16string_view body) {
    int pad = directive.width - static_cast<int>(body.size());
    if (!directive.left) w.repeat(u' ', pad);
    w.put(body);
    if (directive.left) w.repeat(u' ', pad);
}

std::u16string toWide(std::string_view ascii) {
    std::u16string s;
    s.reserve(ascii.size());
    for (char c : ascii) s.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return s;
}

// Works in a fixed order: narrow to the requested size, split off the sign, make the digits, apply
// the precision, then the prefix, then zero fill. The zero fill needs the prefix length, so it has
// to come last.
void formatInteger(Writer& w, const Directive& directive, const FormatArg& arg, char16_t conv) {
    const bool isSigned = conv == u'd' || conv == u'i';
    bool negative = false;
    uint64_t magnitude = 0;
    if (isSigned) {
        int64_t v = arg.asSigned();
        // The size prefix decides how many bits count, not the argument's type: 40000 under %hd
        // prints -25536, and a 64-bit value under plain %d keeps its low 32 bits.
        if (directive.size == Directive::Size::half)
            v = static_cast<int16_t>(v);
        else if (directive.size != Directive::Size::wide64)
            v = static_cast<int32_t>(v);
        negative = v < 0;
        // Negated as unsigned, since the smallest int64_t has no positive counterpart and negating
        // it as signed would overflow.
        magnitude = negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    } else {
        uint64_t v = arg.asUnsigned();
        if (directive.size == Directive::Size::half)
            v = static_cast<uint16_t>(v);
        else if (directive.size != Directive::Size::wide64)
            v = static_cast<uint32_t>(v);
        magnitude = v;
    }
    unsigned base = 10;
    const char* digitsSet = "0123456789abcdef";
    if (conv == u'x') base = 16;
    if (conv == u'X') {
        base = 16;
        digitsSet = "0123456789ABCDEF";
    }
    if (conv == u'o') base = 8;

    std::string digits;
    // As in C, a zero value with an explicit precision of 0 has no digits at all; the do loop
    // otherwise gives at least one.
    if (!(magnitude == 0 && directive.precision == 0)) {
        uint64_t v = magnitude;
        do {
            digits.insert(digits.begin(), digitsSet[v % base]);
            v /= base;
        } while (v != 0);
    }
    if (directive.precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(directive.precision) - digits.size(), '0');
    // Runs after the precision zeros, so a leading 0 is added only if none is there yet; it also
    // gives %#.0o of zero its single 0.
    if (conv == u'o' && directive.alternate && (digits.empty() || digits[0] != '0')) digits.insert(0, 1, '0');

    std::string prefix;
    if (isSigned) {
        if (negative)
            prefix = "-";
        else if (directive.plus)
            prefix = "+";
        else if (directive.space)
            prefix = " ";
    }
    if (directive.alternate && magnitude != 0) {
        if (conv == u'x') prefix = "0x";
        if (conv == u'X') prefix = "0X";
    }
    int total = static_cast<int>(prefix.size() + digits.size());
    // Zeros go between prefix and digits: -42 under %05d has total 3, gets two zeros and prints
    // -0042. A left flag or an explicit precision turns this off, and padded then fills with
    // spaces.
    if (directive.zero && !directive.left && directive.precision < 0 && directive.width > total) {
        digits.insert(0, static_cast<size_t>(directive.width - total), '0');
    }
    padded(w, directive, toWide(prefix + digits));
}

// Rebuilds the directive as a narrow format and leaves the number itself to snprintf, with width
// and precision passed through the two stars.
void formatFloating(Writer& w, const Directive& directive, const FormatArg& arg, char16_t conv) {
    // Only a format built here from validated pieces reaches snprintf.
    char fmt[16];
    size_t n = 0;
    fmt[n++] = '%';
    if (directive.left) fmt[n++] = '-';
    if (directive.plus) fmt[n++] = '+';
    if (directive.space) fmt[n++] = ' ';
    if (directive.alternate) fmt[n++] = '#';
    if (directive.zero) fmt[n++] = '0';
    fmt[n++] = '*';
    fmt[n++] = '.';
    fmt[n++] = '*';
    fmt[n++] = static_cast<char>(conv);
    fmt[n] = '\0';
    // The limits keep the result inside buf: the largest double under %f has 309 integer digits,
    // so with sign, point and 300 decimals it needs 611 characters, and a padded field needs at
    // most 1000.
    int precision = directive.precision < 0 ? 6 : directive.precision;
    if (precision > 300) precision = 300;
    int width = directive.width > 1000 ? 1000 : directive.width;
    char buf[1400];
    int len = std::snprintf(buf, sizeof buf, fmt, width, precision, arg.asDouble());
    if (len < 0) return;
    // snprintf returns the length it wanted to write, which may exceed what the buffer holds.
    if (static_cast<size_t>(len) >= sizeof buf) len = sizeof buf - 1;
    w.putAscii(std::string_view(buf, static_cast<size_t>(len)));
}

// Each string argument carries its own width, so %s and %S print wide and narrow arguments alike.
void formatText(Writer& w, const Directive& directive, const FormatArg& arg) {
    // Declared out here because text may be a view into it and must stay valid until padded has
    // run.
    std::u16string converted;
    std::u16string_view text;
    if (arg.isNull()) {
        text = u"(null)";
    } else if (arg.kind() == FormatArg::Kind::wideText) {
        text = arg.wide();
    } else if (arg.kind() == FormatArg::Kind::narrowText) {
        converted = ferro::platform::fromCp932(arg.narrow());
        text = converted;
    } else {
        return;  // not a string: nothing to print
    }
    // Applied after conversion, so the precision counts UTF-16 units even for narrow strings. It
    // shortens the null text too: %.3s of a null pointer prints "(nu".
    if (directive.precision >= 0 && static_cast<size_t>(directive.precision) < text.size())
        text = text.substr(0, directive.precision);
    padded(w, directive, text);
}

void formatChar(Writer& w, const Directive& directive, const FormatArg& arg, bool wideConversion) {
    char16_t c = 0;
    // A string has no numeric value, and asUnsigned would give 0 and put a NUL into the output;
    // nothing is printed, not even padding.
    if (arg.kind() == FormatArg::Kind::wideText || arg.kind() == FormatArg::Kind::narrowText) return;
    uint64_t v = arg.asUnsigned();
    if (wideConversion) {
        c = static_cast<char16_t>(v);
    } else {
        // Only the low byte is converted, as a one-byte CP932 string; if that yields no text, a
        // question mark stands in.
        char byte = static_cast<char>(v & 0xFF);
        std::u16string s = ferro::platform::fromCp932(std::string_view(&byte, 1));
        c = s.empty() ? u'?' : s[0];
    }
    padded(w, directive, std::u16string_view(&c, 1));
}

}  // namespace

// Arguments are used strictly in order, stars included: %*.*f takes width, precision and value. As
// an example, "%-5s|%03d" with "ab" and 7 gives "ab   |007".
std::u16string formatArgs(std::u16string_view format, const FormatArg* args, size_t count, size_t maxUnits) {
    Writer w(maxUnits);
    size_t next = 0;
    // Returns null once the arguments run out; the conversions then print nothing, while a star
    // reads as 0.
    auto takeArg = [&]() -> const FormatArg* { return next < count ? &args[next++] : nullptr; };
    auto takeInt = [&]() -> int {
        const FormatArg* a = takeArg();
        if (a == nullptr) return 0;
        int64_t v = a->asSigned();
        // Clamped so that the cast to int and the later negation of a negative width cannot
        // overflow.
        if (v > 100000) v = 100000;
        if (v < -100000) v = -100000;
        return static_cast<int>(v);
    };

    size_t i = 0;
    const size_t n = format.size();
    while (i < n && !w.full()) {
        char16_t c = format[i++];
        if (c != u'%') {
            w.put(c);
            continue;
        }
        if (i >= n) break;  // a lone '%' at the end prints nothing
        if (format[i] == u'%') {
            w.put(u'%');
            ++i;
            continue;
        }
        Directive directive;
        // Flags may come in any order and repeat. A 0 here is a flag, so the width digits that
        // follow start at 1 to 9.
        for (; i < n; ++i) {
            char16_t f = format[i];
            if (f == u'-')
                directive.left = true;
            else if (f == u'+')
                directive.plus = true;
            else if (f == u' ')
                directive.space = true;
            else if (f == u'#')
                directive.alternate = true;
            else if (f == u'0')
                directive.zero = true;
            else
                break;
        }
        if (i < n && format[i] == u'*') {
            int v = takeInt();
            // As in C, a negative star width means left alignment in a field of the absolute
            // width: -8 acts like %-8.
            if (v < 0) {
                directive.left = true;
                v = -v;
            }
            directive.width = v;
            ++i;
        } else {
            while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                // Further digits are skipped once the value reaches 100000, so it stays below
                // 1000000 and cannot overflow an int; the precision loop does the same.
                if (directive.width < 100000) directive.width = directive.width * 10 + (format[i] - u'0');
                ++i;
            }
        }
        if (i < n && format[i] == u'.') {
            ++i;
            // A point with no digits after it means precision 0, whereas a negative star value
            // below counts as no precision.
            directive.precision = 0;
            if (i < n && format[i] == u'*') {
                int v = takeInt();
                directive.precision = v < 0 ? -1 : v;
                ++i;
            } else {
                while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                    if (directive.precision < 100000)
                        directive.precision = directive.precision * 10 + (format[i] - u'0');
                    ++i;
                }
            }
        }
        // Size prefixes.
        if (i < n) {
            if (format[i] == u'h') {
                directive.size = Directive::Size::half;
                directive.sizeShort = true;
                ++i;
            } else if (format[i] == u'l' || format[i] == u'w') {
                directive.sizeLong = true;
                ++i;
                // One l leaves integers at 32 bits and matters only to %C; the second l selects 64
                // bits.
                if (i < n && format[i] == u'l') {
                    directive.size = Directive::Size::wide64;
                    ++i;
                }
            } else if (format[i] == u'L' || format[i] == u'j') {
                directive.size = Directive::Size::wide64;
                ++i;
            } else if (format[i] == u'z' || format[i] == u't') {
                directive.size = sizeof(size_t) == 8 ? Directive::Size::wide64 : Directive::Size::normal;
                ++i;
            } else if (format[i] == u'I') {
                // I64 and I32 are tested before the bare I, which follows the size of size_t;
                // otherwise their digits would be taken for the conversion character. substr
                // shortens itself near the end of the format.
                if (format.substr(i, 3) == u"I64") {
                    directive.size = Directive::Size::wide64;
                    i += 3;
                } else if (format.substr(i, 3) == u"I32") {
                    directive.size = Directive::Size::narrow32;
                    i += 3;
                } else {
                    directive.size = sizeof(size_t) == 8 ? Directive::Size::wide64 : Directive::Size::normal;
                    ++i;
                }
            }
        }
        // A format that ends inside a directive prints nothing for it, though its stars have
        // already used up their arguments.
        if (i >= n) break;
        char16_t conv = format[i++];
        switch (conv) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                const FormatArg* a = takeArg();
                if (a != nullptr) formatInteger(w, directive, *a, conv);
                break;
            }
            case u'e':
            case u'E':
            case u'f':
            case u'g':
            case u'G': {
                const FormatArg* a = takeArg();
                if (a != nullptr) formatFloating(w, directive, *a, conv);
                break;
            }
            case u's':
            case u'S': {
                const FormatArg* a = takeArg();
                if (a != nullptr) formatText(w, directive, *a);
                break;
            }
            case u'c':
            case u'C': {
                const FormatArg* a = takeArg();
                // The defaults are opposite: %c is wide unless h is given, and %C is narrow unless
                // l or w is given.
                bool wideConv = (conv == u'c') ? !directive.sizeShort : directive.sizeLong;
                if (a != nullptr) formatChar(w, directive, *a, wideConv);
                break;
            }
            case u'p': {
                const FormatArg* a = takeArg();
                if (a != nullptr) {
                    // A fresh directive keeps just the width and alignment. The precision supplies
                    // the leading zeros, so a null pointer prints as 16 zeros in a 64-bit build.
                    Directive p;
                    p.precision = sizeof(void*) * 2;
                    p.size = Directive::Size::wide64;
                    p.width = directive.width;
                    p.left = directive.left;
                    formatInteger(w, p, FormatArg(a->asUnsigned()), u'X');
                }
                break;
            }
            case u'n':
                // The argument is still consumed, so the conversions after it keep their own
                // arguments.
                takeArg();  // never writes through an argument
                break;
            // No argument is taken, and the flags and width are dropped: %5y prints y.
            default:
                // Unknown conversion: printed as it stands.
                w.put(conv);
                break;
        }
    }
    return w.finish();
}

}  // namespace zmprf
