// The misused-compound rule: words the system dictionary marks as wrongly written kanji compounds
// (絶対絶命 → 絶体絶命), reported with the dictionary's candidates.
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/system_replace_func.h"

namespace zmprf {

class JukugoFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    JukugoFunc();
    explicit JukugoFunc(const RosterEntry& entry);

    // Content words only.
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 65.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
