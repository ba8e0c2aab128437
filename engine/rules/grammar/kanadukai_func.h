// The kana-usage rule: words whose kana spelling departs from modern kana usage, as the system dictionary
// marks them (こんにちわ → こんにちは, いづれ → いずれ).
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/system_replace_func.h"

namespace zmprf {

class KanadukaiFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    KanadukaiFunc();
    explicit KanadukaiFunc(const RosterEntry& entry);

    // A content word (with the content-word test), or a morpheme with Base 0x2000 (without it).
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 67.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
