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
    // Whether the verb stem under the iterator is its continuative standing as a noun: a stem with its
    // continuative ending (振込+み; a one-step stem's empty ending, 乗換え), followed by the sentence's end, a noun or a
    // suffix (振込み手数料), a case, binding or adverbial particle other than に (振込みの, 乗換えは), the copula
    // (振込みです) or a symbol other than the comma. Before an auxiliary, a conjunctive particle, another verb,
    // に (振込みに行く) or a comma (書類を受取り、) the continuative is the verb's.
    static bool continuativeStandsAsNoun(const MorphemeIterator& it);
    // The numbers a candidate takes from the numbers of its morpheme: where numbers with
    // ContinuativeNounNumber are among them (a verb stem whose continuative spells a noun of an okurigana
    // group), those alone, without the bit, when the continuative stands as a noun, else the others.
    static std::vector<uint32_t> candidateNumbers(const MorphemeIterator& it, std::vector<uint32_t> numbers);

private:
    uint32_t mode_ = 0;
    YureDetector* detector_;
};

}  // namespace zmprf
