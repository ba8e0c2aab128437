// The legal forms of companies and other juridical persons (data/rules/legal-forms.tsv): the parts of each
// full name and its abbreviations, in lookup order.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zmprf::notation {

struct LegalForm {
    std::u16string prefix;    // 株式, 一般, 医療; empty for the bare forms 財団法人 and 社団法人
    std::u16string suffix;    // 会社, 財団法人, 社団法人, 法人
    std::u16string trailing;  // 社団 and 財団 after 医療法人; mostly empty
    // The bracketed abbreviation （株）, the parenthesised ideograph ㈱, the circled ideograph ㊑ and the
    // squared ㍿; empty where the form has none.
    std::array<std::u16string, 4> abbreviations;

    std::u16string fullName() const { return prefix + suffix + trailing; }
    // A bare form: no prefix or trailing part, suffix 財団法人 or 社団法人.
    bool isBare() const;
};

// The table, read once from the embedded copy. std::runtime_error when the copy is malformed.
const std::vector<LegalForm>& legalForms();

}  // namespace zmprf::notation
