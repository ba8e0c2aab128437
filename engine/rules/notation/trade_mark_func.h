// The trade-mark rule ("商標・商品名"): trade marks and product names that are easily taken for common
// nouns, with their generic names (ホッチキス → ステープラー, セロテープ → セロハンテープ).
#pragma once

#include "engine/core/rule_roster.h"
#include "engine/core/system_replace_func.h"

namespace zmprf {

class TradeMarkFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    TradeMarkFunc();
    explicit TradeMarkFunc(const RosterEntry& entry);

    // A noun-like word (classification bit 0x8000), with the content-word test.
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 69.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
