// The difficult-word rule ("難しい語の言い換え"): words the system dictionary marks as stiff or hard to read,
// with a plainer word of the same meaning (斟酌 → 考慮, 逼迫 → ひっ迫/切迫).
#pragma once

#include "engine/core/rule_roster.h"
#include "engine/core/system_replace_func.h"

namespace zmprf {

class NankaigoFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    NankaigoFunc();
    explicit NankaigoFunc(const RosterEntry& entry);

    // A content word (with the content-word test).
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 68.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
