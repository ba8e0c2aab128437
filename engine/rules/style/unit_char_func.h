// The unit notation rule "字種統一（単位）": a unit after a number written the other way than the setting
// (1 katakana names, 2 symbols) is reported with its writings the chosen way. The unit names and symbols
// come from the system dictionary's unit table; a run of unit characters is split into units and
// separators (km/h) by matchUnitExpression.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class TblInfoTani;

class UnitCharFunc : public ProofFunctionImpl {
public:
    UnitCharFunc();
    explicit UnitCharFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // Splits the full-width run into units and separators and fills the candidates; true when the whole run
    // is one unit expression. Moves the cursor back one character when the run ended with a separator.
    bool matchUnitExpression(const std::u16string& run, CharIterator& cursor);
    // Fills the prefix, base and whole lists of one key; true when any of them is not empty.
    bool lookupUnit(const std::u16string& key);

    const std::vector<std::u16string>& candidates() const { return candidates_; }
    // For tests: a table in place of the engine's, and the target.
    void setTable(const TblInfoTani* table, std::uint32_t target) {
        table_ = table;
        target_ = target;
    }

private:
    bool scanUnitRun(const CharIterator& runStart, CharIterator& cursor) const;
    bool isOppositeKind(char16_t c) const;
    void splitSymbolPrefix(const std::u16string& key);
    void splitNamePrefix(const std::u16string& key);

    const TblInfoTani* table_ = nullptr;
    std::uint32_t target_ = 0;
    std::u16string reason_;
    std::u16string detail_;
    std::vector<std::u16string> prefixes_;
    std::vector<std::u16string> bases_;
    std::vector<std::u16string> wholes_;
    std::vector<std::u16string> candidates_;
};

}  // namespace zmprf
