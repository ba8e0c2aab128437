// The handbook notation rule ("表記基準"): notations that differ from the press handbook's (unified, customary
// and scholarly notations, adverbs written in kana, words to avoid). Candidates that cannot be inflected like
// the word are still offered, after the others.
#pragma once

#include "engine/core/rule_roster.h"
#include "engine/core/system_replace_func.h"

namespace zmprf {

class HandbookFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    HandbookFunc();
    explicit HandbookFunc(const RosterEntry& entry);

    // Integer option "ハンドブック": on when not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;

    // A content word (with the content-word test), or a function word or ending (codes 215-249, 722-765)
    // without it.
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Messages 161, 162 and 163.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
