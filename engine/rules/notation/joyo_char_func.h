// The common-use kanji rule's character check ("常用漢字"): every kanji outside the common-use list, in words
// that carry no outside-list forms of their own.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/kanji_support.h"

namespace zmprf {

class JoyoCharFunc : public ProofFunctionImpl {
public:
    JoyoCharFunc();
    explicit JoyoCharFunc(const RosterEntry& entry);

    // Option "常用漢字": mode in bits 0-3 (0 off), bit 8 widens the check to words of field-1 bit 0x1000.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool acceptMorpheme(MorphemeIterator& morpheme) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // For tests: the table that stands in for the dictionary's.
    void setTable(const TblInfoKanjiKijyun* table) { table_ = table; }

private:
    const TblInfoKanjiKijyun* table_ = nullptr;
    uint32_t mode_ = 0;
    bool widen_ = false;
    kanji::MessageTexts texts_;
};

}  // namespace zmprf
