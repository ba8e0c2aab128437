// Kanji outside the print-standard forms "非印刷標準字体": a simplified customary form or a design variant
// is reported with its print-standard form as candidate. The pairs come from the dictionary's
// "印刷標準字体テーブル", or from 64 built-in pairs when that table is empty; a kanji of the first list of the
// "漢字基準テーブル" is never reported. Option bits 0-4 choose the groups of pairs; 0x100 checks every
// morpheme, 0x200 skips nominal morphemes of class bit 0x1000 (without either: skipped unless the system
// dictionary is of kind 2).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class TblInfoKanjiKijyun;
class TblInfoKanjiOnPress;

class NonStandardKanjiOnPress : public ProofFunctionImpl {
public:
    NonStandardKanjiOnPress();
    explicit NonStandardKanjiOnPress(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool acceptMorpheme(MorphemeIterator& morpheme) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // The built-in print-standard form of c and its group bits; false when c has none.
    static bool builtinForm(char16_t c, char16_t& form, std::uint16_t& groups);
    // The print-standard form of the character at text (a surrogate pair is one character) under the
    // current tables and groups; empty when it is not reported.
    std::u16string formOf(const char16_t* text) const;

    // For tests: tables in place of the engine's.
    void setTables(const TblInfoKanjiOnPress* printStandard, const TblInfoKanjiKijyun* kanjiStandard) {
        printStandard_ = printStandard;
        kanjiStandard_ = kanjiStandard;
    }
    std::uint32_t categoryMask() const { return categoryMask_; }
    bool checksAllMorphemes() const { return checkAllMorphemes_; }

private:
    std::uint32_t categoryMask_ = 0;
    bool checkAllMorphemes_ = false;
    const TblInfoKanjiOnPress* printStandard_ = nullptr;
    const TblInfoKanjiKijyun* kanjiStandard_ = nullptr;
};

}  // namespace zmprf
