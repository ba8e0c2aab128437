// Shared pieces of the numeral tests: UTF-8 conversion and a recognised numeral as text.
#pragma once

#include <string>

#include "engine/rules/notation/numeral/number_analyzer.h"
#include "platform/codec.h"

namespace zmprf::numeraltest {

inline std::u16string u16(const std::string& utf8) { return ferro::platform::fromUtf8(utf8); }
inline std::string u8(const std::u16string& text) { return ferro::platform::toUtf8(text); }

// The text from a up to b.
inline std::string between(const NumeralCursor& a, const NumeralCursor& b) {
    if (!a.iterator().isValid() || b.position() <= a.position()) return "";
    return u8(std::u16string(a.iterator().text(), b.position() - a.position()));
}

// The value as digits, with "." and the fraction when there is one.
inline std::string valueOf(const NumberAnalizer& analyser) {
    std::string value = u8(digitsToText(analyser.integerDigits()));
    if (!analyser.fractionDigits().empty()) value += "." + u8(digitsToText(analyser.fractionDigits()));
    return value;
}

}  // namespace zmprf::numeraltest
