// The old-form rule ("旧字体"): a kanji written in its old form whose new form is in the common-use list,
// with the new form as the candidate.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/kanji_support.h"

namespace zmprf {

class KyuujitaiFunc : public ProofFunctionImpl {
public:
    KyuujitaiFunc();
    explicit KyuujitaiFunc(const RosterEntry& entry);

    // Option "旧字体": on when bits 0-3 are not 0; bit 8 skips words of field-1 bit 0x1000.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool acceptMorpheme(MorphemeIterator& morpheme) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    const TblInfoKyuujiSinji* table_ = nullptr;
    bool skipMarked_ = false;
    std::u16string reason_, detail_;
};

}  // namespace zmprf
