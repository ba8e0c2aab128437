// Machine-dependent characters "機種依存文字": characters of the vendor rows of code page 932 (circled
// numbers, Roman numerals, squared units), user-defined characters of the private use area, and characters
// that code page 932 cannot hold. Option bit 0 reports all three kinds, bit 1 user-defined characters, bit 2
// the characters outside the code page. Replacements come from data/rules/dependent-chars.tsv.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class DependenceCharFunc : public ProofFunctionImpl {
public:
    DependenceCharFunc();
    explicit DependenceCharFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    std::uint32_t mode_ = 0;
};

// Appends the replacements of c in table order; the count appended.
std::size_t lookupDependentChar(char16_t c, std::vector<std::u16string>& out);
// Rows of the replacement table.
std::size_t dependentCharTableSize();

}  // namespace zmprf
