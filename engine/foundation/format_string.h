// The engine's one printf-style formatter, with the conventions of the Windows wide C runtime:
//   %s   a wide (UTF-16) string          %S   a narrow string (CP932 bytes)
//   %c   a wide character                %C   a narrow character
//   %d %i %u %x %X %o                    32-bit unless the size prefix says otherwise:
//                                        h (16-bit), l (32-bit, as on Windows), ll / I64 (64-bit), I32
//   %p   pointer as 8 or 16 upper-case hex digits
//   %e %E %f %g %G                       floating point
//   %%   a percent sign
// Flags - + space # 0, width and precision (numbers or *) as in C.
// Arguments are typed values, never raw varargs: a string argument given to %s or %S is converted as
// needed, an argument of the wrong kind for a numeric conversion formats as its numeric value where it has
// one, and a missing argument formats as nothing. A null string pointer formats as "(null)".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace zmprf {

class FormatArg {
public:
    enum class Kind { signedInt, unsignedInt, floating, wideText, narrowText, pointer };

    template <class T,
              std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>, int> = 0>
    FormatArg(T v) : kind_(Kind::signedInt), i_(static_cast<int64_t>(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char16_t>,
                                        int> = 0>
    FormatArg(T v) : kind_(Kind::unsignedInt), u_(static_cast<uint64_t>(v)) {}
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(bool v) : kind_(Kind::signedInt), i_(v ? 1 : 0) {}
    FormatArg(char v) : kind_(Kind::signedInt), i_(static_cast<unsigned char>(v)) {}
    FormatArg(char16_t v) : kind_(Kind::unsignedInt), u_(v) {}
    FormatArg(double v) : kind_(Kind::floating), d_(v) {}
    FormatArg(float v) : kind_(Kind::floating), d_(v) {}
    FormatArg(const char16_t* s)
        : kind_(Kind::wideText), wide_(s ? std::u16string_view(s) : std::u16string_view()), null_(s == nullptr) {}
    FormatArg(char16_t* s) : FormatArg(static_cast<const char16_t*>(s)) {}
    FormatArg(const std::u16string& s) : kind_(Kind::wideText), wide_(s) {}
    FormatArg(std::u16string_view s) : kind_(Kind::wideText), wide_(s) {}
    FormatArg(const char* s)
        : kind_(Kind::narrowText), narrow_(s ? std::string_view(s) : std::string_view()), null_(s == nullptr) {}
    FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
    FormatArg(const std::string& s) : kind_(Kind::narrowText), narrow_(s) {}
    FormatArg(std::string_view s) : kind_(Kind::narrowText), narrow_(s) {}
    FormatArg(const void* p) : kind_(Kind::pointer), u_(reinterpret_cast<uintptr_t>(p)) {}
    FormatArg(void* p) : FormatArg(static_cast<const void*>(p)) {}

    Kind kind() const { return kind_; }
    int64_t asSigned() const;
    uint64_t asUnsigned() const;
    double asDouble() const;
    bool isNull() const { return null_; }
    std::u16string_view wide() const { return wide_; }
    std::string_view narrow() const { return narrow_; }

private:
    Kind kind_;
    union {
        int64_t i_;
        uint64_t u_;
        double d_;
    };
    std::u16string_view wide_;
    std::string_view narrow_;
    bool null_ = false;
};

// Formats into a new string of at most maxUnits UTF-16 units (0: no limit); a longer result is cut there,
// never in the middle of a surrogate pair.
std::u16string formatArgs(std::u16string_view format, const FormatArg* args, size_t count, size_t maxUnits);

// The longest text formatString returns: its buffer holds 512 units including the terminator.
inline constexpr size_t kFormatStringMaxUnits = 511;

// Formats every engine exception message; results longer than 511 units are cut.
template <class... Args>
std::u16string formatString(std::u16string_view format, const Args&... args) {
    const std::initializer_list<FormatArg> list{FormatArg(args)...};
    return formatArgs(format, list.begin(), list.size(), kFormatStringMaxUnits);
}

// The same without a length limit.
template <class... Args>
std::u16string formatWide(std::u16string_view format, const Args&... args) {
    const std::initializer_list<FormatArg> list{FormatArg(args)...};
    return formatArgs(format, list.begin(), list.size(), 0);
}

}  // namespace zmprf
