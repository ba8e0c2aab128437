// The unregistered-word rule: words no dictionary knows (a run of unknown morphemes), single-kanji nouns the
// analyser split up, and three single kanji opening a phrase after a phrase of a particular kind. Kana
// onomatopoeia (モフモフ, recognised by a pattern list: built in, or a user pattern file named by an option)
// and a kana reading in brackets right after the word it glosses (漢字（かんじ）) are not reported.
#pragma once

#include "engine/core/rule_roster.h"

#include <memory>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/rules/grammar/regex_pattern_list.h"
#include "engine/text/iterator.h"

namespace zmprf {

class UnknownFunc : public ProofFunctionImpl {
public:
    UnknownFunc();
    explicit UnknownFunc(const RosterEntry& entry);

    // Bit 0 of the integer option "未登録語" enables the rule, bit 15 the onomatopoeia test; with bit 15 the
    // text option "オノマトペ定義ファイル" names a user pattern file, else (or when it cannot be loaded) the
    // built-in patterns are used.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Forgets the onomatopoeia run of the previous sentence, then checks the phrases.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    // True when a finding was reported and kept; may move the iterator onto a later phrase of a finding.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    bool checksOnomatopoeia() const { return checkOnomatopoeia_; }
    const std::u16string& patternFilePath() const { return patternFilePath_; }
    // The pattern list shared by every instance of the rule in the process (a snapshot).
    static std::shared_ptr<const RegexPatternList> onomatopoeiaPatterns();

private:
    static void loadBuiltInPatterns(bool force);
    bool checkUnknownWords(PhraseIterator& phrase, EventManager& events);
    bool isReadingGloss(const MorphemeIterator& m) const;
    bool isOnomatopoeia(const MorphemeIterator& m);
    MorphemeIterator findOnomatopoeiaEnd(const MorphemeIterator& m) const;
    bool reportUnknownWord(EventManager& events, const MorphemeIterator& begin, const MorphemeIterator& end);

    bool checkOnomatopoeia_ = false;
    // The end of the onomatopoeia run found last, as a document range of the sentence being checked; it is
    // forgotten when a new sentence begins.
    bool hasOnomatopoeiaEnd_ = false;
    ElementRange lastOnomatopoeiaEnd_;
    std::u16string patternFilePath_;
    std::shared_ptr<const RegexPatternList> patterns_;
};

}  // namespace zmprf
