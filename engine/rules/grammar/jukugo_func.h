// The misused-compound rule: words the system dictionary marks as wrongly written kanji compounds
// (絶対絶命 → 絶体絶命), reported with the dictionary's candidates.
#pragma once

#include "engine/core/system_replace_func.h"

namespace zmprf {

class JukugoFunc : public SystemReplaceFunc {
public:
    JukugoFunc();

    // Content words only.
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 65.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
