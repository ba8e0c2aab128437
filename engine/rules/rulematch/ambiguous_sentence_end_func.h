// The rule "あいまいな文末表現": vague sentence endings (〜と思われる, 〜かもしれない, 〜ではないだろうか), matched
// from the rule dictionary "あいまいな文末表現ルール辞書".
#pragma once

#include <cstdint>
#include <vector>

#include "engine/rules/rulematch/rule_match_func.h"
#include "engine/text/iterator.h"

namespace zmprf {

class Construction;

class AmbiguousSentenceEndFunc : public RuleMatchFunc {
public:
    AmbiguousSentenceEndFunc();
    explicit AmbiguousSentenceEndFunc(const RosterEntry& entry);
    std::u16string dictionaryName() const override { return titledRuleDictionary(getName()); }

    // Keeps the sentence so that a finding can be read against the words before it.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    // Leaves out だろう, でしょう and であろう in a sentence that an interrogative or an exclamatory word asks or
    // exclaims with (どうして淡い桃色になるのでしょう, 誰が来るのだろう, なんと美しいのだろう): they ask, not
    // hedge. An interrogative that a か, a も or a でも closes before them (何が起きたか分からないが…, 誰が来ても…,
    // 何十年も続くだろう) asks nothing of the ending. だろう and でしょう in a sentence opened by a word that calls
    // the hearer (ほら、やっぱり雨でしょう, 見てごらん、きれいでしょう) ask for agreement; らしい after a noun
    // that an adverb of degree goes before (いかにも子供らしい) is the suffix of what is typical; だろう and でしょう
    // after the past of a verb of telling recall what was said (だから言ったでしょう, 約束したでしょう), and after a
    // reason given as obvious ask to agree (子供じゃないんだから、分かるでしょう).
    bool keepsFinding(const ProofElementImpl& finding) override;
    // The candidate after こと only where こと heads a noun clause (ということでしょう, 大切なのは続けることでしょう);
    // none where でしょう or だろう may voice disbelief, a reproach or a call for agreement as well as a guess
    // (「嘘でしょう」と彼女は叫んだ, まさか、冗談でしょう, もう子どもじゃないでしょう, そんなことしちゃダメでしょう).
    void addCandidate(const std::u16string& word, ProofElementImpl& finding) override;

private:
    std::vector<MorphemeIterator> morphemesBefore(std::uint32_t position) const;
    std::vector<MorphemeIterator> morphemesFrom(std::uint32_t position) const;
    bool mayVoiceMoreThanAGuess(const ProofElementImpl& finding) const;
    bool opensWithCallToHearer() const;
    bool typicalOfNoun(const ProofElementImpl& finding) const;
    bool recallsWhatWasSaid(const ProofElementImpl& finding) const;
    bool givesAnObviousReason(const ProofElementImpl& finding) const;

    const Construction* sentence_ = nullptr;  // the sentence being checked, during checkSentence only
};

}  // namespace zmprf
