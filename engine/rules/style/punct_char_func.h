// The punctuation style rule "字種統一（句読点）" (2049): every full stop and comma of a punctuation morpheme
// must have the chosen form (。 or ．, 、 or ，) in an allowed width (full, half or either); others are
// reported with one or two replacements.
#pragma once

#include "engine/core/rule_roster.h"

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"

namespace zmprf {

// Replacements for one punctuation mark; empty strings where there is none.
struct PunctuationCandidates {
    std::u16string first;
    std::u16string second;
    std::u16string firstComment;
    std::u16string secondComment;
};

class PunctCharFunc : public ProofFunctionImpl {
public:
    // Bits of the option value.
    enum : std::uint32_t {
        kStopPeriod = 1,  // ．
        kStopMaru = 2,    // 。
        kCommaComma = 4,  // ，
        kCommaTen = 8,    // 、
        kHalfWidth = 16,
        kFullWidth = 32,
    };

    PunctCharFunc();
    explicit PunctCharFunc(const RosterEntry& entry);
    PunctCharFunc(std::uint16_t functionId, const std::u16string& name, std::uint32_t needsMorphAnalysis,
                  CheckRuleID level);

    // Option "字種統一（句読点）": one full-stop bit, one comma bit and at least one width bit turn the rule on
    // (12 values); any other value turns it off.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Only punctuation morphemes (codes 668, 669) are looked into.
    bool acceptMorpheme(MorphemeIterator& morpheme) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    // Fills the replacements of punctuation character 1-8 (. ． ｡ 。 , ， ､ 、) under the current mode;
    // true when the character is to be reported.
    bool findPunctuationCandidates(int character, PunctuationCandidates& out) const;

    std::uint32_t punctuationMode() const { return punctuationMode_; }
    const std::u16string& title() const { return title_; }
    const std::u16string& explanation() const { return explanation_; }

private:
    std::uint32_t punctuationMode_ = 0;
    // The accepted morpheme ends with a period or comma of an ASCII notation (a file name's dot).
    bool endsInNotation_ = false;
    std::u16string title_;
    std::u16string explanation_;
};

// Whether the option value is one of the 12 accepted settings; fills the reason and detail texts then.
bool punctuationMessages(std::uint32_t mode, std::u16string& title, std::u16string& explanation);

}  // namespace zmprf
