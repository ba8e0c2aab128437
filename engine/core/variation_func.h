// The rule function of the variation command: nominates the candidate words of every sentence (words with
// the dictionary's variant numbers, katakana loanwords, kana words) and broadcasts them for the detector.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/variation_detector.h"

namespace zmprf {

class VariationFunc : public ProofFunctionImpl {
public:
    // Reports to the given detector (not owned; may be null).
    explicit VariationFunc(YureDetector* detector);
    // "表記ゆれ（チェック対象）" 1 (narrow) or 2 (wide) enables the function; anything else disables it.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Tests the morpheme under the iterator and broadcasts it when it is a candidate.
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    uint32_t mode() const { return mode_; }

    // The variant numbers of a morpheme: of every analysis whose base classification has 0x3, and of the
    // first analysis in any case; sorted, without duplicates.
    static std::vector<uint32_t> variantNumbers(const Morpheme& m);
    // The word a kana reading in brackets after it explains (漢字（かんじ）), or an invalid iterator.
    static MorphemeIterator annotatedWord(const MorphemeIterator& it);

private:
    uint32_t mode_ = 0;
    YureDetector* detector_;
};

}  // namespace zmprf
