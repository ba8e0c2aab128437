// The user-replacement rule ("辞書登録された指摘"): words for which the user registered pointing-out data in the
// proofreading user dictionary or an extension dictionary (a reason, a comment, a level and candidates). The
// items of a word are grouped by reason, comment and level, one finding each, and every candidate is inflected
// like the word in the text.
#pragma once

#include <memory>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/core/user_replace.h"
#include "engine/text/morpheme_replacer.h"

namespace zmprf {

class UserReplaceFunc : public ProofFunctionImpl {
public:
    UserReplaceFunc();
    explicit UserReplaceFunc(const RosterEntry& entry);

    // Integer option "言い換え登録": on when not 0 (binds the morphological engine).
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override { releaseMorphEngine(); }
    // The iterator moves over the kana endings that belong to the word.
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

private:
    bool buildFinding(const UserReplaceKey& key, const std::vector<ReplaceData>& candidates,
                      const MorphemeIterator& begin, const MorphemeIterator& end, EventManager& events);

    std::unique_ptr<MorphemeReplacer> replacer_;
};

// Whether the morpheme is a stem whose kana ending may follow as a morpheme of its own.
bool isStemClassMorpheme(const MorphemeIterator& it);
// Moves end over the following morphemes of the phrase that belong to the word; returns where the walk goes on
// (before a following kana morpheme with user data of its own, which the finding still covers).
MorphemeIterator extendUserReplaceSpan(MorphemeIterator& end);

}  // namespace zmprf
