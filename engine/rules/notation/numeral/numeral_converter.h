// Every way of writing a numeral that a conversion request asks for. The request word has four byte fields:
// notation (bits 0-7), layout (8-15), separator (16-23) and decimal point (24-31); where a field leaves the
// choice open the converter follows how the numeral itself is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rules/notation/numeral/number_analyzer.h"
#include "engine/rules/notation/numeral/numeral_expression.h"

namespace zmprf {

class NumeralConverter {
public:
    struct FormatRequest {
        std::uint32_t flags = 0;  // format word of the expression
        char16_t separator = 0;   // markA
        char16_t point = 0;       // markB
    };

    NumeralConverter() = default;
    NumeralConverter(const NumeralConverter&) = delete;
    NumeralConverter& operator=(const NumeralConverter&) = delete;

    // Fills out with the distinct non-empty forms, in request order, that differ from the whole text; true
    // when there is one. A text that does not begin with a numeral gives none; a request whose notation field
    // is no notation is written in formal numerals, the expression's default alphabet.
    bool convert(const std::u16string& text, std::uint32_t request, std::vector<std::u16string>& out);

    // The format requests of the last call.
    const std::vector<FormatRequest>& requests() const { return requests_; }

private:
    void buildChoices(std::uint32_t request);

    NumberAnalizer analyser_;
    std::u16string normalized_;
    NumeralExpression expression_;
    std::vector<FormatRequest> requests_;
    std::vector<std::uint32_t> alphabetCodes_;
    std::vector<std::uint32_t> layouts_;
    std::vector<char16_t> separators_;
    std::vector<char16_t> decimalPoints_;
};

}  // namespace zmprf
