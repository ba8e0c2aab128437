// The corporate-name rule ("法人等略語"): how the legal forms of companies and other juridical persons are
// written. Setting 1 reports abbreviated forms (（株）, (株), ㈱) with the full names as candidates; setting 2
// reports full names (株式会社, 財団法人) with the abbreviations as candidates. At most one finding per phrase.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/legal_forms.h"

namespace zmprf {

class CorporateAbbreviationFunc : public ProofFunctionImpl {
public:
    CorporateAbbreviationFunc();
    explicit CorporateAbbreviationFunc(const RosterEntry& entry);

    // Integer option "法人等略語": 0 off, 1 full names wanted, 2 abbreviations wanted; other values switch the
    // rule on without reporting anything.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // The abbreviations looked for under setting 1, in lookup order.
    const std::vector<std::u16string>& abbreviations() const { return abbreviationList_; }

private:
    bool checkAbbreviations(const PhraseIterator& phrase, EventManager& events);
    bool checkFullNames(const PhraseIterator& phrase, EventManager& events);
    // The full-width form of abbreviationList_[k].
    const std::u16string& wideAbbreviation(size_t k);
    // Setting 1: kind 0 the morpheme is the abbreviation, 1 the abbreviation stands inside an unknown word at
    // offset units of its full-width form, 2 the abbreviation starts at an opening bracket and runs on.
    bool buildFormalNameFinding(const MorphemeIterator& morpheme, const std::u16string& abbreviation,
                                EventManager& events, int kind, size_t offset);
    // Setting 2: the length of the full name of suffix around the morpheme (0: none), its first character and
    // its row.
    size_t findFormalName(const std::u16string& suffix, const MorphemeIterator& morpheme, CharIterator& start,
                          const notation::LegalForm*& row) const;
    bool buildAbbreviationFinding(const CharIterator& start, size_t length, const notation::LegalForm& row,
                                  EventManager& events);

    uint32_t mode_ = 0;
    std::vector<std::u16string> suffixList_;
    std::multimap<std::u16string, const notation::LegalForm*> suffixIndex_;
    std::vector<std::u16string> abbreviationList_;
    // The full-width forms of abbreviationList_, in its order, made when first needed.
    std::vector<std::u16string> wideAbbreviationList_;
    std::multimap<std::u16string, const notation::LegalForm*> abbreviationIndex_;
};

}  // namespace zmprf
