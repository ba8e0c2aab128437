// The kana-usage rule: words whose kana spelling departs from modern kana usage, as the system dictionary
// marks them (こんにちわ → こんにちは, いづれ → いずれ).
#pragma once

#include "engine/core/system_replace_func.h"

namespace zmprf {

class KanadukaiFunc : public SystemReplaceFunc {
public:
    KanadukaiFunc();

    // A content word (with the content-word test), or a morpheme with Base 0x2000 (without it).
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 67.
    const SystemReplaceMessages& defaultMessages() const override;
};

}  // namespace zmprf
