// The changed-name rule "変更された名称": a name that has changed (ビルマ, セイロン, a merged municipality,
// a renamed ministry or company) is reported with its current names as candidates and the kind and date of
// the change in the reason. The longest-match engine finds the longest changed name at the start of each
// phrase; the rule skips names after a former-time word (旧ビルマ, 過去の…) and inside fixed expressions
// (セイロンティー, ビルマの竪琴).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_search.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/context_word.h"

namespace zmprf {

// The morphological engine's mode, borrowed from the command for the question and given back.
uint32_t morphEngineMode(ProofCommand& command);

class NameChangeFunc : public ProofFunctionImpl {
public:
    explicit NameChangeFunc(const RosterEntry& entry);
    NameChangeFunc(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis, CheckRuleID level);

    // Enabled by the integer option "変更された名称"; binds the longest-match engine (another class of engine
    // is given back and raises zmprf::Exception code 1) and reads the morphological engine's mode.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // Set when the morphological engine is in the mode of the normal command: ヶ, ヵ and a small ッ of the
    // current names are written ケ, カ, ツ.
    bool kanaFolding() const { return kanaFolding_; }
    // For tests: a matcher that stands in for the engine (not owned; null for none) and the folding flag.
    void setMatcher(LongestMatcher* matcher, bool kanaFolding) {
        matcher_ = matcher;
        kanaFolding_ = kanaFolding;
    }

    // The reason of a change: "名称が変更されています" with the detail label and the date.
    static std::u16string reasonText(const dunmere::NameChangeData& data);
    // The context words that make an old name part of another expression; empty for most names.
    static std::vector<ContextWord> exceptionWords(const std::u16string& name);

private:
    bool isFormerTimePhrase(const PhraseIterator& phrase) const;
    bool isExceptionContext(const MorphemeIterator& name, uint32_t length) const;
    bool reportNameChange(const MorphemeIterator& name, uint32_t length, const dunmere::NameChangeData& data,
                          EventManager& events);

    LongestMatcher* matcher_ = nullptr;
    bool kanaFolding_ = false;
};

}  // namespace zmprf
