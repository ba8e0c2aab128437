// The proper-noun reading rule ("固有名詞ふりがな付け"): words that may be names of people or places whose
// reading a reader cannot know, with the word followed by each reading in brackets as candidates
// (田中 → 田中（たなか）). The readings are those of the word's proper-noun dictionary entries, including names
// registered in extension and user dictionaries; a word already followed by its reading is left alone.
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class ProperNounFunc : public ProofFunctionImpl {
public:
    ProperNounFunc();
    explicit ProperNounFunc(const RosterEntry& entry);

    // Integer option "固有名詞ふりがな付け": on when not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // A run of single-kanji nouns is passed over at once: the iterator moves to its end.
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;
};

}  // namespace zmprf
