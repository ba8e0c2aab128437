// The missing-particle rule: a phrase ending in a bare noun followed by a predicate phrase (学校行きます) or
// by another bare noun. Noun-predicate pairs that do without a particle (時間あれば) are accepted from the
// built-in pair table
// (read on the rule's first use, shared by every instance). The finding spans both phrases; no candidates.
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/proof_function.h"
#include "engine/rules/grammar/grammar_tables.h"

namespace zmprf {

class JosiNukeFunc : public ProofFunctionImpl {
public:
    JosiNukeFunc();
    explicit JosiNukeFunc(const RosterEntry& entry);

    // Enabled when the integer option "助詞抜け" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // True when a finding was reported; the iterator is then left on the phrase after the noun phrase, so
    // that phrase is not examined as a noun phrase itself.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

private:
    // The analyser leaves some compounds in two phrases: a verbal noun and its する or できる, a noun and
    // ない, a counted noun after its numeral. None of them lacks a particle.
    // 本 read as a prefix before a verb (この本読みましたか → 本+読み): the noun 本 without its particle.
    static bool isNounReadAsPrefix(const PhraseIterator& phrase);
    static bool isSplitCompound(const PhraseIterator& prev, const PhraseIterator& next);
    static bool hasPredicate(const PhraseIterator& next);
    static bool isExemptPair(const PhraseIterator& prev, const PhraseIterator& next);
    void reportMissingParticle(EventManager& events, const PhraseIterator& prev, const PhraseIterator& next);
};

}  // namespace zmprf
