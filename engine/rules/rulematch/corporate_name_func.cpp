/*
 * Multiplies a dictionary candidate into abbreviated variants when the option flag is set, and
 * otherwise leaves it to RuleMatchFunc. configureOptions sets the flag that addCandidate reads, so
 * options must be configured before matching.
 */
#include "engine/rules/rulematch/corporate_name_func.h"

#include "engine/core/proof_element.h"

namespace zmprf {

namespace {

constexpr char16_t kFullForm[] = u"株式会社";
constexpr const char16_t* kAbbreviations[] = {u"（株）", u"(株)", u"\u3231"};

}  // namespace

CorporateNameFunc::CorporateNameFunc() : CorporateNameFunc(rosterEntry("CorporateNameFunc")) {}

CorporateNameFunc::CorporateNameFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void CorporateNameFunc::configureOptions(const OptionMap& options) {
    // Without the option the value is 0, so full forms stay.
    abbreviate_ = integerOptionOr(options, u"法人等略語", 0) == 2;
}

void CorporateNameFunc::addCandidate(const std::u16string& word, ProofElementImpl& finding) {
    const std::u16string full(kFullForm);
    const std::size_t at = abbreviate_ ? word.find(full) : std::u16string::npos;
    if (at == std::u16string::npos) {
        RuleMatchFunc::addCandidate(word, finding);
        return;
    }
    for (const char16_t* abbreviation : kAbbreviations) {
        // Start from the unmodified word each time, because at is an offset into it: 株式会社山田 gives
        // （株）山田, then (株)山田.
        std::u16string candidate = word;
        candidate.replace(at, full.size(), abbreviation);
        addCandidateWord(CandidateWordImpl(candidate), finding.candidates);
    }
}

}  // namespace zmprf
