// "重ね言葉": redundant doublings in which a later word says again what an earlier word of the sentence said
// (頭痛が痛い, 馬から落馬, 後で後悔). The later word (the carrier) carries a doubled-word record in the system
// dictionary naming the earlier word (the partner), conditions on the words around and between them and the
// rewrites to offer; the rule looks back from the carrier over at most nine phrases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/dicstore/prf_kasane_kotoba.h"
#include "engine/text/iterator.h"

namespace zmprf {

class MorphemeReplacer;

class KasaneKotobaFunc : public ProofFunctionImpl {
public:
    KasaneKotobaFunc();
    explicit KasaneKotobaFunc(const RosterEntry& entry);

    // Enabled by a non-zero "重ね言葉"; binds the morphological engine the rewrites use.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // Whether the morpheme after m inside its phrase has one of the conjugation forms of the 8-bit mask
    // (0: any; bit 0x01 a word that does not conjugate).
    static bool formTest(const MorphemeIterator& m, uint32_t mask);
    // Phrase borders between two phrases that count (a border before a suffix, a wave dash or between two
    // nominal words does not).
    static uint32_t phraseBreakCount(const PhraseIterator& a, const PhraseIterator& b);

private:
    struct Pending {
        PhraseIterator partnerPhrase;
        PhraseIterator checkedPhrase;
        std::u16string key;
        std::vector<std::u16string> candidates;
    };
    struct Match {
        MorphemeIterator partner, carrier, context;
        bool hasContext = false;
    };

    bool spanRejects(const Match& m, uint32_t flags) const;
    bool blocks(const MorphemeIterator& walked, const MorphemeIterator& carrier, uint32_t flags) const;
    bool unusable(const Match& m, const KasaneKotobaReplaceData& r) const;
    bool buildCandidate(const Match& m, const KasaneKotobaReplaceData& r, std::u16string& out) const;
    bool rebuild(const MorphemeIterator& at, const std::u16string& text, uint32_t code, std::u16string& out,
                 MorphemeIterator& last) const;
    std::u16string wordForm(const MorphemeIterator& m) const;
    MorphemeReplacer& replacer() const;
};

}  // namespace zmprf
