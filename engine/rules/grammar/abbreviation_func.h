// The abbreviation rule: abbreviations a document defines for itself (株式会社ＡＢＣ（以下「ＡＢＣ」という。）,
// （以下、ＡＢＣ）). It follows the whole run and reports a definition whose abbreviation is never used (at the
// end of the run), a second definition of the same abbreviation, and a use of the formal name after its
// abbreviation was defined (with the abbreviation as candidate).
//
// Positions saved while a definition is being read are kept as document ranges and copied texts together with
// the sentence they belong to; an iterator is used only while its own sentence is the one being checked.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/foundation/counted_ptr.h"
#include "engine/text/iterator.h"

namespace zmprf {

class AbbreviationFunc : public ProofFunctionImpl {
public:
    AbbreviationFunc();
    explicit AbbreviationFunc(const RosterEntry& entry);
    ~AbbreviationFunc() override;

    void configure(ProofCommand& command, const OptionMap& options) override;
    void notify(EventManager& events) override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // The formal names registered so far, each with its abbreviation (for tests).
    const std::map<std::u16string, std::u16string>& formalNames() const { return formalNames_; }

private:
    // A saved morpheme: its iterator (usable only while its sentence is the current one), its range in the
    // paragraph and the sentence and paragraph it belongs to (0: none saved).
    struct Mark {
        MorphemeIterator it;
        ElementRange range;
        uint64_t sentence = 0;
        uint64_t paragraph = 0;
    };
    struct Definition {
        counted_ptr<ProofElementImpl> pending;
        bool used = false;
    };

    void noteSentence(const MorphemeIterator& it);
    Mark mark(const MorphemeIterator& it) const;
    bool isLive(const Mark& m) const { return m.sentence != 0 && m.sentence == sentence_; }

    // Marks the definitions whose abbreviation occurs in the sentence from `position` (in the paragraph) on.
    void markUsedAbbreviations(const PhraseIterator& phrase, uint32_t position);
    bool scanDefinition(MorphemeIterator& it, EventManager& events);
    void takeSentenceBoundary(const MorphemeIterator& m);
    bool completeDefinition(MorphemeIterator& it, EventManager& events);
    bool checkFormalNameUse(EventManager& events, const MorphemeIterator& it);
    // The formal names the definition being read may abbreviate: the quoted name or the nouns right before its
    // bracket, and the name found by walking back from them.
    void findFormalNames();
    bool registerDefinition(const std::u16string& abbreviation, const counted_ptr<ProofElementImpl>& finding);
    std::u16string quotedFormalName(const MorphemeIterator& before) const;
    std::u16string walkedFormalName(const MorphemeIterator& before, const MorphemeIterator& from) const;
    counted_ptr<ProofElementImpl> makeDefinitionFinding(EventManager& events, bool duplicate,
                                                        const MorphemeIterator& closing);
    void reportFormalNameUse(EventManager& events, const MorphemeIterator& begin, const MorphemeIterator& end,
                             const std::u16string& abbreviation);
    void resetScanner();

    uint32_t option_ = 0;
    std::map<std::u16string, Definition> definitions_;
    std::map<std::u16string, std::u16string> formalNames_;

    // The sentence and paragraph being checked, counted from 1 in a run.
    uint64_t sentence_ = 0;
    uint64_t paragraph_ = 0;
    const Construction* lastSentence_ = nullptr;
    uint32_t lastOffset_ = 0;

    // The definition being read.
    uint32_t state_ = 0;
    char16_t closingQuote_ = 0;
    bool continuation_ = false;
    std::u16string abbreviation_;
    std::u16string pendingText_;
    Mark opening_;
    Mark closing_;
    std::u16string span_;  // the unquoted abbreviation after 以下、
    bool spanSaved_ = false;
    std::u16string nearName_;
    std::u16string walkedName_;
};

}  // namespace zmprf
