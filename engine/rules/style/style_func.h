// The style unification rule "文体の統一" (1024): with the polite style (です・ます) or the plain style
// (だ・である) chosen for the whole text, every phrase that closes a predicate in the other style is reported
// over the whole phrase, with the phrase rewritten in the chosen style as candidates.
#pragma once

#include "engine/core/rule_roster.h"

#include <cstdint>

#include "engine/core/proof_function.h"

namespace zmprf {

class StyleFunc : public ProofFunctionImpl {
public:
    enum Mode : std::uint32_t { kOff = 0, kPolite = 1, kPlain = 2 };

    StyleFunc();
    explicit StyleFunc(const RosterEntry& entry);
    StyleFunc(std::uint16_t functionId, const std::u16string& name, std::uint32_t needsMorphAnalysis,
              CheckRuleID level);

    // Option "文体の統一": 1 polite, 2 plain; anything else turns the rule off.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Reports at most one finding for the phrase; true when one was reported and kept.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;
    // Checks the sentence's phrases, then notes whether it was a fragment in polite form (a list item such as
    // ・ファイルを開きます): a plain fragment right after one makes the list mix the styles and is reported.
    bool checkSentence(Construction* sentence, EventManager& events) override;

    std::uint32_t styleMode() const { return styleMode_; }

private:
    std::uint32_t styleMode_ = kOff;
    bool afterPoliteFragment_ = false;
};

}  // namespace zmprf
