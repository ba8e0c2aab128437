// Missing full stop before a closing bracket "約物（句点）", house style 2: a closing bracket whose content reads
// as a sentence wants a full stop before it; the candidates are the bracket preceded by the full stop of the
// punctuation setting ("字種統一（句読点）").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/text/iterator.h"

namespace zmprf {

class YakumonoPunctuationMorphFunc : public ProofFunctionImpl {
public:
    struct FullStopCandidate {
        std::u16string fullStop;
        std::u16string comment;
    };

    YakumonoPunctuationMorphFunc();
    explicit YakumonoPunctuationMorphFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override { fullStopCandidates_.clear(); }
    // Looks at the closing brackets of the current morpheme only, so that each bracket is judged once.
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // Whether the content from (start morpheme, character index in it) to the end morpheme calls for a
    // full stop.
    // runningNote: the brackets are parentheses inside a running sentence, whose content asks for a full stop only
    // when it ends in a predicate's final form.
    static bool needsFullStop(const MorphemeIterator& start, std::uint32_t startIndex, const MorphemeIterator& end,
                              bool runningNote = false);

    const std::vector<FullStopCandidate>& fullStopCandidates() const { return fullStopCandidates_; }

private:
    std::uint32_t mode_ = 0;
    std::vector<FullStopCandidate> fullStopCandidates_;
};

}  // namespace zmprf
