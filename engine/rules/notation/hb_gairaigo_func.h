// The handbook loanword rule ("外来語表記"): loanword spellings that differ from the press handbook's
// (コンピュータ → コンピューター, ヴァイオリン → バイオリン).
#pragma once

#include "engine/core/rule_roster.h"
#include "engine/core/system_replace_func.h"

namespace zmprf {

class HBGairaigoFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    HBGairaigoFunc();
    explicit HBGairaigoFunc(const RosterEntry& entry);

    // Integer option "ハンドブック（外来語表記）": on when not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;

    // A content word (with the content-word test).
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 166 with the handbook's texts (the dictionary's message table lists the rule's own id).
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
