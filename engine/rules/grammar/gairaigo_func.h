// The misspelt-loanword rule: katakana words the system dictionary marks as wrongly written
// (シュミレーション → シミュレーション). A loanword next to a katakana word of one or two units is left alone:
// it is likely part of a longer word the analyser cut.
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/system_replace_func.h"

namespace zmprf {

class GairaigoFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    GairaigoFunc();
    explicit GairaigoFunc(const RosterEntry& entry);

    // A content word (with the content-word test) whose neighbours in the sentence are not short katakana
    // words.
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 166.
    const SystemReplaceMessages& defaultMessages() const override;
};

// Whether a neighbour disqualifies a loanword: an unknown word of the marked kinds (0x4200), an empty
// morpheme, or a word of at most two katakana or long-vowel units (voicing marks allowed, not counted).
bool isShortKatakanaWord(const Morpheme& morpheme);

}  // namespace zmprf
